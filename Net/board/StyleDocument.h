#pragma once

// The board's layout documents `stili` (styles of the lines page) and `pits` (layouts of the pit
// page), kept as JSON blobs in `imposta`. A layout is a JSON object whose keys repeat (six pairs
// per field, then the layout's name), so the documents are held as ordered lists of pairs: reading
// and writing keep every pair and its place. The reader is our own, bounded in size and depth;
// common JSON libraries collapse repeated keys.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace kvlnet {

// One JSON value. Numbers keep the text they were written with.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    QString text; // a string's characters, or a number's literal
    std::vector<JsonValue> items;
    std::vector<std::pair<QString, JsonValue>> pairs;

    static JsonValue string(const QString& s);
    static JsonValue number(qint64 n);
    static JsonValue flag(bool b);
    static JsonValue array();
    static JsonValue object();

    bool isObject() const { return kind == Kind::Object; }
    bool isArray() const { return kind == Kind::Array; }
    // The value as the board reads it: a string without its quotes, any other value as its JSON
    // text ("123" and 123 give "123"; true gives "true").
    QString valueText() const;
    // The first pair of that key (exact), nullptr when there is none.
    const JsonValue* find(const QString& key) const;
    JsonValue* find(const QString& key);
    bool operator==(const JsonValue& o) const = default;
};

// Blobs larger than this are refused: a full document of 100 styles is below 400 KB.
constexpr qsizetype MaxDocumentBytes = 4 * 1024 * 1024;
constexpr int MaxDocumentDepth = 32;

// Parses JSON text; nullopt with the reason (and its offset) when it is not one whole JSON value.
std::optional<JsonValue> ParseJson(const QString& text, QString* error = nullptr);
// Compact JSON, no white space between tokens.
QString WriteJson(const JsonValue& value);

// The text of a blob: UTF-8, or Windows-1252 for a blob that is not valid UTF-8 (older stores).
QString DecodeDocumentBlob(const QByteArray& blob);
// Reads a stored document: nullopt when it is empty (error cleared) or refused (error says why).
std::optional<JsonValue> ReadDocument(const QByteArray& blob, QString* error = nullptr);
// The document as it is stored: compact JSON in UTF-8.
QByteArray DocumentBytes(const JsonValue& doc);

// The reading rules of a layout's values: a whole number, else `def`; a boolean from "true",
// "false" (any case) or a whole number (0 false), else `def`.
int ReadWholeNumber(const QString& text, int def);
bool ReadBoolean(const QString& text, bool def);

enum class LayoutKind { Styles, Pits };

// Keys of the fields of the lines page (25) and the pit page (7); the place is the field index.
const QStringList& FieldKeys();
const QStringList& PitFieldKeys();
const QStringList& LayoutFieldKeys(LayoutKind kind);
// Display name of a field in the current language (Italian when no texts are loaded).
QString FieldDisplayName(LayoutKind kind, int field);
// The blob key and array key ("stili" / "pits"), and the key of the layout's name.
QString LayoutArrayKey(LayoutKind kind);
QString LayoutNameKey(LayoutKind kind);
// "Default", the design layout, never stored.
QString DefaultLayoutName();

// "Default" then every layout's name in document order.
QStringList LayoutNames(const std::optional<JsonValue>& doc, LayoutKind kind);

// The values of one field as the board shows it.
enum class LayoutValue { Title, Left, Width, Visible, Color };
struct FieldLook {
    QString title;
    int left = 0;
    int width = 0;
    bool visible = false;
    qint64 color = 0;
};

// One value a layout sets, in the order the layouts hold them.
struct LayoutStep {
    int field = 0;
    LayoutValue value = LayoutValue::Title;
    QString text;
};
// The steps of every layout of exactly that name, in document order; none for an empty name or
// "default" in any case. Pairs of unknown fields and unknown keys are left out.
std::vector<LayoutStep> LayoutSteps(const std::optional<JsonValue>& doc, LayoutKind kind,
                                    const QString& name);

// False for a name a new layout cannot take: empty, or "default" in any case (never applied).
bool LayoutNameAllowed(const QString& name);

// Appends a layout of that name copied from `shown` (one look per field), all values as strings;
// the styles' fields "prev.1" and "prev.2" get the title "-". A missing or unusable document
// becomes a new one holding this layout alone.
void CreateLayout(std::optional<JsonValue>& doc, LayoutKind kind, const QString& name,
                  const std::vector<FieldLook>& shown);
// Removes every layout of that name; how many went.
int DeleteLayouts(std::optional<JsonValue>& doc, LayoutKind kind, const QString& name);
// In the first layout of that name, the first pair of `value` after the field's "name" pair takes
// `text`: a string for the title, a number for left, width and colour (0 when not a number), a
// boolean for visible (true only for "true"). False when nothing matched.
bool UpdateLayoutValue(std::optional<JsonValue>& doc, LayoutKind kind, const QString& layout,
                       int field, LayoutValue value, const QString& text);

// One layout of the editor's grid: its name and a row per field pair group.
struct LayoutRow {
    int field = -1; // -1: a key the catalogue does not know
    QString title, left, width, color;
    bool visible = false;
};
struct LayoutGroup {
    QString name;
    bool builtIn = false; // "Default": read-only
    std::vector<LayoutRow> rows;
};
// "Default" from `reference` (the design layout), then one group per stored layout in order.
std::vector<LayoutGroup> LayoutGroups(const std::optional<JsonValue>& doc, LayoutKind kind,
                                      const std::vector<FieldLook>& reference);

} // namespace kvlnet
