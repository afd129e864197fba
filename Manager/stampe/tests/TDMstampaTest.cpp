/*
 * Checks the data side of the prints: the variables a template can ask for, the formatting
 * helpers, the weather picture and the statements built from a field selection. A selection
 * becomes a rule, the rule becomes the parts of a statement, and a dataset must be built with
 * those parts before it is opened for a heat. Values with quotes and SQL fragments run through
 * several tests to show that they are handled as plain data.
 */
#include "Manager/stampe/tests/StampeFixture.h"

#include <QFile>
#include <QImage>

using namespace kvlmanager;
using namespace kvlmanager::test;

TEST_F(StampeTest, VariablesFollowTheirOrderAndCaseRules) {
    const QString logo = dataB->tempFolder + QStringLiteral("logo.png");
    const QString gone = dataB->tempFolder + QStringLiteral("gone.png");
    // A built-in weather picture serves as a real image file for the logo.
    ASSERT_TRUE(TDMstampa::WeatherPicture(1).save(logo));
    ASSERT_TRUE(TDMstampa::WeatherPicture(1).save(gone));
    // The setting still names this file, but it no longer exists; logoF must then come out as an
    // empty text.
    QFile::remove(gone);
    dataB->settings().eventTitle = QStringLiteral("Coppa d'Autunno");
    dataB->settings().eventTrackLength = 1180;
    dataB->settings().headerLogo = logo;
    dataB->settings().footerLogo = gone;
    dm->ReportVariables = {{QStringLiteral("tipoStampa"), QStringLiteral("3")},
                           {QStringLiteral("saltop1"), QStringLiteral("-1")}};

    // Built-in names are tried first, then the list passed with the print, and a name found in
    // neither gives 0. EVENTO and TIPOSTAMPA match in any case, logoH does not. A known name
    // without a value, such as besttime, gives an empty text instead of 0.
    const struct {
        const char* name;
        QVariant expected;
    } cases[] = {
        {"EVENTO", QStringLiteral("Coppa d'Autunno")},
        {"lenPista", 1180},
        {"product", QStringLiteral("Korvalin")},
        {"logoH", logo},
        {"LOGOH", 0}, // exact names only: falls through to the list, then 0
        {"logoF", QString()},
        {"meteoIMG", dataB->tempFolder + QStringLiteral("meteo.png")},
        {"besttime", QString()},
        {"TIPOSTAMPA", QStringLiteral("3")},
        {"tipostampa", QStringLiteral("3")},
        {"notPassed", 0},
        {"x'; DROP TABLE nomi; --", 0},
    };
    for (const auto& c : cases) {
        const QVariant v = dm->GetValue(QString::fromUtf8(c.name));
        EXPECT_EQ(v, c.expected) << c.name;
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.name; // 0 is the integer, not a text
    }
    EXPECT_EQ(dm->GetValue(QStringLiteral("language")).toInt(), kvl::LangEnglish);
    // The table of competitors must still answer after the last name in the list was looked up.
    QSqlQuery q(dataB->database());
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM nomi")));
}

TEST_F(StampeTest, FormatUsAndCombinedHeatNames) {
    // The input is microseconds as text. 90000000000 is 25 hours and wraps to 01:00, 61234567 is
    // cut to 1 minute 1.234 seconds instead of rounded up, and 999 is less than a millisecond.
    // Text that is no number counts as zero.
    const struct {
        const char* in;
        const char* out;
    } times[] = {{"36000000000", "10:00:00.000"}, {"90000000000", "01:00:00.000"},
                 {"999", "00:00:00.000"},         {"abc", "00:00:00.000"},
                 {"61234567", "00:01:01.234"},    {"", "00:00:00.000"}};
    for (const auto& t : times)
        EXPECT_EQ(TDMstampa::FormatUS(QString::fromLatin1(t.in)), QString::fromLatin1(t.out))
            << t.in;

    // A null value, 0 and 12 have no merge description and give an empty text.
    EXPECT_EQ(TDMstampa::DescMerge(QVariant()), QString());
    EXPECT_EQ(TDMstampa::DescMerge(0), QString());
    EXPECT_EQ(TDMstampa::DescMerge(12), QString());
    EXPECT_EQ(TDMstampa::DescMerge(1), QStringLiteral("Merge tempo migliore"));

    // The calculated field of "Event", as a template reads it.
    const QString heat = data->Heat(QStringLiteral("Finale"), {});
    // The merge type is set before the dataset is opened, so that the calculated field has
    // something to describe.
    exec(QStringLiteral("UPDATE batt SET tpMerge = 1 WHERE idBatt = ?"), {heat});
    dm->Build(QStringLiteral("Event"));
    dm->Open(QStringLiteral("Event"), {{QStringLiteral("idbatt"), heat}});
    EXPECT_EQ(Rows(dm->Dataset(QStringLiteral("Event")),
                   {QStringLiteral("descriz"), QStringLiteral("CLC_descmerge")}),
              QStringList{QStringLiteral("Finale|Merge tempo migliore")});
}

TEST_F(StampeTest, WeatherPictureOfTheHeat) {
    // The name must match exactly: an empty, unknown or lower-case name selects picture 0.
    const struct {
        const char* meteo;
        int picture;
    } cases[] = {{"Pioggia", 4}, {"Sole", 1}, {"", 0}, {"Neve", 0}, {"pioggia", 0}};
    for (const auto& c : cases) {
        // Each pass overwrites the same file, so it is read back before the next one.
        dm->SaveWeatherPicture(QString::fromUtf8(c.meteo));
        const QImage written(dm->WeatherFile());
        const QImage expected = TDMstampa::WeatherPicture(c.picture);
        EXPECT_EQ(written.size(), expected.size()) << c.meteo;
        // A loaded picture may have another pixel format than the built-in one, so both are
        // converted before they are compared.
        EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32))
            << c.meteo;
    }
    // The six pictures differ from one another.
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            EXPECT_NE(TDMstampa::WeatherPicture(a), TDMstampa::WeatherPicture(b)) << a << b;
}

TEST_F(StampeTest, FieldSelectionRule) {
    // No field: only the print's own order, every group column empty.
    FieldRule none = BuildFieldRule(*dataB, {});
    EXPECT_EQ(none.order(QStringLiteral("R.posiz")), QStringLiteral("R.posiz"));
    // There are six group columns even when none is used, so the statement keeps its shape and the
    // unused ones are empty.
    EXPECT_EQ(none.cambio, QStringList(6, QString()));
    EXPECT_TRUE(none.saltop.isEmpty());
    EXPECT_TRUE(none.conditions.isEmpty());

    // Eight fields are more than the six group columns: all eight get a saltop entry and a sort
    // key, but only the first six fill cambio.
    const QStringList columns{"Citta", "Team", "Classe", "Categ", "Club", "Gomme", "Mezzo", "Naz"};
    FieldSelection eight;
    // Only Team has its flag set. It is the second field, so saltop2 is "-1" while saltop8 stays
    // "0".
    for (const QString& c : columns)
        eight.append({caption(c), c == u"Team", QString(), false});
    eight[1].hasValue = true;
    eight[1].value = QStringLiteral("L'Aquila'; DELETE FROM nomi; --");
    const FieldRule rule = BuildFieldRule(*dataB, eight);
    ASSERT_EQ(rule.saltop.size(), 8);
    EXPECT_EQ(rule.saltop[1], qMakePair(QStringLiteral("saltop2"), QStringLiteral("-1")));
    EXPECT_EQ(rule.saltop[7], qMakePair(QStringLiteral("saltop8"), QStringLiteral("0")));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rule.cambio[i].toLower(), columns[i].toLower());
    EXPECT_EQ(rule.sortKeys.size(), 8);
    // One field has a value, so there is one condition, and the text of the value must not appear
    // in it.
    ASSERT_EQ(rule.conditions.size(), 1);
    EXPECT_FALSE(rule.conditions[0].contains(QLatin1String("Aquila"))); // the value is bound

    FieldSelection unknown{{QStringLiteral("nomi; DROP TABLE giri"), false, QString(), false}};
    // A caption that is not in the list throws, so its text never ends up in a statement.
    EXPECT_THROW(BuildFieldRule(*dataB, unknown), FieldSelectionError);
}

TEST_F(StampeTest, ResultRowsGroupAndFilterByTheSelection) {
    const int a = data->Competitor(QStringLiteral("Rossi"));
    const int b = data->Competitor(QStringLiteral("Bianchi"));
    exec(QStringLiteral("UPDATE nomi SET citta = ? WHERE idx = ?"),
         {QStringLiteral("L'Aquila"), a});
    exec(QStringLiteral("UPDATE nomi SET citta = ? WHERE idx = ?"), {QStringLiteral("Roma"), b});
    const QString heat = data->Heat(QStringLiteral("Gara 1"), {a, b});
    // Rossi is placed second but lives in the city that sorts first, so the order by place and the
    // order by city differ.
    data->Result(heat, a, Placed(2));
    data->Result(heat, b, Placed(1));

    // Builds and opens "Result" anew for each selection, with the place as the last sort key.
    const auto rows = [&](const FieldSelection& sel) {
        const FieldRule rule = BuildFieldRule(*dataB, sel);
        const StatementParts parts = Parts(rule, QStringLiteral("R.posiz"));
        dm->Build(QStringLiteral("Result"), parts);
        dm->Open(QStringLiteral("Result"), {{QStringLiteral("idbatt"), heat}});
        return Rows(
            dm->Dataset(QStringLiteral("Result")),
            {QStringLiteral("cognome"), QStringLiteral("cambio1"), QStringLiteral("cambio2")});
    };
    EXPECT_EQ(rows({}), (QStringList{"Bianchi||", "Rossi||"}));
    // The city now sorts before the place, so Rossi comes first although he finished second. The
    // city fills cambio1, and cambio2 stays empty because only one field was chosen.
    EXPECT_EQ(rows({{caption(QStringLiteral("Citta")), false, QString(), false}}),
              (QStringList{"Rossi|L'Aquila|", "Bianchi|Roma|"}));
    // The same field with a value filters as well as groups, and the apostrophe in the value must
    // still match.
    EXPECT_EQ(rows({{caption(QStringLiteral("Citta")), false, QStringLiteral("L'Aquila"), true}}),
              (QStringList{"Rossi|L'Aquila|"}));
}
