// The style and pit layout documents without widgets: reading and writing that keep every pair,
// the reading rules, the steps of a layout, create / edit / delete, encodings and refused blobs.

#include "Net/board/StyleDocument.h"

#include <gtest/gtest.h>

using namespace kvlnet;

namespace {

// One field's six pairs as the editor writes them.
QString field(const QString& key, const QString& title, const QString& left,
              const QString& visible = QStringLiteral("\"True\"")) {
    // The text goes in raw: left and visible arrive with or without their JSON quotes, so
    // "\"130\"" makes a string and "576" a number. The result has no braces and no comma at its
    // end, because callers join several of these inside one layout object. The four-argument arg()
    // replaces all markers in one pass, so a percent sign inside a value is not expanded again.
    return QStringLiteral(R"("name":"%1","title":"%2","left":%3,"width":"80","visible":%4,)"
                          R"("color":"255")")
        .arg(key, title, left, visible);
}

// A parse failure is recorded without stopping the test, and the empty optional still comes back.
// A test that cannot go on without the document has to assert on the result itself.
std::optional<JsonValue> doc(const QString& text) {
    QString error;
    std::optional<JsonValue> d = ReadDocument(text.toUtf8(), &error);
    EXPECT_TRUE(d) << error.toStdString();
    return d;
}

// Each look differs from its neighbours in every value, so a mixed-up field shows at once. For i =
// 1 it is title T1, left 10, width 51, hidden, colour -16777200; even indexes are visible.
std::vector<FieldLook> looks(int count) {
    std::vector<FieldLook> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back({QStringLiteral("T%1").arg(i), 10 * i, 50 + i, i % 2 == 0, -16777201 + i});
    return out;
}

TEST(StyleDocument, RoundTripKeepsEveryPairByteForByte) {
    const QByteArray stored =
        QStringLiteral(R"({"stili":[{%1,%2,"stile":"Night"},{"name":"team","title":"x\"y\\z\n",)"
                       R"("left":-1.5e3,"visible":false,"color":null,"extra":[1,{"a":[]}],)"
                       R"("stile":"Gr\u00fc\u00dfe"}]})")
            .arg(field("pilota", "Pilota", "\"130\""), field("giri", "Giri", "576"))
            .toUtf8();
    const std::optional<JsonValue> d = doc(QString::fromUtf8(stored));
    ASSERT_TRUE(d);
    const JsonValue& first = d->find("stili")->items.at(0);
    EXPECT_EQ(first.pairs.size(), 13u); // repeated keys kept, in order
    // Pairs sit at 6 * field + offset, in the order name, title, left, width, visible, color. So 6
    // is the name of the second field and 8 its left, which was given without quotes and therefore
    // has to stay a number.
    EXPECT_EQ(first.pairs.at(6).first, "name");
    EXPECT_EQ(first.pairs.at(8).second.kind, JsonValue::Kind::Number);
    // Written back compact: the same bytes but for the umlauts, now plain UTF-8.
    QByteArray expected = stored;
    // Only these two escapes may change. The number -1.5e3 has to come out with the same spelling,
    // so it cannot pass through a double and be formatted afresh.
    expected.replace("\\u00fc\\u00df", QString::fromUtf8("\u00fc\u00df").toUtf8());
    EXPECT_EQ(DocumentBytes(*d), expected);
    // A lone surrogate half stays an escape; a pair becomes its character.
    EXPECT_EQ(DocumentBytes(*doc(R"({"a":"\ud800x\ud83d\ude00"})")),
              QByteArray("{\"a\":\"\\ud800x\xF0\x9F\x98\x80\"}"));
    // White space between tokens goes.
    EXPECT_EQ(DocumentBytes(*doc(" {\n\"pits\" : [ ] ,\"a\":\t1 } ")), "{\"pits\":[],\"a\":1}");
}

TEST(StyleDocument, ReadingRules) {
    struct Case {
        const char* text;
        int number;  // with the default 7
        int boolean; // with the default -1: -1 left as it is
    };
    // Numbers have to be whole and complete: "63.0" is not cut to 63 but gives the default. As a
    // boolean, a number other than zero is true, negative ones included, and the words are matched
    // without regard to case.
    const Case cases[] = {
        {"63", 63, 1},   {"0", 0, 0},    {"-16777201", -16777201, 1},
        {"63.0", 7, -1}, {"abc", 7, -1}, {"", 7, -1},
        {"True", 7, 1},  {"true", 7, 1}, {"FALSE", 7, 0},
        {"False", 7, 0}, {"yes", 7, -1}, {"null", 7, -1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(ReadWholeNumber(text, 7), c.number) << c.text;
        // With -1 both defaults are tried and each has to come back unchanged, which shows that
        // the text was not understood rather than read as one of the two.
        if (c.boolean < 0) {
            EXPECT_TRUE(ReadBoolean(text, true)) << c.text;
            EXPECT_FALSE(ReadBoolean(text, false)) << c.text;
        } else {
            // The default passed is the opposite of the expected result, so a pass cannot come
            // from the fallback.
            EXPECT_EQ(ReadBoolean(text, c.boolean == 0), c.boolean == 1) << c.text;
        }
    }
    // "123" and 123 read alike, as do "True" and true in their own way.
    const std::optional<JsonValue> d = doc(R"({"a":"123","b":123,"c":true,"d":"True"})");
    // valueText drops the quotes of a string and keeps the spelling of a number, so the reading
    // rules do not depend on how the value was stored. The spelling of a word is kept too: "True"
    // stays capitalised.
    EXPECT_EQ(d->find("a")->valueText(), d->find("b")->valueText());
    EXPECT_EQ(d->find("c")->valueText(), "true");
    EXPECT_EQ(d->find("d")->valueText(), "True");
}

TEST(StyleDocument, StepsOfANamedLayout) {
    const std::optional<JsonValue> d =
        doc(QStringLiteral(R"({"stili":[{%1,"stile":"Night"},{"title":"lost","stile":"Day"},)"
                           R"({"name":"GIRI","left":"1","name":"nope","left":"2","stile":"Night"},)"
                           R"({%2},{"name":"team","left":"9","stile":"night"}]})")
                .arg(field("pilota", "P", "\"63\""), field("club", "C", "5")));
    // A repeated name is listed once for each layout that carries it, names differing in case stay
    // apart, and the layout without a "stile" pair gives no entry. The built-in name leads the
    // list even when the array or the whole document is absent.
    EXPECT_EQ(LayoutNames(d, LayoutKind::Styles),
              (QStringList{"Default", "Night", "Day", "Night", "night"}));
    EXPECT_EQ(LayoutNames(d, LayoutKind::Pits), QStringList{"Default"});
    EXPECT_EQ(LayoutNames(std::nullopt, LayoutKind::Styles), QStringList{"Default"});

    // The name pair selects the field and makes no step itself. The first "Night" thus gives five
    // steps, title, left, width, visible and color, and the second adds the left of "GIRI" as step
    // 5.
    const std::vector<LayoutStep> steps = LayoutSteps(d, LayoutKind::Styles, "Night");
    // Both layouts named "Night", in order; the key found without regard to case; the pairs of
    // an unknown key left out; "night" and the layout without a name not applied.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].field, 0);
    EXPECT_EQ(steps[0].value, LayoutValue::Title);
    EXPECT_EQ(steps[1].text, "63");
    EXPECT_EQ(steps[4].value, LayoutValue::Color);
    EXPECT_EQ(steps[5].field, 1);
    EXPECT_EQ(steps[5].text, "1");
    // The name of a layout is compared exactly, unlike the field key, so "NIGHT" finds nothing.
    // The built-in name has no steps in any spelling, and neither has an empty or unknown one.
    for (const char* none : {"DEFAULT", "default", "", "NIGHT", "Nobody"})
        EXPECT_TRUE(LayoutSteps(d, LayoutKind::Styles, QString::fromLatin1(none)).empty()) << none;
    EXPECT_TRUE(LayoutSteps(std::nullopt, LayoutKind::Styles, "Night").empty());
}

TEST(StyleDocument, NamesANewLayoutCanTake) {
    // The built-in name is refused in any case, since a stored layout of that name would yield no
    // steps when chosen.
    for (const char* refused : {"", "default", "DEFAULT", "Default"})
        EXPECT_FALSE(LayoutNameAllowed(QString::fromLatin1(refused))) << refused;
    // Only the whole name counts: "Default 2" passes, and a single blank is not trimmed to an
    // empty name.
    for (const char* taken : {"Night", "Default 2", " "})
        EXPECT_TRUE(LayoutNameAllowed(QString::fromLatin1(taken))) << taken;
}

TEST(StyleDocument, CreateFromTheShownLayout) {
    // An unreadable document: the new layout alone.
    std::optional<JsonValue> d;
    // CreateLayout fills the empty optional itself. Each look becomes six pairs and the layout
    // name follows last, which makes 25 * 6 + 1 = 151 pairs.
    CreateLayout(d, LayoutKind::Styles, "Night", looks(25));
    const JsonValue& layout = d->find("stili")->items.at(0);
    ASSERT_EQ(d->pairs.size(), 1u);
    ASSERT_EQ(layout.pairs.size(), 25u * 6 + 1);
    // A new layout stores all values as strings, numbers included, and booleans as "True" or
    // "False". Only a later edit writes bare numbers.
    EXPECT_TRUE(DocumentBytes(*d).startsWith(
        R"({"stili":[{"name":"pilota","title":"T0","left":"0","width":"50","visible":"True",)"
        R"("color":"-16777201","name":"giri","title":"T1","left":"10","width":"51",)"
        R"("visible":"False","color":"-16777200",)"));
    EXPECT_TRUE(DocumentBytes(*d).endsWith(R"("stile":"Night"}]})"));
    // Offset 1 within a group is the title. Fields 20 and 21 get a dash in place of the titles T20
    // and T21 passed in, while field 22 keeps its own.
    EXPECT_EQ(layout.pairs.at(20 * 6 + 1).second.text, "-"); // prev.1
    EXPECT_EQ(layout.pairs.at(21 * 6 + 1).second.text, "-"); // prev.2
    EXPECT_EQ(layout.pairs.at(22 * 6 + 1).second.text, "T22");
    // The pit layouts keep every title.
    std::optional<JsonValue> pits = doc(R"({"pits":"garbage"})");
    // The value under "pits" is a string here, not an array. It gives way to a new array holding
    // just this layout.
    CreateLayout(pits, LayoutKind::Pits, "Box", looks(7));
    EXPECT_EQ(LayoutNames(pits, LayoutKind::Pits), (QStringList{"Default", "Box"}));
    EXPECT_EQ(pits->find("pits")->items.at(0).pairs.at(0).second.text, "Pit pilota");
    EXPECT_EQ(pits->find("pits")->items.at(0).pairs.back().first, "pit");
}

TEST(StyleDocument, EditHitsTheFirstLayoutOfTheName) {
    std::optional<JsonValue> d =
        doc(QStringLiteral(R"({"stili":[{%1,%2,"stile":"Night"},{%3,"stile":"Night"}]})")
                .arg(field("pilota", "P", "\"130\""), field("giri", "G", "\"576\""),
                     field("giri", "G2", "\"9\"")));
    // The edit replaces the value in place and picks the JSON type by column: left becomes the
    // bare number 63, visible a bare true, title a string. The untouched pairs keep their quotes,
    // as the width "80" shows.
    EXPECT_TRUE(UpdateLayoutValue(d, LayoutKind::Styles, "Night", 1, LayoutValue::Left, "63"));
    EXPECT_TRUE(UpdateLayoutValue(d, LayoutKind::Styles, "Night", 0, LayoutValue::Visible, "true"));
    // A colour that is no number is stored as 0. The edit still counts as done and returns true.
    EXPECT_TRUE(UpdateLayoutValue(d, LayoutKind::Styles, "Night", 0, LayoutValue::Color, "red"));
    EXPECT_TRUE(UpdateLayoutValue(d, LayoutKind::Styles, "Night", 1, LayoutValue::Title, "Ü"));
    const QString text = QString::fromUtf8(DocumentBytes(*d));
    EXPECT_TRUE(text.contains(QString::fromUtf8(
        R"("name":"giri","title":"Ü","left":63,"width":"80","visible":"True","color":"255")")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(R"("left":"130","width":"80","visible":true,"color":0)"));
    EXPECT_TRUE(text.contains(R"("title":"G2","left":"9")"));
    // Both read back alike.
    EXPECT_EQ(LayoutSteps(d, LayoutKind::Styles, "Night")[6].text, "63");
    // Nothing matched: no change.
    const QByteArray before = DocumentBytes(*d);
    // Three ways to miss: no layout of that name, a known field that this layout does not contain,
    // and a field number beyond the catalogue. The last must be caught before it is used as an
    // index.
    EXPECT_FALSE(UpdateLayoutValue(d, LayoutKind::Styles, "Day", 0, LayoutValue::Left, "1"));
    EXPECT_FALSE(UpdateLayoutValue(d, LayoutKind::Styles, "Night", 5, LayoutValue::Left, "1"));
    EXPECT_FALSE(UpdateLayoutValue(d, LayoutKind::Styles, "Night", 99, LayoutValue::Left, "1"));
    EXPECT_EQ(DocumentBytes(*d), before);
    // A field missing a pair does not reach into the next field's.
    std::optional<JsonValue> gap =
        doc(R"({"stili":[{"name":"pilota","title":"P","name":"giri","left":"5","stile":"S"}]})");
    // The search for a value ends at the next "name" pair. Without that limit, setting left for
    // pilota would overwrite the 5 that belongs to giri.
    EXPECT_FALSE(UpdateLayoutValue(gap, LayoutKind::Styles, "S", 0, LayoutValue::Left, "1"));
}

TEST(StyleDocument, DeleteRemovesEveryLayoutOfTheName) {
    std::optional<JsonValue> d =
        doc(R"({"pits":[{"pit":"A"},{"pit":"B"},{"pit":"A"},{"pit":"a"}],"x":1})");
    // The result is the number of layouts removed. The comparison is exact, so "a" stays, and
    // pairs outside the array, such as "x", are written back untouched.
    EXPECT_EQ(DeleteLayouts(d, LayoutKind::Pits, "A"), 2);
    EXPECT_EQ(DocumentBytes(*d), R"({"pits":[{"pit":"B"},{"pit":"a"}],"x":1})");
    EXPECT_EQ(DeleteLayouts(d, LayoutKind::Styles, "B"), 0);
}

TEST(StyleDocument, GroupsOfTheEditor) {
    const std::optional<JsonValue> d =
        doc(QStringLiteral(R"({"stili":[{%1,"name":"nope","title":"N","stile":"Night"}]})")
                .arg(field("giri", "G", "63", "0")));
    // The looks passed in supply the built-in group, one row per field, so row 3 has left 10 * 3 =
    // 30. The stored layouts follow in document order.
    const std::vector<LayoutGroup> groups = LayoutGroups(d, LayoutKind::Styles, looks(25));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "Default");
    EXPECT_TRUE(groups[0].builtIn);
    EXPECT_EQ(groups[0].rows.size(), 25u);
    EXPECT_EQ(groups[0].rows[3].left, "30");
    EXPECT_EQ(groups[1].name, "Night"); // plain, no quotes
    ASSERT_EQ(groups[1].rows.size(), 2u);
    EXPECT_EQ(groups[1].rows[0].field, 1);
    EXPECT_EQ(groups[1].rows[0].left, "63");
    EXPECT_FALSE(groups[1].rows[0].visible);
    // A field name outside the catalogue keeps a row with field -1, although LayoutSteps leaves it
    // out. Code that indexes labels by the field of a row has to expect this.
    EXPECT_EQ(groups[1].rows[1].field, -1);
    EXPECT_EQ(LayoutGroups(std::nullopt, LayoutKind::Pits, looks(7)).size(), 1u);
}

TEST(StyleDocument, EncodingsOfTheBlob) {
    // Written in UTF-8; read back from UTF-8, and from Windows-1252 when the bytes are not UTF-8.
    std::optional<JsonValue> d;
    CreateLayout(d, LayoutKind::Pits, QString::fromUtf8("M\u00fcnchen \u20ac"), looks(7));
    const QByteArray bytes = DocumentBytes(*d);
    EXPECT_TRUE(bytes.contains("M\xC3\xBCnchen \xE2\x82\xAC"));
    EXPECT_EQ(LayoutNames(ReadDocument(bytes), LayoutKind::Pits).at(1),
              QString::fromUtf8("M\u00fcnchen \u20ac"));
    // 0xFC cannot start a UTF-8 sequence, so the whole blob is read as Windows-1252: 0x80 becomes
    // the euro sign and 0x9C the oe ligature. 0x81 has no character there and is kept as U+0081.
    const QByteArray cp1252("{\"pits\":[{\"pit\":\"Gr\xFC\xDF \x80\x9C\x81\"}]}");
    EXPECT_EQ(LayoutNames(ReadDocument(cp1252), LayoutKind::Pits).at(1),
              QString::fromUtf8("Gr\u00fc\u00df \u20ac\u0153\u0081"));
    // A UTF-8 byte order mark is dropped, so the parser meets the opening brace first.
    EXPECT_EQ(DecodeDocumentBlob("\xEF\xBB\xBF{}"), "{}");
}

TEST(StyleDocument, RefusedBlobs) {
    std::optional<JsonValue> d;
    CreateLayout(d, LayoutKind::Styles, "Night", looks(25));
    const QByteArray whole = DocumentBytes(*d);
    QString error;
    // Every cut of a whole document is refused, with a reason.
    for (qsizetype n = 1; n < whole.size(); ++n) {
        EXPECT_FALSE(ReadDocument(whole.left(n), &error)) << n;
        EXPECT_FALSE(error.isEmpty()) << n;
    }
    // The text is well formed, so its size alone is the ground for refusing it.
    QByteArray huge = "{\"stili\":[\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"]}";
    EXPECT_FALSE(ReadDocument(huge, &error));
    EXPECT_TRUE(error.contains("refused"));
    // The nesting limit has to stop the reader before the missing brackets do, since the message
    // names the depth and not an early end.
    EXPECT_FALSE(ReadDocument(QByteArray(100000, '['), &error));
    EXPECT_TRUE(error.contains("deep"));
    // In order: text after the document, a leading zero, a raw control character, an unknown
    // escape, single quotes, a cut literal, a comma before the closing bracket and a minus without
    // digits.
    for (const char* bad : {"{} {}", "{\"a\":01}", "{\"a\":\"\x01\"}", "{\"a\":\"\\x\"}", "{'a':1}",
                            "{\"a\":tru}", "[1,]", "{\"a\":-}"})
        EXPECT_FALSE(ReadDocument(bad, &error)) << bad;
    // Empty: no document and no error.
    EXPECT_FALSE(ReadDocument(" \n", &error));
    // The string held a reason further up, so the reader has to clear it itself. Callers tell
    // "nothing stored" from "unreadable" by this.
    EXPECT_TRUE(error.isEmpty());
}

} // namespace
