// The penalties and corrections of one competitor in one heat: the rows each action writes and
// removes, the note texts, the list, and what the recalculation makes of the rows. The correction
// dialog is scripted.

#include "Manager/results/Corrections.h"
#include "Manager/results/PenaltyEditor.h"
#include "Manager/results/ResultChange.h"
#include "Manager/results/tests/ResultsFixture.h"

#include "Common/db/Script.h"
#include "Common/util/TimeConv.h"

#include <QSqlQuery>

#include <functional>

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// Answers every mode by running `answer` on its members; records the modes and the presets.
struct ScriptedGT : CorrectionDialog {
    // By default the dialog confirms what it was given, changing none of its members, so a test
    // that sets no answer exercises the presets confirmed as they are.
    std::function<int(ScriptedGT&)> answer = [](ScriptedGT&) { return mrOk; };
    QStringList modes;
    QStringList presetNotes;
    double presetTempo = 0;
    int presetGiri = 0;

    // The presets are recorded before `answer` runs, because the answer overwrites the same
    // members (nota, tempo, giri) that the editor filled in. After the call those members hold
    // what the editor reads back as the user's input. The tempo and giri presets keep the last
    // call, while modes and notes accumulate.
    int run(const char* mode) {
        modes << QLatin1String(mode);
        presetNotes << nota;
        presetTempo = tempo;
        presetGiri = giri;
        const int r = answer(*this);
        // The real dialog ends every line of the note with CR LF.
        if (r == mrOk && !nota.isEmpty() && !nota.endsWith(QStringLiteral("\r\n")))
            nota += QStringLiteral("\r\n");
        return r;
    }
    // The seven overrides drop their arguments and differ by the recorded mode name, so one
    // `answer` serves whichever dialog an action opens.
    int ShowTimeLaps(const QString&, const QString&) override { return run("TimeLaps"); }
    int ShowPoints(const QString&, const QString&) override { return run("Points"); }
    int ShowPositions(const QString&, const QString&) override { return run("Positions"); }
    int ShowTime(const QString&, const QString&) override { return run("Time"); }
    int ShowDriver(const QString&, const QString&) override { return run("Driver"); }
    int ShowTranspDriver(const QString&, int) override { return run("TranspDriver"); }
    int ShowAddPassing(const QString&) override { return run("AddPassing"); }
};

// Puts two competitors in one heat and points the editor at the first of them. Questions and
// warnings go into lists instead of message boxes, and `yes` decides how a question is answered.
class Penalties : public ResultsTest {
protected:
    // The editor is set up but not shown: tests insert predefined penalties and laps first and
    // then call FormShow themselves.
    void SetUp() override {
        ResultsTest::SetUp();
        rossi = data->Competitor(QStringLiteral("Rossi"));
        // The name parts and the nick are what the note placeholders expand to, "Rossi Mario" and
        // "Fulmine" in the expected texts.
        kvl::Exec(db(), "UPDATE nomi SET nome = 'Mario', nick = 'Fulmine' WHERE idx = :i",
                  {{"i", rossi}});
        other = data->Competitor(QStringLiteral("Bianchi"));
        heat = data->Heat(QStringLiteral("Final"), {rossi, other});
        // The editor gets the connection through a callback that asks the fixture for it, and
        // shares `gt` with the test, which changes the answer between actions.
        editor = std::make_unique<PenaltyEditor>(
            [this] { return db(); }, gt,
            PenaltyEditor::Prompts{[this](const QString& q) {
                                       asked << q;
                                       // Reads `yes` at the moment of the question, so a test can
                                       // refuse one removal and accept the next with the same
                                       // editor.
                                       return yes;
                                   },
                                   [this](const QString& w) { warned << w; }});
        editor->idBatt = heat;
        editor->idNome = rossi;
    }
    void TearDown() override {
        // The editor goes first, since its callbacks use the database that the base fixture owns.
        editor.reset();
        ResultsTest::TearDown();
    }
    // Appends a predefined penalty. ordProg is one more than the highest so far (1 in an empty
    // table), so the choices keep the order of insertion. The time is given in seconds and stored
    // as a fraction of a day.
    void Predef(const QString& titolo, const QString& testo, double seconds, int giri) {
        kvl::Exec(db(),
                  "INSERT INTO impena (ordProg, titolo, testo, tempo, giri) VALUES "
                  "((SELECT IFNULL(MAX(ordProg), 0) + 1 FROM impena), :ti, :te, :t, :g)",
                  {{"ti", titolo}, {"te", testo}, {"t", Days(seconds)}, {"g", giri}});
    }
    // Reads the rows straight from the database rather than from the editor's list, which leaves
    // out corrections without a note. The default range 0 to 99 spans the tipo values these tests
    // use.
    QList<CorrectionRow> Rows(int tipoDa = 0, int tipoA = 99) {
        return Corrections(db()).Penalita(heat, rossi, tipoDa, tipoA);
    }

    ScriptedGT gt;
    std::unique_ptr<PenaltyEditor> editor;
    int rossi = 0, other = 0;
    QString heat;
    // The answer given to the editor's questions; true unless a test refuses one.
    bool yes = true;
    QStringList asked, warned;
};

TEST_F(Penalties, NoteTemplatesFillNameNickAndTheValuesOfTheSecondCall) {
    // The expected units ("secondi", "minuti", "giri") depend on the language, so it is set before
    // any note is expanded.
    kvl::SetLanguage(kvl::LangItalian);
    Predef(QString(), QStringLiteral("<time2> <name>"), 10, 0);
    editor->FormShow();
    // Index 0 is the blank choice, so 1 is the first row inserted by Predef.
    editor->predef = 1;
    // The first call, with the predefined text, fills the names only.
    EXPECT_EQ(editor->ExpandNote(QString(), 0, 0, Days(10)), QStringLiteral("<time2> Rossi Mario"));
    // The inputs of the second call, which gets a text and the confirmed values. A whole number of
    // seconds below a minute, of minutes or of hours is written in words, padded to two places:
    // 300 s gives " 5 minuti" and 90000 s gives "25 ore". 90 s is no whole number of minutes and
    // becomes 00:01:30. Tag names match in either case. A tag whose value is 0, an unknown tag and
    // an unclosed one stay in the text as typed.
    struct Case {
        const char* text;
        int laps, positions;
        double seconds;
        const char* note;
    } cases[] = {
        {"<time2> <name>", 0, 0, 10, "10 secondi Rossi Mario"},
        {"<time2>", 0, 0, 90, "00:01:30"},
        {"<time2>", 0, 0, 300, " 5 minuti"},
        {"<time2>/<time>", 0, 0, 7200, " 2 ore/ 2"},
        {"<time>", 0, 0, 3725, "01:02:05"},
        {"<time2>", 0, 0, 90000, "25 ore"},
        {"<NAME>, <Nick>", 0, 0, 0, "Rossi Mario, Fulmine"},
        {"<laps2> (<laps>)", 2, 0, 0, " 2 giri (2)"},
        {"<pos2>, <pos>", 0, 3, 0, " 3 posizioni, 3"},
        {"<LAPS2> <laps2> <time2>", 0, 0, 0, "<LAPS2> <laps2> <time2>"},
        {"<foo> <time2 <name", 0, 0, 10, "<foo> <time2 <name"},
        {"line one\r\nline <pos>\r\n", 0, 4, 0, "line one\r\nline 4\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            editor->ExpandNote(QString::fromUtf8(c.text), c.laps, c.positions, Days(c.seconds)),
            QString::fromUtf8(c.note))
            << c.text;
    // With the blank choice and no text there is nothing to expand, even though laps, positions
    // and time are all given.
    editor->predef = 0;
    EXPECT_EQ(editor->ExpandNote(QString(), 1, 1, Days(1)), QString());
    EXPECT_EQ(editor->caption(), QStringLiteral("Rossi Mario"));
}

// Follows one penalty from the list to the row: the choice presets the dialog, the dialog returns
// it unchanged, and the confirmed values complete the note before the row is written.
TEST_F(Penalties, LapsAndTimeFromAPredefinedPenaltyConfirmedUnchanged) {
    kvl::SetLanguage(kvl::LangItalian);
    Predef(QStringLiteral("Taglio"), QStringLiteral("<time2> <name>"), 10, 1);
    Predef(QString(), QString(), 99, 9); // neither title nor text: not offered
    Predef(QString(), QStringLiteral("Solo testo"), 0, 0);
    data->Laps(heat, rossi, {65, 66});
    editor->FormShow();
    // An entry shows its title, or its text when it has no title. The blank entry comes first,
    // which is why the predefined ones count from 1.
    EXPECT_EQ(editor->PredefItems(),
              (QStringList{QString(), QStringLiteral("Taglio"), QStringLiteral("Solo testo")}));
    editor->predef = 1;
    EXPECT_EQ(editor->PredefHint(), QStringLiteral("<time2> <name>"));
    ASSERT_TRUE(editor->ACT_penalitaExecute());
    // The dialog opens with the name filled in but <time2> still open, because the time can still
    // be changed there. Expanding it earlier would leave a note that contradicts the confirmed
    // time.
    EXPECT_EQ(gt.presetNotes, QStringList{QStringLiteral("<time2> Rossi Mario")});
    EXPECT_NEAR(Seconds(gt.presetTempo), 10, 1e-6);
    EXPECT_EQ(gt.presetGiri, 1);
    EXPECT_TRUE(editor->changed);
    const QList<CorrectionRow> rows = Rows(kvl::lkCorrection, kvl::lkCorrection);
    ASSERT_EQ(rows.size(), 1);
    // Now the tag carries the confirmed 10 s, and the line end added by the dialog is kept.
    EXPECT_EQ(rows[0].nota, QStringLiteral("10 secondi Rossi Mario\r\n"));
    EXPECT_EQ(rows[0].giro, 1);
    EXPECT_NEAR(Seconds(rows[0].tempo), 10, 1e-6);
    EXPECT_EQ(rows[0].prog, 4); // after lap 0 and the two laps
    EXPECT_EQ(kvl::Value(db(), "SELECT usRx FROM giri WHERE idx = :i", {{"i", rows[0].idx}}), 0);
    ASSERT_EQ(editor->rows().size(), 1);
    // The row has both a lap and 10 s, but the list text shows the laps alone: a lap count takes
    // precedence over the time.
    EXPECT_EQ(editor->rows()[0].correzione, QStringLiteral("Lp: 1"));
}

TEST_F(Penalties, PointsReplaceTheOneRowRoundedAndZeroPositionsWriteNothing) {
    editor->FormShow();
    // Two entries in a row must leave one points row holding the second value, -3, and not a sum
    // of -8.
    for (float p : {-5.0F, -3.0F}) {
        gt.answer = [p](ScriptedGT& d) {
            d.punti = p;
            return CorrectionDialog::mrOk;
        };
        ASSERT_TRUE(editor->ACT_puntiExecute());
    }
    QList<CorrectionRow> points = Rows(kvl::lkPointsCorrection, kvl::lkPointsCorrection);
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points[0].giro, -3);
    // Points are typed with decimals but stored as a whole number in giro. Halves round away from
    // zero, so 2.5 gives 3 and -2.5 gives -3, while 1.4 gives 1.
    for (const auto& [typed, stored] : {std::pair{2.5F, 3}, {-2.5F, -3}, {1.4F, 1}}) {
        // The init capture copies the value into the lambda; a structured binding could not be
        // captured by its plain name before C++20.
        gt.answer = [typed = typed](ScriptedGT& d) {
            d.punti = typed;
            return CorrectionDialog::mrOk;
        };
        ASSERT_TRUE(editor->ACT_puntiExecute());
        points = Rows(kvl::lkPointsCorrection, kvl::lkPointsCorrection);
        ASSERT_EQ(points.size(), 1);
        EXPECT_EQ(points[0].giro, stored) << typed;
    }

    // The points entries above have set `changed`. Showing again resets it, so the check below
    // speaks for the position actions alone.
    editor->FormShow();
    gt.answer = [](ScriptedGT& d) {
        // OK with 0 positions has the same outcome as a cancel: the action returns false and no
        // row appears.
        d.posiz = 0;
        return CorrectionDialog::mrOk;
    };
    EXPECT_FALSE(editor->ACT_posizExecute());
    gt.answer = [](ScriptedGT& d) {
        // The 2 positions are filled in but the dialog is cancelled, so the result code must
        // decide and not the values.
        d.posiz = 2;
        return CorrectionDialog::mrCancel;
    };
    EXPECT_FALSE(editor->ACT_posizExecute());
    EXPECT_FALSE(editor->changed);
    EXPECT_TRUE(Rows(kvl::lkPositionCorrection, kvl::lkPositionCorrection).isEmpty());
    gt.answer = [](ScriptedGT& d) {
        d.posiz = 2;
        d.nota = QStringLiteral("Contatto");
        return CorrectionDialog::mrOk;
    };
    ASSERT_TRUE(editor->ACT_posizExecute());
    const QList<CorrectionRow> pos = Rows(kvl::lkPositionCorrection, kvl::lkPositionCorrection);
    ASSERT_EQ(pos.size(), 1);
    // The number of positions is stored in giro, the column that holds laps for a lap correction
    // and points for a points correction.
    EXPECT_EQ(pos[0].giro, 2);
    EXPECT_EQ(pos[0].tempo, 0);
}

TEST_F(Penalties, BestLapCorrectionTakesACountedLapAndIsRemovedAgain) {
    // Lap 2 with 65.3 s is the best counted lap and the one that must receive the penalty.
    data->Laps(heat, rossi, {66, 65.3, 67});
    // Rows the recalculation does not count as laps must not get the penalty.
    data->Row(heat, rossi, kvl::lkCorrection, 0, 60);
    // The two extra laps, 61 s marked invalid and 62 s marked noTime, are both quicker than 65.3
    // s. A search for the plain minimum would pick one of them. Their prog and giro numbers keep
    // them clear of the three real laps.
    kvl::Exec(db(),
              "INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, invalid) VALUES "
              "(90, :b, :n, 0, 4, :t, TRUE)",
              {{"b", heat}, {"n", rossi}, {"t", Days(61)}});
    kvl::Exec(db(),
              "INSERT INTO giri (prog, idBatt, idNome, tipo, giro, tempo, noTime) VALUES "
              "(91, :b, :n, 0, 5, :t, TRUE)",
              {{"b", heat}, {"n", rossi}, {"t", Days(62)}});
    editor->FormShow();
    gt.answer = [](ScriptedGT& d) {
        d.tempo = Days(2);
        return CorrectionDialog::mrOk;
    };
    ASSERT_TRUE(editor->ACT_meglioExecute());
    // Gives tempo and corrT of laps 1 to 3 in seconds, so index 1 is lap 2. The giro range leaves
    // out lap 0 and the extra laps 4 and 5.
    const auto lapTimes = [this] {
        QList<std::pair<double, double>> t;
        QSqlQuery q = kvl::Exec(db(),
                                "SELECT tempo, corrT FROM giri WHERE idBatt = :b AND idNome = :n "
                                "AND giro BETWEEN 1 AND 3 AND tipo = 0 ORDER BY giro",
                                {{"b", heat}, {"n", rossi}});
        while (q.next())
            t.append({Seconds(q.value(0).toDouble()), Seconds(q.value(1).toDouble())});
        return t;
    };
    auto t = lapTimes();
    ASSERT_EQ(t.size(), 3);
    // tempo holds the corrected time, 65.3 + 2 = 67.3 s, and corrT the amount added. Both are
    // needed, since the amount is what a removal takes off again.
    EXPECT_NEAR(t[1].first, 67.3, 1e-6);
    EXPECT_NEAR(t[1].second, 2, 1e-6);
    EXPECT_NEAR(t[0].first, 66, 1e-6);
    EXPECT_NEAR(Seconds(kvl::Value(db(), "SELECT tempo FROM giri WHERE tipo = 30").toDouble()), 60,
                1e-6);

    // The correction was confirmed without a note, so it is listed only with this option on, and
    // the list has to be filled again after the change.
    editor->vediTutte = true;
    editor->FillCorrections();
    QString corrected;
    // Finds the lap by its label, since a best lap correction sits on the lap's own row and not on
    // a row of its own.
    for (const auto& r : editor->rows())
        if (r.correzione.startsWith(QStringLiteral("Bst: ")))
            corrected = r.idx;
    ASSERT_FALSE(corrected.isEmpty());
    // A refused question must leave the correction in place.
    yes = false;
    EXPECT_FALSE(editor->ACT_rimuoviExecute(corrected));
    EXPECT_NEAR(lapTimes()[1].second, 2, 1e-6);
    yes = true;
    ASSERT_TRUE(editor->ACT_rimuoviExecute(corrected));
    t = lapTimes();
    // Removing takes the 2 s off again, 67.3 - 2 = 65.3, and clears corrT; the lap row itself
    // stays.
    EXPECT_NEAR(t[1].first, 65.3, 1e-6);
    EXPECT_EQ(t[1].second, 0);
    EXPECT_EQ(asked.size(), 2);
}

TEST_F(Penalties, BestLapWithoutALapAboveTheMinimumWarnsAndWritesNothing) {
    // Both laps, 65 and 66 s, fall below a minimum of 70 s, so neither can take the correction.
    kvl::Exec(db(), "UPDATE batt SET tMinimo = :t", {{"t", Days(70)}});
    data->Laps(heat, rossi, {65, 66});
    editor->FormShow();
    EXPECT_FALSE(editor->ACT_meglioExecute());
    EXPECT_EQ(warned.size(), 1);
    // The warning comes before the dialog: no mode was recorded, so nobody is asked for a time
    // that has no lap to go to.
    EXPECT_TRUE(gt.modes.isEmpty());
    EXPECT_FALSE(editor->changed);
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM giri WHERE corrT <> 0"), 0);
}

TEST_F(Penalties, TwoTimeCorrectionsAddUpInTheRecalculation) {
    // Both complete two laps, Rossi in 130 s and Bianchi in 132 s.
    data->Passings(heat, rossi, {0, 65, 130});
    data->Passings(heat, other, {0, 66, 132});
    // The standings are calculated once without corrections, to give the base that the later
    // values are compared with.
    Engine().RecalcHeat(heat, false);
    const Standing before = data->Get(heat, rossi);
    editor->FormShow();
    gt.answer = [](ScriptedGT& d) {
        d.giri = 1;
        d.tempo = Days(5);
        d.nota = QStringLiteral("a");
        return CorrectionDialog::mrOk;
    };
    ASSERT_TRUE(editor->ACT_penalitaExecute());
    gt.answer = [](ScriptedGT& d) {
        d.giri = 0;
        d.tempo = Days(-2);
        // The emptied note is what keeps this correction out of the editor's list below.
        d.nota.clear();
        return CorrectionDialog::mrOk;
    };
    ASSERT_TRUE(editor->ACT_penalitaExecute());
    // Without "Vedi tutte" the one without a note is not listed, but it counts.
    ASSERT_EQ(editor->rows().size(), 1);
    EXPECT_EQ(Rows(kvl::lkCorrection, kvl::lkCorrection).size(), 2);
    Engine().RecalcHeat(heat, false);
    const Standing after = data->Get(heat, rossi);
    // The corrections add up to one lap and 5 - 2 = 3 s. Rossi then has 133 s against 132 s, but
    // three laps against two, so he stays first.
    EXPECT_EQ(after.giri, before.giri + 1);
    EXPECT_NEAR(after.tempo, before.tempo + 3, 1e-3);
    EXPECT_EQ(after.posiz, 1);

    // Cancel writes nothing; a new show forgets the changes of the last one.
    editor->FormShow();
    gt.answer = [](ScriptedGT&) { return CorrectionDialog::mrCancel; };
    EXPECT_FALSE(editor->ACT_penalitaExecute());
    EXPECT_FALSE(editor->ACT_puntiExecute());
    EXPECT_FALSE(editor->changed);
    // The range also takes in points rows, so a row written by either cancelled action would raise
    // the count above the two from before.
    EXPECT_EQ(Rows(kvl::lkCorrection, kvl::lkPositionCorrection).size(), 2);
}

TEST_F(Penalties, SummaryListsTheNotedCorrectionsWithTheirSign) {
    const int a = data->Competitor("A");
    // This local heat hides the fixture's one; the test uses its own competitor and heat
    // throughout.
    const QString heat = data->Heat("Heat", {a});
    data->Row(heat, a, kvl::lkCorrection, 0, 5); // no note: left out
    // Row returns the prog of the new row, by which the note is set below.
    const int laps = data->Row(heat, a, kvl::lkCorrection, 2, 0);
    data->Laps(heat, a, {60, 62.5});
    kvl::Exec(db(), "UPDATE giri SET nota = 'cut' WHERE prog = :p", {{"p", laps}});
    // A lap correction needs both a nonzero corrT and a note to appear here; this one takes 2 s
    // off lap 1.
    kvl::Exec(db(),
              "UPDATE giri SET corrT = :c, nota = 'refund' WHERE tipo = 0 AND giro = 1 "
              "AND idBatt = :b",
              {{"c", Days(-2)}, {"b", heat}});
    EXPECT_EQ(PenaltySummary(db(), heat, a), "Laps: 2\r\nBest: -02.000\r\n");
    // An id without rows in this heat gives an empty text, not an error.
    EXPECT_EQ(PenaltySummary(db(), heat, a + 1), "");
}

TEST(CorrectionLabels, EachRowInTheWordsOfItsListWithItsSign) {
    // Builds a row from times in seconds; the fields not set here play no part in the label.
    const auto row = [](int tipo, int giro, double tempo, double corrT) {
        CorrectionRow r;
        r.tipo = tipo;
        r.giro = giro;
        r.tempo = Days(tempo);
        r.corrT = Days(corrT);
        return r;
    };
    // The same row is worded for two places, with short labels in the list and longer ones in the
    // summary. A lap (tipo 0) shows corrT and not its time, so 67.3 s with 2 s added reads
    // "02.000". A row of tipo 30 shows its laps if it has some, otherwise its time, and nothing
    // when both are 0.
    struct Case {
        CorrectionRow row;
        const char* list;
        const char* summary;
    } cases[] = {
        {row(0, 3, 67.3, 2), "Bst: 02.000", "Best: 02.000"},
        {row(0, 3, 63.3, -2), "Bst: -02.000", "Best: -02.000"},
        {row(31, -5, 0, 0), "Pt: -5", "Pts: -5"},
        {row(32, 2, 0, 0), "Pos: +2", "Pos: +2"},
        {row(32, -1, 0, 0), "Pos: -1", "Pos: -1"},
        {row(30, 1, 5, 0), "Lp: 1", "Laps: 1"},
        {row(30, 0, 5, 0), "Time: 05.000", "Time: 05.000"},
        {row(30, 0, -2, 0), "Time: -02.000", "Time: -02.000"},
        {row(30, 0, 0, 0), "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CorrectionText(c.row, CorrectionListLabels()), QString::fromUtf8(c.list));
        EXPECT_EQ(CorrectionText(c.row, PenaltySummaryLabels()), QString::fromUtf8(c.summary));
    }
}

TEST(ResultChangeFields, TimesLapsAndHiddenFieldsRoundTrip) {
    ResultChange r;
    // 3723456 ms is 3600000 + 120000 + 3000 + 456, that is 1 h, 2 min, 3 s and 456 ms.
    r.tempo = kvl::MsToDays(3723456);
    r.giri = 12;
    ResultChange::Fields f = r.FormShow();
    EXPECT_EQ((std::array{f.hh, f.mm, f.ss, f.ms}), (std::array{1, 2, 3, 456}));
    // The focus starts on the laps when there are some, and on the hours when the laps are 0, as
    // in the next step.
    EXPECT_EQ(f.focus, ResultChange::Fields::fcGiri);
    r.BUT_salvaClick(f);
    // Compared in whole milliseconds, because the time is kept as a floating point fraction of a
    // day.
    EXPECT_EQ(kvl::DaysToMs(r.tempo), 3723456);

    // A time longer than a day must not wrap: the hours field shows 25, not 1.
    r.tempo = kvl::MsToDays(25 * 3600000LL);
    r.giri = 0;
    f = r.FormShow();
    EXPECT_EQ(f.hh, 25);
    EXPECT_EQ(f.focus, ResultChange::Fields::fcHours);
    f.giri = 3; // only the laps changed: the time stays 25 h
    r.BUT_salvaClick(f);
    EXPECT_EQ(kvl::DaysToMs(r.tempo), 25 * 3600000LL);

    // A negative value hides its field. Saving then stores 0 for it, so the -1 does not come back
    // to the caller as a result.
    r.giri = -1;
    r.tempo = -1.0;
    f = r.FormShow();
    EXPECT_FALSE(f.giriVisible);
    EXPECT_FALSE(f.tempoVisible);
    EXPECT_EQ(f.focus, ResultChange::Fields::fcDefault);
    r.BUT_salvaClick(f);
    EXPECT_EQ(r.giri, 0);
    EXPECT_EQ(r.tempo, 0);
}

} // namespace
