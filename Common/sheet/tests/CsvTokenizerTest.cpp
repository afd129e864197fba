/*
 * Feeds CSV bytes to CsvTokenizer from memory and compares the records, the separator it settles
 * on and the messages of its errors. The tests go through one helper, which drains the tokenizer
 * with next() until it returns false. Input that breaks a rule leaves the helper as a CsvError,
 * caught only where the test expects one.
 */
#include "Common/sheet/CsvTokenizer.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace kvl {
namespace {

QList<QStringList> tokenize(const QByteArray& bytes, char16_t separator = u',',
                            CsvLimits limits = {}, char16_t* chosen = nullptr) {
    // QBuffer takes a pointer to a non-const array, hence the copy.
    QByteArray data = bytes;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    CsvTokenizer t(in, QStringLiteral("in.csv"), separator, limits);
    // Read before the first next(): the separator must be settled once the constructor returns.
    if (chosen)
        *chosen = t.separator();
    QList<QStringList> out;
    QStringList fields;
    QList<bool> quoted;
    while (t.next(fields, quoted))
        out.append(fields);
    return out;
}

struct Case {
    const char* name;
    QByteArray in;
    char16_t separator;
    QList<QStringList> records;
};

TEST(CsvTokenizer, Dialect) {
    // A line break at the end starts no further record, but a blank line is a record of one empty
    // field: ",,\n\n" gives three empty fields, then one.
    const QList<Case> cases = {
        {"LF and CR LF", "a,b\r\nc,d\ne", u',', {{"a", "b"}, {"c", "d"}, {"e"}}},
        {"lone CR", "a\rb", u',', {{"a"}, {"b"}}},
        {"quotes hold separators and breaks", "\"x,y\",\"1\r\n2\"\n", u',', {{"x,y", "1\r\n2"}}},
        {"doubled quote", "\"say \"\"hi\"\"\",z", u',', {{"say \"hi\"", "z"}}},
        {"quote inside a field is a character", "ab\"c,d", u',', {{"ab\"c", "d"}}},
        {"empty fields", ",,\n\n", u',', {{"", "", ""}, {""}}},
        {"semicolon", "a;b,c\n", u';', {{"a", "b,c"}}},
        {"NUL is a character",
         QByteArray("a\0b,c", 5),
         u',',
         {{QString(QChar(u'a')) + QChar(0) + u'b', "c"}}},
        {"BOM skipped", "\xEF\xBB\xBFid,x", u',', {{"id", "x"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenize(c.in, c.separator), c.records) << c.name;
}

TEST(CsvTokenizer, EncodingAndSeparatorChoice) {
    // Not UTF-8: Windows-1252, where 0x80 is the euro sign and 0xE0 "à".
    EXPECT_EQ(tokenize("Citt\xE0,\x80 5"),
              (QList<QStringList>{{QString::fromUtf8("Città"), QString::fromUtf8("€ 5")}}));
    EXPECT_EQ(tokenize("Citt\xC3\xA0"), (QList<QStringList>{{QString::fromUtf8("Città")}}));

    // Separator 0 asks for the choice. The first line here has two semicolons outside quotes, and
    // its two commas are quoted; one of each, or no text at all, gives the comma.
    char16_t chosen = 0;
    tokenize("Cognome;Nome;\"a,b,c\"\nx", 0, {}, &chosen);
    EXPECT_EQ(chosen, u';');
    tokenize("Cognome,Nome;x\n", 0, {}, &chosen);
    EXPECT_EQ(chosen, u',');
    tokenize("", 0, {}, &chosen);
    EXPECT_EQ(chosen, u',');
}

TEST(CsvTokenizer, BoundsAndBadInputNameTheRecord) {
    CsvLimits small;
    small.maxFieldChars = 10;
    small.maxRecordChars = 25;
    small.maxFields = 3;
    // The last case has three fields of exactly 10 characters, each allowed, but 30 together pass
    // the 25 of a record.
    const QList<QPair<QByteArray, QString>> bad = {
        {"ok\n\"open", "in.csv: record 2 has a quote that is not closed"},
        {"ok\n12345678901\n", "in.csv: record 2 has field 1 longer than the limit of 10"},
        {"a,b,c,d\n", "in.csv: record 1 has more than 3 fields"},
        {"1234567890,1234567890,1234567890\n", "in.csv: record 1 is longer than the limit of 25"},
    };
    for (const auto& [in, message] : bad) {
        try {
            tokenize(in, u',', small);
            ADD_FAILURE() << in.constData();
        } catch (const CsvError& e) {
            EXPECT_TRUE(e.message().startsWith(message)) << e.message().toStdString();
        }
    }
    // The bounds are inclusive: three fields pass with maxFields at 3.
    EXPECT_EQ(tokenize("a,b,c\n", u',', small).size(), 1);
}

} // namespace
} // namespace kvl
