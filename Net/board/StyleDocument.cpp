/*
 * Turns stored bytes into an ordered JSON tree, finds and edits the named layouts in it, and turns
 * the tree back into bytes. ReadDocument checks the size, decodes the text and parses it; the
 * layout functions then work on the optional tree, and DocumentBytes writes it out as UTF-8. An
 * object keeps its pairs in a list with order and duplicates intact, because a layout is a flat
 * run of pairs in which each "name" pair opens a field and the pairs after it belong to that
 * field. The position of a key in FieldKeys or PitFieldKeys is the field number used throughout.
 * Code that reorders pairs or merges equal keys would therefore destroy the layouts.
 */
#include "StyleDocument.h"

#include "Common/util/TextUtil.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <array>

namespace kvlnet {

JsonValue JsonValue::string(const QString& s) {
    JsonValue v;
    v.kind = Kind::String;
    v.text = s;
    return v;
}

// A number is held as its decimal text, as the parser also does, so reading and writing a document
// neither rounds nor reformats it: 1.50 stays 1.50.
JsonValue JsonValue::number(qint64 n) {
    JsonValue v;
    v.kind = Kind::Number;
    v.text = QString::number(n);
    return v;
}

JsonValue JsonValue::flag(bool b) {
    JsonValue v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}

JsonValue JsonValue::array() {
    JsonValue v;
    v.kind = Kind::Array;
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.kind = Kind::Object;
    return v;
}

// Strings and numbers both give their bare text, so callers read "left":"10" and "left":10 alike.
// An array or object gives its compact JSON.
QString JsonValue::valueText() const {
    switch (kind) {
    case Kind::String:
    case Kind::Number:
        return text;
    case Kind::Bool:
        return boolean ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Null:
        return QStringLiteral("null");
    default:
        return WriteJson(*this);
    }
}

// Linear search in which the first of several equal keys wins. The result points into the pair
// list, so adding a pair may leave it dangling. A value without pairs gives null.
const JsonValue* JsonValue::find(const QString& key) const {
    for (const auto& [k, v] : pairs)
        if (k == key)
            return &v;
    return nullptr;
}

JsonValue* JsonValue::find(const QString& key) {
    for (auto& [k, v] : pairs)
        if (k == key)
            return &v;
    return nullptr;
}

namespace {

// Recursive descent over one string with a single cursor. It keeps a reference to the text, which
// must outlive it, and serves for one document, since neither cursor nor reason is reset.
class Reader {
public:
    explicit Reader(const QString& text) : s_(text) {}

    std::optional<JsonValue> document(QString* error) {
        JsonValue v;
        skipSpace();
        // The whole text must be one value with nothing but white space around it. For "{} x" the
        // value parses, the cursor stops at 3 and the error reads "unexpected text at offset 3",
        // as no step has set a reason.
        if (!value(v, 0) || (skipSpace(), pos_ != s_.size())) {
            if (error)
                *error = QStringLiteral("%1 at offset %2")
                             .arg(reason_.isEmpty() ? QStringLiteral("unexpected text") : reason_)
                             .arg(pos_);
            return std::nullopt;
        }
        if (error)
            error->clear();
        return v;
    }

private:
    // Keeps the first reason and returns false, so a failing step can return the call directly.
    // The cursor is left where it stood, which gives the reported offset.
    bool fail(const char* why) {
        if (reason_.isEmpty())
            reason_ = QString::fromLatin1(why);
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    // Gives the null character at the end of the text. It matches no token, so callers can compare
    // without testing for the end first.
    QChar peek() const { return atEnd() ? QChar() : s_.at(pos_); }
    void skipSpace() {
        while (!atEnd()) {
            const char16_t c = s_.at(pos_).unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
                break;
            ++pos_;
        }
    }
    // Checks only the word itself. With "truex" the word is accepted and the caller then stumbles
    // over the x.
    bool literal(QStringView word) {
        if (s_.mid(pos_, word.size()) != word)
            return fail("unknown word");
        pos_ += word.size();
        return true;
    }

    // Expects the cursor on the first character of the value, so callers skip white space before
    // it. The first character alone decides the kind.
    bool value(JsonValue& out, int depth) {
        // The outermost value has depth 0 and each array or object adds one. The limit bounds the
        // recursion here, and with it the recursion of write for a parsed document.
        if (depth > MaxDocumentDepth)
            return fail("nested too deep");
        if (atEnd())
            return fail("unexpected end");
        const char16_t c = peek().unicode();
        if (c == u'{')
            return object(out, depth);
        if (c == u'[')
            return array(out, depth);
        if (c == u'"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (c == u't' || c == u'f') {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = c == u't';
            return literal(c == u't' ? u"true" : u"false");
        }
        if (c == u'n') {
            out.kind = JsonValue::Kind::Null;
            return literal(u"null");
        }
        if (c == u'-' || (c >= u'0' && c <= u'9'))
            return number(out);
        return fail("unexpected character");
    }

    bool digits() {
        const qsizetype start = pos_;
        while (!atEnd() && peek().unicode() >= u'0' && peek().unicode() <= u'9')
            ++pos_;
        return pos_ > start;
    }

    // Checks the form and stores the text without converting it, so no range limit applies here.
    bool number(JsonValue& out) {
        const qsizetype start = pos_;
        if (peek() == u'-')
            ++pos_;
        // A leading zero stands alone. In "01" the number ends after the 0 and the caller rejects
        // the 1 as a missing separator or leftover text.
        if (peek() == u'0')
            ++pos_;
        else if (!digits())
            return fail("bad number");
        if (peek() == u'.') {
            ++pos_;
            if (!digits())
                return fail("bad number");
        }
        if (peek() == u'e' || peek() == u'E') {
            ++pos_;
            if (peek() == u'+' || peek() == u'-')
                ++pos_;
            if (!digits())
                return fail("bad number");
        }
        out.kind = JsonValue::Kind::Number;
        out.text = s_.mid(start, pos_ - start);
        return true;
    }

    bool hex4(char16_t& out) {
        // Tested first because mid would silently return fewer than four characters near the end
        // of the text.
        if (pos_ + 4 > s_.size())
            return fail("unexpected end");
        bool ok = false;
        out = char16_t(s_.mid(pos_, 4).toUShort(&ok, 16));
        if (!ok)
            return fail("bad escape");
        pos_ += 4;
        return true;
    }

    // Starts on the opening quote and ends just past the closing one. It reads both values and
    // object keys.
    bool string(QString& out) {
        ++pos_; // the opening quote
        out.clear();
        while (true) {
            if (atEnd())
                return fail("unterminated string");
            const char16_t c = s_.at(pos_++).unicode();
            if (c == u'"')
                return true;
            // A raw line break or tab inside quotes is refused; it has to come as an escape such
            // as \n or \t.
            if (c < 0x20)
                return fail("control character in string");
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (atEnd())
                return fail("unterminated string");
            const char16_t e = s_.at(pos_++).unicode();
            switch (e) {
            case u'"':
            case u'\\':
            case u'/':
                out += QChar(e);
                break;
            case u'b':
                out += u'\b';
                break;
            case u'f':
                out += u'\f';
                break;
            case u'n':
                out += u'\n';
                break;
            case u'r':
                out += u'\r';
                break;
            case u't':
                out += u'\t';
                break;
            case u'u': {
                char16_t u = 0;
                if (!hex4(u))
                    return false;
                out += QChar(u);
                break;
            }
            default:
                return fail("bad escape");
            }
        }
    }

    bool array(JsonValue& out, int depth) {
        ++pos_;
        out.kind = JsonValue::Kind::Array;
        skipSpace();
        // The empty array is handled apart because the loop below demands a value on each pass.
        // For the same reason "[1,]" fails: after the comma, ] cannot start a value.
        if (peek() == u']') {
            ++pos_;
            return true;
        }
        while (true) {
            skipSpace();
            JsonValue item;
            if (!value(item, depth + 1))
                return false;
            out.items.push_back(std::move(item));
            skipSpace();
            if (atEnd())
                return fail("unexpected end");
            const char16_t c = s_.at(pos_++).unicode();
            if (c == u']')
                return true;
            if (c != u',')
                return fail("expected , or ]");
        }
    }

    bool object(JsonValue& out, int depth) {
        ++pos_;
        out.kind = JsonValue::Kind::Object;
        skipSpace();
        if (peek() == u'}') {
            ++pos_;
            return true;
        }
        while (true) {
            skipSpace();
            // Also reached after a comma, so a trailing comma before } ends here with "expected a
            // key".
            if (peek() != u'"')
                return fail("expected a key");
            QString key;
            if (!string(key))
                return false;
            skipSpace();
            if (peek() != u':')
                return fail("expected :");
            ++pos_;
            skipSpace();
            JsonValue item;
            if (!value(item, depth + 1))
                return false;
            // Appended without looking for an equal key. A layout repeats "name", "left" and the
            // others once per field, so replacing duplicates would leave only the last field.
            out.pairs.emplace_back(std::move(key), std::move(item));
            skipSpace();
            if (atEnd())
                return fail("unexpected end");
            const char16_t c = s_.at(pos_++).unicode();
            if (c == u'}')
                return true;
            if (c != u',')
                return fail("expected , or }");
        }
    }

    const QString& s_;
    qsizetype pos_ = 0;
    QString reason_;
};

// The counterpart of the string reader: what it writes is read back as the same UTF-16 units. It
// serves keys as well as values.
void writeString(QString& out, const QString& s) {
    out += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        const char16_t c = ch.unicode();
        if (ch.isSurrogate()) {
            // A pair is written as its character; a lone half only survives UTF-8 as an escape.
            if (ch.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                out += ch;
                // The increment consumes the low half, so the next pass does not meet it alone and
                // escape it.
                out += s.at(++i);
            } else {
                out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            }
            continue;
        }
        switch (c) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\b':
            out += QStringLiteral("\\b");
            break;
        case u'\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (c < 0x20)
                out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += u'"';
}

// Compact output without white space, with items and pairs in their stored order. Number text goes
// out unchecked, so it must already be valid JSON.
void write(QString& out, const JsonValue& v) {
    switch (v.kind) {
    case JsonValue::Kind::Null:
        out += QStringLiteral("null");
        break;
    case JsonValue::Kind::Bool:
        out += v.boolean ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case JsonValue::Kind::Number:
        out += v.text;
        break;
    case JsonValue::Kind::String:
        writeString(out, v.text);
        break;
    case JsonValue::Kind::Array:
        out += u'[';
        for (size_t i = 0; i < v.items.size(); ++i) {
            if (i > 0)
                out += u',';
            write(out, v.items[i]);
        }
        out += u']';
        break;
    case JsonValue::Kind::Object:
        out += u'{';
        for (size_t i = 0; i < v.pairs.size(); ++i) {
            if (i > 0)
                out += u',';
            writeString(out, v.pairs[i].first);
            out += u':';
            write(out, v.pairs[i].second);
        }
        out += u'}';
        break;
    }
}

} // namespace

std::optional<JsonValue> ParseJson(const QString& text, QString* error) {
    return Reader(text).document(error);
}

QString WriteJson(const JsonValue& value) {
    QString out;
    write(out, value);
    return out;
}

// Tries UTF-8 first and falls back to Windows-1252 when the bytes are not valid UTF-8. The order
// matters: nearly any byte sequence passes as Windows-1252, while an accented letter stored there,
// such as a single E0 before a space, is an error in UTF-8.
QString DecodeDocumentBlob(const QByteArray& blob) {
    QByteArrayView bytes(blob);
    // The byte order mark would otherwise become the first character of the text, and the parser
    // does not count it as white space.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // Stateless makes a sequence cut off at the end count as an error at once, instead of being
    // held back for a further call. The fallback below relies on that.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return kvl::FromWindows1252(bytes);
}

// An empty result has two meanings, told apart by the error text: a blank blob leaves it empty,
// while an oversized or malformed one fills it.
std::optional<JsonValue> ReadDocument(const QByteArray& blob, QString* error) {
    if (error)
        error->clear();
    if (blob.trimmed().isEmpty())
        return std::nullopt;
    // The limit counts the stored bytes and is applied before decoding, so an oversized document
    // is never turned into text or a tree.
    if (blob.size() > MaxDocumentBytes) {
        if (error)
            *error = QStringLiteral("document of %1 bytes refused (at most %2)")
                         .arg(blob.size())
                         .arg(MaxDocumentBytes);
        return std::nullopt;
    }
    return ParseJson(DecodeDocumentBlob(blob), error);
}

// Written without a byte order mark. Lone surrogates are already escaped by writeString, so the
// UTF-8 conversion has none left to replace.
QByteArray DocumentBytes(const JsonValue& doc) {
    return WriteJson(doc).toUtf8();
}

// The whole text must be an int. "12.5", an empty text or a value beyond the int range gives the
// default.
int ReadWholeNumber(const QString& text, int def) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : def;
}

// Accepts the words in either case, which covers the "True" of CreateLayout and the "true" of a
// JSON boolean. Otherwise a whole number counts as true unless it is 0, and other text gives the
// default.
bool ReadBoolean(const QString& text, bool def) {
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n != 0 : def;
}

// The index in this list is the field number, and the text is what the document stores. The order
// must match ItalianFieldNames, and CreateLayout refers to entries 20 and 21 by number, so an
// insertion in the middle shifts all of these.
const QStringList& FieldKeys() {
    static const QStringList keys{
        QStringLiteral("pilota"),
        QStringLiteral("giri"),
        QStringLiteral("totale"),
        QStringLiteral("classe"),
        QStringLiteral("ultimo giro"),
        QStringLiteral("tempo migliore"),
        QStringLiteral("giro migliore"),
        QStringLiteral("posizione"),
        QStringLiteral("ngara"),
        QStringLiteral("distacco"),
        QStringLiteral("gap"),
        QStringLiteral("intermedio 1"),
        QStringLiteral("intermedio 2"),
        QStringLiteral("velocita 1"),
        QStringLiteral("velocita massima"),
        QStringLiteral("mezzo"),
        QStringLiteral("intermedio 3"),
        QStringLiteral("intermedio 4"),
        QStringLiteral("velocita 2"),
        QStringLiteral("team"),
        QStringLiteral("prev.1"),
        QStringLiteral("prev.2"),
        QStringLiteral("user 1"),
        QStringLiteral("user 2"),
        QStringLiteral("club"),
    };
    return keys;
}

// Serves both as the stored keys and as the fallback display names of the pit fields, so rewording
// an entry also stops existing documents from matching it.
const QStringList& PitFieldKeys() {
    static const QStringList keys{
        QStringLiteral("Pit pilota"),       QStringLiteral("Pit stint"),
        QStringLiteral("Pit tempo totale"), QStringLiteral("Pit orario Pit"),
        QStringLiteral("Pit posizione"),    QStringLiteral("Pit n. gara"),
        QStringLiteral("Pit team"),
    };
    return keys;
}

const QStringList& LayoutFieldKeys(LayoutKind kind) {
    return kind == LayoutKind::Styles ? FieldKeys() : PitFieldKeys();
}

namespace {

// The Italian display names, shown when no texts are loaded.
const QStringList& ItalianFieldNames() {
    // Parallel to FieldKeys, entry by entry: field 6 is "giro migliore" in the document and "N.
    // giro migliore" on screen.
    static const QStringList names{
        QStringLiteral("Pilota"),
        QStringLiteral("Giri"),
        QStringLiteral("Tempo totale"),
        QStringLiteral("Classe"),
        QStringLiteral("Ultimo giro"),
        QStringLiteral("Tempo migliore"),
        QStringLiteral("N. giro migliore"),
        QStringLiteral("Posizione"),
        QStringLiteral("N. gara"),
        QStringLiteral("Distacco"),
        QStringLiteral("Gap"),
        QStringLiteral("Intermedio 1"),
        QStringLiteral("Intermedio 2"),
        QString::fromUtf8("Velocit\u00e0 1"),
        QString::fromUtf8("Velocit\u00e0 massima"),
        QStringLiteral("Mezzo"),
        QStringLiteral("Intermedio 3"),
        QStringLiteral("Intermedio 4"),
        QString::fromUtf8("Velocit\u00e0 2"),
        QStringLiteral("Team"),
        QStringLiteral("Prev.1"),
        QStringLiteral("Prev.2"),
        QStringLiteral("User 1"),
        QStringLiteral("User 2"),
        QStringLiteral("Club"),
    };
    return names;
}

} // namespace

// A field number outside the list gives an empty string.
QString FieldDisplayName(LayoutKind kind, int field) {
    const QStringList& italian = kind == LayoutKind::Styles ? ItalianFieldNames() : PitFieldKeys();
    if (field < 0 || field >= italian.size())
        return QString();
    // The names by language (netstyles_*.ts); the Italian ones when none is loaded.
    const QByteArray id =
        (kind == LayoutKind::Styles ? "netstyles.STL_campi." : "netstyles.STL_pit.") +
        QByteArray::number(field);
    // qtTrId returns the id itself when it finds no translation, so an unchanged id such as
    // "netstyles.STL_campi.6" selects the Italian name.
    const QString text = qtTrId(id.constData());
    return text == QString::fromLatin1(id) ? italian.at(field) : text;
}

// The key in the root object whose array holds the layouts. Styles and pit layouts have separate
// keys, so both kinds can share one document.
QString LayoutArrayKey(LayoutKind kind) {
    return kind == LayoutKind::Styles ? QStringLiteral("stili") : QStringLiteral("pits");
}

// The pair that names a whole layout, as opposed to the "name" pairs inside it, which name its
// fields.
QString LayoutNameKey(LayoutKind kind) {
    return kind == LayoutKind::Styles ? QStringLiteral("stile") : QStringLiteral("pit");
}

QString DefaultLayoutName() {
    return QStringLiteral("Default");
}

namespace {

// Gives null when there is no document, the root is no object, the key is absent or its value is
// no array. Callers treat these alike, as having no layouts.
const JsonValue* layoutArray(const std::optional<JsonValue>& doc, LayoutKind kind) {
    if (!doc || !doc->isObject())
        return nullptr;
    const JsonValue* a = doc->find(LayoutArrayKey(kind));
    return a && a->isArray() ? a : nullptr;
}

JsonValue* layoutArray(std::optional<JsonValue>& doc, LayoutKind kind) {
    if (!doc || !doc->isObject())
        return nullptr;
    JsonValue* a = doc->find(LayoutArrayKey(kind));
    return a && a->isArray() ? a : nullptr;
}

// The layout's name: its first name pair; nullopt when it has none.
std::optional<QString> layoutName(const JsonValue& layout, LayoutKind kind) {
    const JsonValue* n = layout.find(LayoutNameKey(kind));
    return n ? std::optional<QString>(n->valueText()) : std::nullopt;
}

// Ignores case, so a stored "PILOTA" still finds field 0. An unknown key gives -1.
int fieldIndex(LayoutKind kind, const QString& key) {
    const QStringList& keys = LayoutFieldKeys(kind);
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// These keys are matched with exact case, unlike the field names.
std::optional<LayoutValue> valueOfKey(const QString& key) {
    if (key == u"title")
        return LayoutValue::Title;
    if (key == u"left")
        return LayoutValue::Left;
    if (key == u"width")
        return LayoutValue::Width;
    if (key == u"visible")
        return LayoutValue::Visible;
    if (key == u"color")
        return LayoutValue::Color;
    return std::nullopt;
}

QString keyOfValue(LayoutValue v) {
    switch (v) {
    case LayoutValue::Title:
        return QStringLiteral("title");
    case LayoutValue::Left:
        return QStringLiteral("left");
    case LayoutValue::Width:
        return QStringLiteral("width");
    case LayoutValue::Visible:
        return QStringLiteral("visible");
    case LayoutValue::Color:
        return QStringLiteral("color");
    }
    return QString();
}

} // namespace

// The built-in name comes first, even without a document. Names from the document follow in stored
// order, and duplicates are kept.
QStringList LayoutNames(const std::optional<JsonValue>& doc, LayoutKind kind) {
    QStringList names{DefaultLayoutName()};
    const JsonValue* array = layoutArray(doc, kind);
    if (!array)
        return names;
    const QString nameKey = LayoutNameKey(kind);
    for (const JsonValue& layout : array->items)
        for (const auto& [key, value] : layout.pairs)
            if (key == nameKey)
                names << value.valueText();
    return names;
}

// Flattens the layouts of the given name into single settings, to be applied in order:
// "name":"giri","left":"40" yields one step with field 1, Left and "40". Where layouts share the
// name, the steps of the later one come last.
std::vector<LayoutStep> LayoutSteps(const std::optional<JsonValue>& doc, LayoutKind kind,
                                    const QString& name) {
    std::vector<LayoutStep> steps;
    const JsonValue* array = layoutArray(doc, kind);
    if (!array || !LayoutNameAllowed(name))
        return steps;
    // The field is kept from one layout to the next, as the layouts were always read.
    int field = -1;
    for (const JsonValue& layout : array->items) {
        // A layout without a name compares unequal to any text, so it is passed over. The name is
        // looked up beforehand because CreateLayout stores it after the fields.
        if (layoutName(layout, kind) != name)
            continue;
        for (const auto& [key, value] : layout.pairs) {
            if (key == u"name") {
                // An unknown field name sets -1, so the values after it are dropped and do not
                // land on the preceding field.
                field = fieldIndex(kind, value.valueText());
                continue;
            }
            if (field < 0)
                continue;
            if (const std::optional<LayoutValue> v = valueOfKey(key))
                steps.push_back({field, *v, value.valueText()});
        }
    }
    return steps;
}

// "Default" in any case is reserved for the built-in layout. LayoutSteps returns nothing for it,
// even if the document holds a layout with that name.
bool LayoutNameAllowed(const QString& name) {
    return !name.isEmpty() && name.toLower() != u"default";
}

// Appends a layout at the end without looking for an existing one of that name; a caller that
// wants to replace one has to call DeleteLayouts first.
void CreateLayout(std::optional<JsonValue>& doc, LayoutKind kind, const QString& name,
                  const std::vector<FieldLook>& shown) {
    // A missing root or one of another kind is replaced by an empty object, which discards what it
    // held.
    if (!doc || !doc->isObject())
        doc = JsonValue::object();
    JsonValue* array = doc->find(LayoutArrayKey(kind));
    if (!array) {
        doc->pairs.emplace_back(LayoutArrayKey(kind), JsonValue::array());
        // Taken after the insertion, since growing the pair list may move its elements.
        array = &doc->pairs.back().second;
    } else if (!array->isArray()) {
        *array = JsonValue::array();
    }
    JsonValue layout = JsonValue::object();
    const QStringList& keys = LayoutFieldKeys(kind);
    // Stops at the shorter of the two lists, so looks beyond the known fields are ignored and
    // fields without a look are not written.
    for (int i = 0; i < keys.size() && i < int(shown.size()); ++i) {
        const FieldLook& f = shown[size_t(i)];
        // The previous races' titles come from the race, not from the style.
        const bool previous = kind == LayoutKind::Styles && (i == 20 || i == 21);
        auto& p = layout.pairs;
        // The "name" pair has to come first in each field's run, because readers assign the
        // following pairs to the last name seen. All values are stored as strings, including the
        // numbers and the visibility.
        p.emplace_back(QStringLiteral("name"), JsonValue::string(keys.at(i)));
        p.emplace_back(QStringLiteral("title"),
                       JsonValue::string(previous ? QStringLiteral("-") : f.title));
        p.emplace_back(QStringLiteral("left"), JsonValue::string(QString::number(f.left)));
        p.emplace_back(QStringLiteral("width"), JsonValue::string(QString::number(f.width)));
        p.emplace_back(
            QStringLiteral("visible"),
            JsonValue::string(f.visible ? QStringLiteral("True") : QStringLiteral("False")));
        p.emplace_back(QStringLiteral("color"), JsonValue::string(QString::number(f.color)));
    }
    layout.pairs.emplace_back(LayoutNameKey(kind), JsonValue::string(name));
    array->items.push_back(std::move(layout));
}

// Removes every layout whose name matches with exact case and returns how many there were.
// Nameless layouts stay, and so does the array when it becomes empty.
int DeleteLayouts(std::optional<JsonValue>& doc, LayoutKind kind, const QString& name) {
    JsonValue* array = layoutArray(doc, kind);
    if (!array)
        return 0;
    const auto removed = std::erase_if(
        array->items, [&](const JsonValue& layout) { return layoutName(layout, kind) == name; });
    return int(removed);
}

// Changes one value in place and returns true only if that pair already exists. A missing pair is
// not added, so false leaves the document as it was.
bool UpdateLayoutValue(std::optional<JsonValue>& doc, LayoutKind kind, const QString& layout,
                       int field, LayoutValue value, const QString& text) {
    JsonValue* array = layoutArray(doc, kind);
    const QStringList& keys = LayoutFieldKeys(kind);
    if (!array || field < 0 || field >= keys.size())
        return false;
    for (JsonValue& element : array->items) {
        if (layoutName(element, kind) != layout)
            continue;
        const QString key = keyOfValue(value);
        bool inField = false;
        for (auto& [k, v] : element.pairs) {
            if (k == u"name") {
                // The field's pairs end at the next field.
                if (inField)
                    return false;
                inField = v.valueText().compare(keys.at(field), Qt::CaseInsensitive) == 0;
                continue;
            }
            // Pairs before the wanted field, and its pairs with another key, are passed over.
            if (!inField || k != key)
                continue;
            // The value takes the JSON kind that suits it: a title stays a string, visibility
            // becomes a boolean and the rest numbers, even where CreateLayout had stored strings.
            // Text that is no whole number becomes 0.
            if (value == LayoutValue::Title)
                v = JsonValue::string(text);
            else if (value == LayoutValue::Visible)
                v = JsonValue::flag(text == u"true");
            else
                v = JsonValue::number(ReadWholeNumber(text, 0));
            return true;
        }
        return false; // only the first layout of the name is edited
    }
    return false;
}

// Builds the listing of all layouts: first the built-in one from the reference looks, whose index
// is the field number, then each layout in the document, including those with equal names.
std::vector<LayoutGroup> LayoutGroups(const std::optional<JsonValue>& doc, LayoutKind kind,
                                      const std::vector<FieldLook>& reference) {
    std::vector<LayoutGroup> groups;
    LayoutGroup builtIn;
    builtIn.name = DefaultLayoutName();
    builtIn.builtIn = true;
    for (size_t i = 0; i < reference.size(); ++i) {
        const FieldLook& f = reference[i];
        builtIn.rows.push_back({int(i), f.title, QString::number(f.left), QString::number(f.width),
                                QString::number(f.color), f.visible});
    }
    groups.push_back(std::move(builtIn));
    const JsonValue* array = layoutArray(doc, kind);
    if (!array)
        return groups;
    for (const JsonValue& layout : array->items) {
        LayoutGroup g;
        // A layout without a name is listed with an empty one, so the groups after the first keep
        // step with the array's elements.
        g.name = layoutName(layout, kind).value_or(QString());
        for (const auto& [key, value] : layout.pairs) {
            if (key == u"name") {
                LayoutRow row;
                // An unknown field still gets a row, with field -1, where LayoutSteps would drop
                // it. Its values then stay visible in the listing.
                row.field = fieldIndex(kind, value.valueText());
                g.rows.push_back(row);
                continue;
            }
            // Each group starts without rows, so values before its first "name" are dropped and
            // nothing carries over from the previous layout.
            if (g.rows.empty())
                continue;
            LayoutRow& row = g.rows.back();
            const std::optional<LayoutValue> v = valueOfKey(key);
            if (!v)
                continue;
            switch (*v) {
            case LayoutValue::Title:
                row.title = value.valueText();
                break;
            case LayoutValue::Left:
                row.left = value.valueText();
                break;
            case LayoutValue::Width:
                row.width = value.valueText();
                break;
            case LayoutValue::Visible:
                // Missing from the stored text is any guarantee of a readable boolean; what
                // ReadBoolean cannot interpret counts as hidden.
                row.visible = ReadBoolean(value.valueText(), false);
                break;
            case LayoutValue::Color:
                row.color = value.valueText();
                break;
            }
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

} // namespace kvlnet
