// Golden bodies of the race data messages: the readers parse them with fixed formats, so every
// byte counts.

#include "Time/link/RaceDataMessages.h"

#include "Common/util/TextUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QLocale>

using namespace kvltime;

namespace {

// 1 min 30 s as a day fraction.
constexpr double kMin1s30 = 90.0 / 86400.0;

// With the German default locale, code that formats numbers by locale would write 0,25 instead of
// 0.25 and fail the exact comparisons.
class GermanLocale : public ::testing::Test {
protected:
    // The suite runs on PCs set to "," decimals; no message may follow them.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

// Each case pairs a formatted line with its exact text, down to the blank after "=" that some
// records have and others lack. Multi-line bodies are joined with "|" for the comparison.
TEST_F(GermanLocale, TagRecordBodiesAreExact) {
    struct Case {
        QString got;
        const char* want;
    };
    // Ids and counters are in hexadecimal: 57 is 00000039, 11 stops are Cb, 17 stints are S11.
    // Times are day fractions with ten decimals: 1000.5 s / 86400 = 0.0115798611. In the driver
    // times E is the sum of both inputs, 0.5 + 0.25 = 0.75. A duration of -1 ms is written as
    // unsigned 32 bits, 4294967295, while the warm-up time goes out in seconds: 90.0 / 86400 of a
    // day becomes 90.
    const Case cases[] = {
        {StateChangeBody("{ABC}", 2).join('|'), "<idBatt= \"{ABC}\">|<stato= 2>"},
        {StateChangeBody("", 1).join('|'), "<idBatt= \"\">|<stato= 1>"},
        {OutputsLine(0x8001), "<out= 8001>"},
        {OutputsLine(0), "<out= 0>"},
        // pit in at 1000.5 s, out at 1030.2509 s of decoder time (the µs below a ms are cut)
        {PitStateLine(57, 0.25, 1000500000, 1030250999, 11),
         "<ID00000039= T0.2500000000,I0.0115798611,O0.0119241898,Cb>"},
        // a placeholder's negative id is its two's complement
        {PitStateLine(-2, 0, 0, 0, 0),
         "<IDfffffffe= T0.0000000000,I0.0000000000,O0.0000000000,C0>"},
        {DriverTimesLine(300, 0.5, 0.25, 3, 17),
         "<ID0000012c= T0.5000000000,E0.7500000000,P3,S11>"},
        {DriverChangeLine("{R1}", 255, 4096, "ROSSI MARIO"),
         "<idBatt= \"{R1}\",Tff,P1000,\"NROSSI MARIO\">"},
        {EventStatusOkLine("{R2}"), "<idBatt= \"{R2}\">"},
        {DurationLine(20, 600000), "<durata=20,600000>"},
        {DurationLine(0, -1), "<durata=0,4294967295>"},
        {MinimumLine(kMin1s30, true), "<minimo=0.0010416667,1>"},
        {MinimumLine(0, false), "<minimo=0.0000000000,0>"},
        {Loop2LoadLine("{R3}"), "<idBatt= \"{R3}\">"},
        {Loop2WarmupLine(kMin1s30), "<twup= \"90\">"},
        {Loop2ManualLine(1234567), "<transp= 1234567>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.toStdString(), c.want);
}

// Each harmful character is replaced by one harmless one: the double quote by a single one, angle
// brackets by round ones, CR, LF and ETX by a blank each. That is why two blanks follow "(Jr)" and
// one follows "A". The comma may stay, since it stands inside quotes.
TEST(RaceDataMessages, ANameCannotBreakTheDriverChangeRecord) {
    // A name with quotes, angle brackets, a line break and the frame's ETX byte: the record must
    // still read back as one record with the race id, both ids and the whole (cleaned) name.
    const QString name = QString("O\"Neil <Jr>\r\nA") + QChar(3) + "B, C";
    QString line = DriverChangeLine("{R}", 10, 11, name);
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains(QChar(3)));
    QString tagName;
    QStringList values;
    ASSERT_EQ(kvl::ParseCommandTag(line, tagName, values), 1);
    EXPECT_EQ(tagName, "idBatt");
    // The letters T, P and N are part of the values as parsed; a reader has to strip them. The ids
    // 10 and 11 appear as hexadecimal a and b.
    EXPECT_EQ(values, QStringList({"{R}", "Ta", "Pb", "NO'Neil (Jr)  A B, C"}));
    EXPECT_EQ(kvl::ParseCommandTag(line, tagName, values), 0); // nothing left over
}

// Fixes the order of the keys and the type of each value as well as the numbers: drv and id are
// strings, ps and gt are numbers, and a whole double keeps its decimal, as in "tg":1.0.
TEST_F(GermanLocale, NewLapsJsonIsExact) {
    DriverValues d;
    d.drv = 7;
    d.id = -3;
    d.na = "Rossi Mario";
    d.nk = "Super";
    d.fi = true;
    d.ch = true;
    d.sl = false;
    d.gh = true;
    d.ps = 2;
    d.gt = 15;
    d.gtInv = 16;
    d.nm = 4;
    d.ng = "07";
    // The doubles are sums of powers of two, such as 0.015625 = 1/64, so their decimal text is
    // exact and rounding can't blur the comparison.
    d.tt = 0.5;
    d.tm = 0.25;
    d.tmInv = 0.125;
    d.m2 = 0.375;
    d.tf = 0.0625;
    d.tl = 0.75;
    d.tlInv = 0.875;
    d.ts = 0.03125;
    d.tg = 1;
    d.tr = 0.015625;
    // A float on purpose: widened to double it would print as 123.4000015..., but the message must
    // say 123.4.
    d.vl = 123.4f;
    d.nv = 9;
    d.classe = "A";
    d.categ = "B";
    d.naz = "ITA";
    d.mezzo = "K1";
    d.gruppo = "G";
    d.team = "T";
    d.club = "C";
    d.bp1 = 0.5;
    d.bp2 = 0;
    d.tr1 = 1001;
    d.tr2 = 0;
    d.pit = 3;
    d.usr1 = "u1";
    d.usr2 = "u2";
    d.dnx = 2;
    d.interm = {0.5, 0.25, 0, 0};
    d.speed = {33.3f, 0};
    RaceHeaderValues h;
    h.idbatt = "{B}";
    h.descriz = "Finale A";
    h.gdurata = 20;
    h.tkdurata = 0;
    h.tktempo = 240000;
    h.tkresta = 240000;
    h.laps = 5;
    h.lapsresta = 15;
    h.restaWup = 0;

    const std::string want =
        R"({"drivers":[{"drv":"7","id":"-3","na":"Rossi Mario","nk":"Super","fi":true,"ch":true,)"
        R"("sl":false,"gh":true,"ps":2,"gt":15,"gtInv":16,"nm":4,"ng":"07","tt":0.5,"tm":0.25,)"
        R"("tmInv":0.125,"m2":0.375,"tf":0.0625,"tl":0.75,"tlInv":0.875,"ts":0.03125,"tg":1.0,)"
        R"("tr":0.015625,"vl":123.4,"nv":9,"classe":"A","categ":"B","naz":"ITA","mezzo":"K1",)"
        R"("gruppo":"G","team":"T","club":"C","bp1":0.5,"bp2":0.0,"tr1":1001,"tr2":0,"pit":3,)"
        R"("usr1":"u1","usr2":"u2","dnx":2,"interm":[{"t1":0.5,"t2":0.25,"t3":0.0,"t4":0.0}],)"
        R"("speed":[{"s1":33.3,"s2":0.0}]}],"racedata":{"idbatt":"{B}","descriz":"Finale A",)"
        R"("gdurata":20,"tkdurata":0,"tktempo":240000,"tkresta":240000,"laps":5,"lapsresta":15,)"
        R"("restaWup":0}})";
    // The second check covers the empty field: "drivers" must stay as an empty array, and the
    // header must keep all its keys with zeros and empty strings.
    EXPECT_EQ(NewLapsJson({d}, h).toStdString(), want);
    EXPECT_EQ(NewLapsJson({}, RaceHeaderValues{}).toStdString(),
              R"({"drivers":[],"racedata":{"idbatt":"","descriz":"","gdurata":0,"tkdurata":0,)"
              R"("tktempo":0,"tkresta":0,"laps":0,"lapsresta":0,"restaWup":0}})");
}

// Fields left unset here, such as gdurata and inattesa, must still appear with their defaults. The
// flag state is a number in the struct but a string in the text: 21 becomes "21". The remaining
// time is only passed through, not worked out by the builder.
TEST_F(GermanLocale, RaceDataJsonIsExact) {
    RaceHeaderValues h;
    h.idbatt = "{B}";
    h.descriz = "Prove";
    h.tkdurata = 600000;
    h.tktempo = 240000;
    h.tkresta = 360000;
    h.restaWup = 12;
    RaceStatusValues s;
    s.incorso = true;
    s.lapsontime = 3;
    s.nomeprima1 = "Q1";
    s.nomeprima2 = "Q2";
    s.tipog = 6;
    s.gruppo = "Junior";
    s.stato = 21;
    s.wetrace = true;
    EXPECT_EQ(RaceDataJson(h, s).toStdString(),
              R"({"racedata":{"idbatt":"{B}","descriz":"Prove","gdurata":0,"tkdurata":600000,)"
              R"("tktempo":240000,"tkresta":360000,"laps":0,"lapsresta":0,"restaWup":12,)"
              R"("incorso":true,"inattesa":false,"lapsontime":3,"finegara":false,)"
              R"("nomeprima1":"Q1","nomeprima2":"Q2","tipog":6,"gruppo":"Junior","stato":"21",)"
              R"("wetrace":true}})");
}

TEST(RaceDataMessages, NewNameJsonIsExact) {
    CompetitorValues c;
    c.id = 42;
    // Each text is its own column name in capitals, so a value written under the wrong key shows
    // at once.
    for (const QString& col : NewNameTextColumns())
        c.texts << col.toUpper();
    c.natoil = 36526;
    c.display = 5;
    c.numGara = "12";
    c.flTeam = false;
    c.flNoTempi = true;
    c.verificato = true;
    // Transponders are numbered from 1 in list order, and both the number and the transponder are
    // written as strings.
    c.transponders = {1234, 5678};
    EXPECT_EQ(
        NewNameJson(c).toStdString(),
        R"({"pilota":{"drv":42,"nome":"NOME","cognome":"COGNOME","nick":"NICK","citta":"CITTA",)"
        R"("naz":"NAZ","indirizzo":"INDIRIZZO","email":"EMAIL","natoa":"NATOA",)"
        R"("telefono":"TELEFONO","note":"NOTE","team":"TEAM","licenza":"LICENZA",)"
        R"("docnum":"DOCNUM","categ":"CATEG","mezzo":"MEZZO","classe":"CLASSE","gomme":"GOMME",)"
        R"("gruppo":"GRUPPO","club":"CLUB","user1":"USER1","user2":"USER2","user3":"USER3",)"
        R"("user4":"USER4","natoil":36526,"display":5,"numGara":"12","flteam":false,)"
        R"("flnotempi":true,"verificato":true,"transponders":[{"i":"1","t":"1234"},)"
        R"({"i":"2","t":"5678"}]}})");

    // Without transponders: one element with "t" "0"; missing texts are empty strings.
    CompetitorValues bare;
    // `texts` stays empty here, so the builder must cope with a list shorter than the column
    // names.
    bare.id = 1;
    const std::string j = NewNameJson(bare).toStdString();
    EXPECT_NE(j.find(R"("transponders":[{"i":"1","t":"0"}])"), std::string::npos) << j;
    EXPECT_NE(j.find(R"("user4":"",)"), std::string::npos) << j;
}

TEST(RaceDataMessages, TextValuesAreEscapedAndReadBack) {
    DriverValues d;
    // Quote, backslash, line break, ETX and non-ASCII letters must all come back unchanged: here
    // they are escaped, not replaced as in the driver change record.
    d.na = QString("Ma\"rio\\ \n") + QChar(3) + QString::fromUtf8(" Müller ½");
    // It can't be encoded as valid UTF-8, so the test only asks that the line still parses, not
    // that this value comes back.
    d.team = QString(QChar(0xD800)); // a lone surrogate from a damaged record
    RaceHeaderValues h;
    h.descriz = "line1\r\nline2";
    const QString line = NewLapsJson({d}, h);
    // A raw line break would split the body line and a raw ETX would end the frame early, so both
    // may appear only as escapes.
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_FALSE(line.contains(QChar(3)));
    // parse() throws on malformed JSON or UTF-8, so this line alone already checks the whole text.
    const auto parsed = nlohmann::json::parse(line.toStdString());
    EXPECT_EQ(QString::fromStdString(parsed["drivers"][0]["na"].get<std::string>()), d.na);
    EXPECT_EQ(parsed["racedata"]["descriz"], "line1\r\nline2");
}
