/*
 * Replaces seven built-in SQL text functions on one SQLite connection. Each callback reads its
 * arguments as views into SQLite's memory, works on bytes and hands the outcome to the context;
 * returning without setting a result yields NULL. Searching and replacing share one substring
 * search, and the three trims share one callback told apart by their user data. Only the
 * formatting functions keep state: a private in-memory connection with one prepared statement for
 * each argument count, owned by the first of their two registrations.
 */
#include "Common/db/remote/RemoteFunctions.h"

#include "Common/db/DbError.h"

#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace kvl::remote {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx. In "é" (C3 A9), A9 & C0 is 80
// and counts as a continuation, while C3 & C0 is C0 and starts the character.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// glibc's memmem is linear in the haystack (two-way search), unlike a search that compares the
// needle at every position.
const char* Find(const char* from, const char* end, std::string_view needle) {
    // An empty needle would match at `from` itself, so the callers deal with empty needles first;
    // their loops rely on each match having a length.
    return static_cast<const char*>(
        ::memmem(from, size_t(end - from), needle.data(), needle.size()));
}

// The text call comes first because it may convert the value to UTF-8, and the byte count must be
// that of the converted form. A null data() means SQL NULL or a failed conversion, while an empty
// text has a non-null data(); callers therefore test data(), not empty().
std::string_view Text(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A new limit of -1 changes nothing and returns the current one.
qint64 LengthLimit(sqlite3_context* ctx) {
    return sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
}

// instr(X, Y): the place of the first Y in X, in characters (in bytes when both are blobs), from
// 1; 0 when there is none; NULL when either is.
void Instr(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    const bool blobs =
        sqlite3_value_type(argv[0]) == SQLITE_BLOB && sqlite3_value_type(argv[1]) == SQLITE_BLOB;
    // As the built-in: a blob beside a text is read as text from a copy, the argument unchanged.
    sqlite3_value* copies[2] = {nullptr, nullptr};
    std::string_view hay, needle;
    if (blobs) {
        hay = {static_cast<const char*>(sqlite3_value_blob(argv[0])),
               size_t(sqlite3_value_bytes(argv[0]))};
        needle = {static_cast<const char*>(sqlite3_value_blob(argv[1])),
                  size_t(sqlite3_value_bytes(argv[1]))};
    } else {
        // Only a blob is duplicated, since reading it as text would convert the value in place.
        // Other arguments are used directly and stay SQLite's property.
        for (int i = 0; i < 2; ++i)
            copies[i] =
                sqlite3_value_type(argv[i]) == SQLITE_BLOB ? sqlite3_value_dup(argv[i]) : argv[i];
        hay = Text(copies[0]);
        needle = Text(copies[1]);
    }
    // The pointer comparison picks out the duplicates, the only values owned here. It must run on
    // every path after the copies are made, and only once the views into them are no longer
    // needed.
    const auto freeCopies = [&] {
        for (int i = 0; i < 2; ++i)
            if (copies[i] && copies[i] != argv[i])
                sqlite3_value_free(copies[i]);
    };
    // A zero-length blob also has a null pointer, so a null needle is a memory failure only when
    // its argument has bytes.
    if ((!hay.data() && !hay.empty()) || (!needle.data() && sqlite3_value_bytes(argv[1]) > 0)) {
        freeCopies();
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // An empty needle keeps this value: it is found at place 1, even in an empty text.
    qint64 place = 1;
    if (!needle.empty()) {
        const char* begin = hay.data();
        const char* end = begin + hay.size();
        const char* at = begin ? Find(begin, end, needle) : nullptr;
        // A text is searched from character to character only.
        while (at && !blobs && IsContinuation(static_cast<unsigned char>(*at)))
            at = Find(at + 1, end, needle);
        if (!at) {
            place = 0;
        } else if (blobs) {
            place = at - begin + 1;
        } else {
            // Each byte that starts a character before the match adds one. For instr('éa', 'a')
            // the match is at byte offset 2; C3 counts, A9 does not, so the place is 2.
            for (const char* p = begin; p < at; ++p)
                place += IsContinuation(static_cast<unsigned char>(*p)) ? 0 : 1;
        }
    }
    freeCopies();
    sqlite3_result_int64(ctx, place);
}

// replace(X, Y, Z): X with every Y replaced by Z, left to right; X when Y is empty.
void Replace(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const std::string_view str = Text(argv[0]);
    if (!str.data())
        return;
    const std::string_view pattern = Text(argv[1]);
    if (!pattern.data())
        return;
    // This is decided before Z is read, so an empty pattern returns X even when Z is NULL. A
    // pattern starting with a zero byte counts as empty too.
    if (pattern.empty() || pattern.front() == '\0') {
        sqlite3_result_text64(ctx, str.data(), str.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return;
    }
    const std::string_view with = Text(argv[2]);
    if (!with.data())
        return;
    const char* end = str.data() + str.size();
    qint64 matches = 0;
    // A first pass only counts, so that the result is allocated once at its exact size. Stepping
    // over the whole match keeps matches from overlapping: 'aaa' holds 'aa' once.
    for (const char* at = Find(str.data(), end, pattern); at;
         at = Find(at + pattern.size(), end, pattern))
        ++matches;
    // Signed arithmetic, because a shorter replacement makes the difference negative. Replacing
    // 'X' by 'yy' in 'aXbX' gives 4 + 2 * (2 - 1) = 6 bytes.
    const qint64 size =
        qint64(str.size()) + matches * (qint64(with.size()) - qint64(pattern.size()));
    // Checked before the allocation, so a result that would be refused anyway costs no memory.
    if (size > LengthLimit(ctx)) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    auto* out = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(size) + 1));
    if (!out) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    char* w = out;
    const char* from = str.data();
    // The search runs over the source, not the output, so inserted text is never matched again. It
    // must find the same matches as the counting pass, or the copy would not fit the buffer.
    for (const char* at = Find(from, end, pattern); at; at = Find(from, end, pattern)) {
        w = std::copy(from, at, w);
        w = std::copy(with.begin(), with.end(), w);
        from = at + pattern.size();
    }
    w = std::copy(from, end, w);
    *w = '\0';
    // SQLite takes over the buffer and releases it with sqlite3_free, so it must not be freed or
    // touched afterwards.
    sqlite3_result_text64(ctx, out, sqlite3_uint64(size), sqlite3_free, SQLITE_UTF8);
}

// trim(X, Y) and its left and right kin (user data 1 left, 2 right, 3 both): the characters of Y
// are looked up in a sorted list, not compared one by one at every step.
void Trim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    std::string_view in = Text(argv[0]);
    if (!in.data())
        return;
    const auto* set = reinterpret_cast<const unsigned char*>(sqlite3_value_text(argv[1]));
    if (!set)
        return;
    // Each character of the set with its first place in it (the built-in takes the first match).
    std::vector<std::pair<std::string_view, int>> chars;
    // The distinct byte lengths in the set. One lookup per length replaces one comparison per
    // character of the set.
    std::vector<size_t> lengths;
    // Splits the set into characters up to its first zero byte. 'aé' gives the entries 61 and C3
    // A9 with the lengths 1 and 2; a stray continuation byte becomes an entry of its own.
    for (const unsigned char* z = set; *z;) {
        const unsigned char* start = z;
        if (*z++ >= 0xC0)
            while (IsContinuation(*z))
                ++z;
        const size_t length = size_t(std::min<ptrdiff_t>(z - start, 255));
        chars.emplace_back(std::string_view(reinterpret_cast<const char*>(start), length),
                           int(chars.size()));
        if (std::find(lengths.begin(), lengths.end(), length) == lengths.end())
            lengths.push_back(length);
    }
    // Sorted by bytes for the binary search. Stability keeps repeated characters in set order, so
    // lower_bound meets the one with the lowest place first.
    std::stable_sort(chars.begin(), chars.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The length of the set's character that `edge` of `in` begins (or ends) with, first in set
    // order; 0 for none.
    const auto match = [&](bool atEnd) {
        int best = -1;
        size_t bestLength = 0;
        for (const size_t length : lengths) {
            if (length > in.size())
                continue;
            const std::string_view piece =
                atEnd ? in.substr(in.size() - length) : in.substr(0, length);
            const auto it = std::lower_bound(
                chars.begin(), chars.end(), piece,
                [](const auto& entry, std::string_view key) { return entry.first < key; });
            // Malformed input can match at several lengths; the entry that stands earliest in the
            // set wins, not the longest one.
            if (it != chars.end() && it->first == piece && (best < 0 || it->second < best)) {
                best = it->second;
                bestLength = length;
            }
        }
        return bestLength;
    };
    if (!chars.empty()) {
        // The user data is a bit mask stored in the pointer itself and is never dereferenced. With
        // 3 both loops run, the left one first; each stops when nothing matches or the text is
        // used up.
        const auto sides = reinterpret_cast<quintptr>(sqlite3_user_data(ctx));
        for (size_t n = 0; (sides & 1) && !in.empty() && (n = match(false)) > 0;)
            in.remove_prefix(n);
        for (size_t n = 0; (sides & 2) && !in.empty() && (n = match(true)) > 0;)
            in.remove_suffix(n);
    }
    // The view points into the argument, so SQLite has to make its own copy.
    sqlite3_result_text64(ctx, in.data(), in.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// printf(FORMAT, ...) and format(...): the widths and precisions are checked as the built-in
// reads them, then the built-in does the work on a connection of its own.
class Printf {
public:
    // Statements go before their connection, because sqlite3_close refuses to close while any is
    // left unfinalized.
    ~Printf() {
        for (auto& [count, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(engine_);
    }

    static void Call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        static_cast<Printf*>(sqlite3_user_data(ctx))->call(ctx, argc, argv);
    }
    static void Destroy(void* self) { delete static_cast<Printf*>(self); }

private:
    // Checks the format, then runs the built-in through a cached statement and passes its value or
    // error on to the caller's context.
    void call(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        if (argc < 1)
            return;
        const qint64 limit = LengthLimit(ctx);
        if (tooWide(Text(argv[0]), argc, argv, limit)) {
            sqlite3_result_error_toobig(ctx);
            return;
        }
        sqlite3_stmt* statement = prepared(argc, int(limit));
        if (!statement) {
            sqlite3_result_error(ctx, engine_ ? sqlite3_errmsg(engine_) : "out of memory", -1);
            return;
        }
        // Parameters are numbered from 1, so argv[0], the format, becomes ?1.
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(statement, i + 1, argv[i]);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            sqlite3_result_value(ctx, sqlite3_column_value(statement, 0));
        else if (sqlite3_extended_errcode(engine_) == SQLITE_TOOBIG)
            sqlite3_result_error_toobig(ctx);
        else
            sqlite3_result_error(ctx, sqlite3_errmsg(engine_), -1);
        // The result has been copied into the context by now. The reset makes the statement ready
        // for its next use, and clearing the bindings releases the argument values, which a reset
        // alone would keep.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }

    // True when a width or precision of `format` passes `limit`.
    static bool tooWide(std::string_view format, int argc, sqlite3_value** argv, qint64 limit) {
        // The next argument to be consumed; argv[0] is the format. It has to advance just as the
        // built-in does, or a '*' would be checked against the wrong argument.
        int next = 1;
        const auto intArg = [&] {
            return next < argc ? int(sqlite3_value_int64(argv[next++])) : 0;
        };
        const auto number = [&](size_t& i) {
            // Unsigned, so that long digit runs wrap instead of overflowing, and the mask drops
            // the top bit: 4294967297 is read as 1.
            quint32 n = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                n = n * 10 + quint32(format[i++] - '0');
            return qint64(n & 0x7FFFFFFF);
        };
        for (size_t i = 0; i < format.size();) {
            if (format[i++] != '%')
                continue;
            // strchr also finds the terminating zero of its list, so a zero byte in the format is
            // excluded separately.
            while (i < format.size() && std::strchr("-+ #!0,", format[i]) && format[i] != '\0')
                ++i;
            qint64 width = 0, precision = 0;
            if (i < format.size() && format[i] == '*') {
                ++i;
                width = intArg();
                // A negative width counts by its size. The value is already 64 bits wide here, so
                // negating the smallest int cannot overflow.
                width = width < 0 ? -width : width;
            } else {
                width = number(i);
            }
            if (i < format.size() && format[i] == '.') {
                ++i;
                if (i < format.size() && format[i] == '*') {
                    ++i;
                    precision = intArg();
                    precision = precision < 0 ? -precision : precision;
                } else {
                    precision = number(i);
                }
            }
            while (i < format.size() && format[i] == 'l')
                ++i;
            if (i >= format.size())
                break;
            const char conversion = format[i++];
            if (width > limit || precision > limit)
                return true;
            // '%%' and '%n' take no argument. For '%d %*d' with 1, 5, 7 the first conversion moves
            // `next` to 2, '*' then reads 5 as the width, and the last one takes 7.
            if (conversion != '%' && conversion != 'n')
                ++next;
        }
        return false;
    }

    // Opens the private connection at first use. Nothing is registered on it here, so its printf
    // is SQLite's own and the call does not come back to this class.
    sqlite3_stmt* prepared(int argc, int limit) {
        if (!engine_) {
            if (sqlite3_open_v2(":memory:", &engine_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) != SQLITE_OK)
                return nullptr;
        }
        // Set at every call, so that the private connection follows the current limit of the
        // calling one.
        sqlite3_limit(engine_, SQLITE_LIMIT_LENGTH, limit);
        // A reference into the map: preparing fills the cache entry directly, and a failed attempt
        // leaves it null to be tried again at the next call.
        sqlite3_stmt*& statement = statements_[argc];
        if (!statement) {
            // Three arguments give "SELECT printf(?1, ?2, ?3)".
            QString sql = QStringLiteral("SELECT printf(?1");
            for (int i = 2; i <= argc; ++i)
                sql += QStringLiteral(", ?%1").arg(i);
            sql += QLatin1Char(')');
            if (sqlite3_prepare_v2(engine_, sql.toUtf8().constData(), -1, &statement, nullptr) !=
                SQLITE_OK)
                statement = nullptr;
        }
        return statement;
    }

    sqlite3* engine_ = nullptr;
    std::map<int, sqlite3_stmt*> statements_;
};

// Registering the same name and argument count hides the built-in on this connection. SQLite calls
// `destroy` even when the registration fails, so `data` must not be deleted here on an error.
void Register(sqlite3* handle, const char* name, int args, void* data,
              void (*fn)(sqlite3_context*, int, sqlite3_value**),
              void (*destroy)(void*) = nullptr) {
    const int rc = sqlite3_create_function_v2(handle, name, args,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                              data, fn, nullptr, nullptr, destroy);
    if (rc != SQLITE_OK)
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("Cannot register the function %1 of remote sessions: %2")
                          .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

void RegisterRemoteFunctions(sqlite3* handle) {
    Register(handle, "instr", 2, nullptr, Instr);
    Register(handle, "replace", 3, nullptr, Replace);
    // Only the two-argument forms are replaced; trim(X) with one argument remains the built-in.
    Register(handle, "ltrim", 2, reinterpret_cast<void*>(quintptr(1)), Trim);
    Register(handle, "rtrim", 2, reinterpret_cast<void*>(quintptr(2)), Trim);
    Register(handle, "trim", 2, reinterpret_cast<void*>(quintptr(3)), Trim);
    auto* printf = new Printf;
    // The first registration owns it: the engine destroys it when the connection closes.
    Register(handle, "printf", -1, printf, Printf::Call, Printf::Destroy);
    // Shares the object without a destructor, so that it is deleted once only.
    Register(handle, "format", -1, printf, Printf::Call);
}

} // namespace kvl::remote
