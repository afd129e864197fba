/*
 * Makes GUID texts and capitalises words for C++ callers, and offers such text functions to SQL.
 * SqliteHandle gets the raw handle out of an open Qt connection, and RegisterSqlFunctions installs
 * the functions on a raw handle. A registration holds for that one connection, so each new
 * connection needs its own.
 */
#include "SqlFunctions.h"

#include "DbError.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QUuid>
#include <QVariant>

#include <sqlite3.h>

namespace kvl {

QString NewGuid() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString NewRisingGuid() {
    static qint64 lastMs = 0;
    static quint16 sequence = 0;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // When the clock stands still or steps back, lastMs stays and the sequence counts up, so the
    // values still rise.
    if (ms > lastMs) {
        lastMs = ms;
        sequence = 0;
    } else if (++sequence > 0x0fff) {
        ++lastMs; // more than 4096 in one millisecond: borrow the next one
        sequence = 0;
    }
    QUuid u = QUuid::createUuid();
    // The time fills the leading hex digits, so text order follows creation order: 0x0123456789AB
    // gives 01234567-89AB. Sequence 5 then gives 7005, where 7 is the UUID version; the rest stays
    // random.
    u.data1 = uint(lastMs >> 16);
    u.data2 = ushort(lastMs & 0xffff);
    u.data3 = ushort(0x7000 | sequence);
    return u.toString(QUuid::WithBraces).toUpper();
}

QString ZeroGuid() {
    return QStringLiteral("{00000000-0000-0000-0000-000000000000}");
}

bool IsGuid(QStringView text) {
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}')
        return false;
    // fromString gives a null UUID for malformed text and for the zero GUID alike, hence the
    // separate comparison.
    return !QUuid::fromString(text).isNull() || text == ZeroGuid();
}

QString InitCap(const QString& text) {
    QString out = text;
    bool startOfWord = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isLetterOrNumber()) {
            // A digit also starts a word: "o'neil 3RD" becomes "O'Neil 3rd".
            out[i] = startOfWord ? c.toUpper() : c.toLower();
            startOfWord = false;
        } else {
            startOfWord = true;
        }
    }
    return out;
}

sqlite3* SqliteHandle(const QSqlDatabase& db) {
    if (!db.isValid() || !db.isOpen() || db.driverName() != QLatin1String("QSQLITE"))
        throw DbError(DbError::Kind::Other,
                      QStringLiteral("not an open local database connection"));
    const QVariant v = db.driver()->handle();
    // The cast below is unchecked, so the type name must match first.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw DbError(DbError::Kind::Other, QStringLiteral("the SQLite driver gave no handle"));
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        throw DbError(DbError::Kind::Other, QStringLiteral("the SQLite connection is closed"));
    return handle;
}

namespace {

QString argText(sqlite3_value* v) {
    // The text call comes before the byte count because it may convert the value to UTF-8 and
    // change its length.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s) {
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with u on return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void currentGuid(sqlite3_context* ctx, int, sqlite3_value**) {
    resultText(ctx, NewGuid());
}

template <QString (*Fn)(const QString&)>
void textFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // NULL stays NULL, as with SQLite's own upper and lower.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, Fn(argText(argv[0])));
}

QString upper(const QString& s) {
    return s.toUpper();
}
QString lower(const QString& s) {
    return s.toLower();
}

} // namespace

void RegisterSqlFunctions(sqlite3* handle) {
    struct Fn {
        const char* name;
        int args;
        int flags;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // CURRENT_GUID is not marked deterministic, since SQLite could then reuse one result for
    // several calls. UPPER and LOWER replace the built-ins, which by default fold only ASCII
    // letters.
    const Fn fns[] = {
        {"CURRENT_GUID", 0, SQLITE_UTF8, currentGuid},
        {"UPPER", 1, pure, textFunction<upper>},
        {"LOWER", 1, pure, textFunction<lower>},
        {"INITCAP", 1, pure, textFunction<InitCap>},
    };
    for (const Fn& f : fns) {
        const int rc = sqlite3_create_function_v2(handle, f.name, f.args, f.flags, nullptr, f.fn,
                                                  nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError::fromSqlite(handle, rc,
                                      QStringLiteral("registering %1").arg(QLatin1String(f.name)));
    }
}

} // namespace kvl
