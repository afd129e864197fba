// The operator's desk of the post without its widgets: the heats tree and race control, the
// passings grid, the passing commands, the passing editor, the settings dialog, the exchange
// files and the quick race number, on the post's real database.

#include "PostoTestKit.h"

#include "Posto/data/ImpostaLogic.h"
#include "Posto/data/MainLogic.h"
#include "Posto/data/PassingCommands.h"
#include "Posto/data/PostExchange.h"

#include "Common/db/Backup.h"
#include "Common/db/Script.h"
#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/station/StationProtocol.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kvlposto;
using namespace kvlposto::test;

namespace {

// Runs the desk's logic on a database opened by the fixture, with recorded prompts, a scripted
// editor and a decoder made by a factory in place of the real ones. A typical test inserts rows by
// SQL, refreshes the passings model, runs a command by row number and reads the columns back from
// the database. Commands address rows by their position in the model, so a direct change to the
// table needs a Refresh before the next command relies on it. The answers set on the prompts and
// the editor stay in force from one call to the next inside a test, until they are replaced or
// reset.
const QChar kSep = QLatin1Char(':');

// Answers of the passing editor, as a dialog would give them.
class FakeEditor : public PassingEditor {
public:
    bool ShowNote(const QString& c, const QString& h) override { return show("note", c, h); }
    bool ShowAdd(const QString& c, const QString& h) override { return show("add", c, h); }
    bool ShowAssign(const QString& c, const QString& h) override { return show("assign", c, h); }
    // The command fills timeValue before it opens the editor. It is formatted here, ahead of
    // show(), because show() may overwrite it with the scripted time and the text the operator
    // would have seen would be lost.
    bool ShowEdit(const QString& c, const QString& h) override {
        shownTime = PassingEditorLogic::FormatTime(timeValue, kSep);
        return show("edit", c, h);
    }
    // Notes the mode and the header even when the answer is a refusal. With ok false no field is
    // touched. With ok true just the optionals that hold a value are copied, so an unset one acts
    // like pressing OK without editing that field.
    bool show(const char* mode, const QString&, const QString& header) {
        modes << QString::fromLatin1(mode);
        headers << header;
        if (!ok)
            return false;
        if (nextTime)
            timeValue = *nextTime;
        if (nextCompetitor)
            competitorId = *nextCompetitor;
        if (nextNote)
            noteText = *nextNote;
        return true;
    }
    bool ok = true;
    // A fraction of a day, as timeValue is, not seconds; the tests fill it through seconds(). It
    // is not used up by a call, so a test that wants an unedited OK later must reset it.
    std::optional<double> nextTime;
    std::optional<int> nextCompetitor;
    std::optional<QString> nextNote;
    QStringList modes, headers;
    // Written by ShowEdit alone, so it still holds the text of the last edit after a note or an
    // assignment.
    QString shownTime;
};

// Times in the editor are fractions of a day: 2 s becomes 2 / 86400, about 0.0000231. The sign is
// kept, so a negative correction passes through unchanged.
double seconds(double s) {
    return s / 86400.0;
}

class Desk : public ::testing::Test {
protected:
    // Runs before each test, so rows, settings and prompts left by one test object are not carried
    // in its members to the next. The keyring is switched off first, before the data module starts
    // and before a test stores a key.
    void SetUp() override {
        kvl::SecretStore::SetKeyringEnabled(false);
        dataB = StartDataB();
        logic = std::make_unique<MainLogic>(*dataB, prompts, MainLogic::Options{0, {}});
        // The factory has to be in place before StartDecoders. Ownership of the decoder goes to
        // the caller; fake keeps a bare pointer for steering it and is valid just as long as that
        // decoder lives. If several are made, fake points to the last.
        logic->decoders().SetFactory(
            [this](const kvl::decoders::DecoderArgs& a, kvl::MessagePort*) {
                auto d = std::make_unique<FakeDecoder>(a.decoderType);
                fake = d.get();
                return d;
            });
        // Built after logic because it is given the race and the passings model that logic owns.
        commands =
            std::make_unique<PassingCommands>(*dataB, logic->gara(), model(), prompts, editor);
        // Three cases used throughout: 12 has one transponder, 7 has two, and 20 has a blank race
        // number and no transponder. Numbers are padded on the left to four characters, which is
        // why lookups must match "7" with "   7".
        AddCompetitor(*dataB, 12, "  12", "Mario", "Rossi", {4711});
        AddCompetitor(*dataB, 7, "   7", "Anna", "Neri", {4800, 4801});
        AddCompetitor(*dataB, 20, "   ", "Luca", "Blu", {});
    }
    PassingsModel& model() { return logic->passings(); }
    // The port goes into the settings before StartDecoders, which reads them. Until a test calls
    // this, fake is null and loading a heat through the tree is refused.
    void startDecoder() {
        kvl::Registry(TDataB::Key()).writeInteger("porta1", 1);
        logic->decoders().StartDecoders();
    }
    // The start is the same for each heat made here. The end is left null unless given, which is
    // how a heat not yet finished is told apart in the tree.
    void heat(const QString& id, int tipoG, int settore, const QString& descriz,
              const QVariant& oraFine = {}) {
        kvl::Exec(dataB->database(),
                  "INSERT INTO batt (idBatt, descriz, tipoG, settore, orario, oraFine) VALUES "
                  "(:i, :d, :t, :s, :o, :f)",
                  {{"i", id},
                   {"d", descriz},
                   {"t", tipoG},
                   {"s", settore},
                   {"o", "2026-05-01T10:15:00.000"},
                   {"f", oraFine}});
    }
    // A row of the loaded heat; its idx.
    QString passing(int prog, int idNome, int transp, qint64 usRx, int giro = 0,
                    bool invalid = false, bool manu = false) {
        // The key comes from the progressive number: 1 gives {P001}, 12 gives {P012}. Two rows
        // made with the same prog in one test would therefore share their idx.
        const QString idx = QStringLiteral("{P%1}").arg(prog, 3, 10, QLatin1Char('0'));
        // toSend starts FALSE, so a flag found TRUE later was set by the code under test or by an
        // explicit UPDATE, not by this insert.
        kvl::Exec(dataB->database(),
                  "INSERT INTO posto (idx, prog, idBatt, idNome, transp, usRx, giro, invalid, "
                  "manu, toSend) VALUES (:x, :p, :b, :n, :t, :u, :g, :i, :m, FALSE)",
                  {{"x", idx},
                   {"p", prog},
                   {"b", kHeat},
                   {"n", idNome},
                   {"t", transp},
                   {"u", usRx},
                   {"g", giro},
                   {"i", invalid},
                   {"m", manu}});
        return idx;
    }
    // Makes kHeat the loaded heat, the one passing() writes its rows to, and turns the filter off
    // so that invalid and photocell rows keep their place in the row count. Rows inserted
    // afterwards need a Refresh to appear.
    void loadHeat() {
        LoadHeat(logic->gara(), 0);
        logic->SetPassingsFilter(false);
        model().ReloadCompetitors();
    }
    // A column name cannot be a bound parameter, so it is pasted into the statement and must be a
    // literal from the test; the idx is bound as usual.
    QVariant col(const QString& idx, const char* column) {
        return kvl::Value(
            dataB->database(),
            QStringLiteral("SELECT %1 FROM posto WHERE idx = :x").arg(QString::fromLatin1(column)),
            {{"x", idx}});
    }
    // Gives the numbering and the flags in one string: "1:0 2:1" means passing 1 is not to be sent
    // and passing 2 is. The inner select sets the order in which the rows are joined.
    QString progs() {
        return kvl::Value(dataB->database(),
                          "SELECT group_concat(prog || ':' || toSend, ' ') FROM (SELECT prog, "
                          "toSend FROM posto ORDER BY prog)")
            .toString();
    }
    // Called between two commands so that the next check sees the marks of the second command
    // alone. It writes the table directly, so the model still holds the old flags until a Refresh.
    void noneToSend() { kvl::Exec(dataB->database(), "UPDATE posto SET toSend = FALSE"); }

    // Members are destroyed from the last to the first: commands goes before logic, logic before
    // dataB, and the prompts and the editor, which commands was given, go last. Keep this order
    // when adding a member.
    RecordingPrompts prompts;
    FakeEditor editor;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<MainLogic> logic;
    std::unique_ptr<PassingCommands> commands;
    FakeDecoder* fake = nullptr;
};

} // namespace

TEST_F(Desk, TheHeatsTreeShowsTheStageRacesOfThePostsSector) {
    // A heat of sector 0 belongs to every post, so {A} is listed here on a post of sector 2. {C}
    // is left out for its sector and {D} for its type, although its sector matches.
    dataB->settore = 2;
    heat("{A}", kvl::htStageRace, 0, "every post", "2026-05-01T11:20:30.000");
    heat("{B}", kvl::htStageRace, 2, "own sector");
    heat("{C}", kvl::htStageRace, 3, "other sector");
    heat("{D}", 3, 2, "type 3");
    heat("{E}", kvl::htStageRace, 2, "result");
    // Two links to {A} give its driver count of 2; {B} has none, which is the case of the blank
    // text below.
    kvl::Exec(dataB->database(), "INSERT INTO linkBatt (idBatt, idNome) VALUES ('{A}', 12), "
                                 "('{A}', 7)");
    const QList<HeatNode> nodes = logic->LoadHeatTree();
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0].descriz, "every post");
    // The start is cut to hours and minutes, while the end keeps its seconds.
    EXPECT_EQ(nodes[0].orario, "10:15");
    EXPECT_EQ(nodes[0].oraFine, "<FONT color=\"clRed\">11:20:30</FONT>");
    EXPECT_EQ(nodes[0].piloti, "<FONT color=\"clYellow\">2</FONT>");
    EXPECT_EQ(nodes[0].id, "{A}");
    EXPECT_EQ(nodes[1].descriz, "own sector");
    EXPECT_EQ(nodes[1].settore, "2");
    EXPECT_TRUE(nodes[1].piloti.isEmpty()); // no drivers: empty, not 0
    EXPECT_TRUE(nodes[1].oraFine.isEmpty());
}

// 3723000 ms is 1 h, 2 min and 3 s. Hours go past 24 without wrapping, so 360000000 ms shows 100.
// When the race is not running the text is all zeros whatever the milliseconds say, and the
// separator is the caller's.
TEST_F(Desk, TheRaceClock) {
    const struct {
        bool running;
        quint32 ms;
        QChar sep;
        const char* text;
    } cases[] = {
        {false, 3723000, kSep, "00:00:00"},       {true, 3723000, kSep, "01:02:03"},
        {true, 360000000, kSep, "100:00:00"},     {true, 3723000, QLatin1Char('.'), "01.02.03"},
        {false, 0, QLatin1Char('.'), "00.00.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainLogic::ClockText(c.running, c.ms, c.sep), c.text) << c.ms;
}

// Walks one heat through its states in order: refused, loaded and waiting, running, stopped. Each
// step depends on the one before, so the checks cannot be reordered.
TEST_F(Desk, LoadingGreenAndStop) {
    heat("{A}", kvl::htStageRace, 0, "Stage 1");
    const HeatNode node{"", "", "0", "", "Stage 1", "{A}"};
    // Without decoder 1: refused before any question.
    EXPECT_FALSE(logic->LoadHeatNode(node));
    EXPECT_EQ(prompts.shown.last(), "error: " + qtTrId("posto.errSer"));
    startDecoder();
    ASSERT_TRUE(fake);
    // A decoder that exists but is not ready blocks the load just as a missing one does.
    fake->SetReady(false);
    EXPECT_FALSE(logic->LoadHeatNode(node));
    fake->SetReady(true);
    prompts.shown.clear();
    // No id: nothing, no question.
    EXPECT_FALSE(logic->LoadHeatNode(HeatNode{}));
    EXPECT_TRUE(prompts.shown.isEmpty());
    // No: nothing loaded.
    EXPECT_FALSE(logic->LoadHeatNode(node));
    EXPECT_TRUE(prompts.shown.last().startsWith("confirm: \"Stage 1\"\n"));
    EXPECT_TRUE(logic->gara().gara.heatId.isEmpty());

    prompts.yes = true;
    ASSERT_TRUE(logic->LoadHeatNode(node));
    // A reference, not a copy: the checks after green and stop read the live state through it.
    const type_gara& g = logic->gara().gara;
    EXPECT_EQ(g.heatId, "{A}");
    // Loading does not start anything. The heat waits, the clock stays at zero and the green
    // button becomes available; running changes with the green alone.
    EXPECT_TRUE(g.waiting);
    EXPECT_FALSE(g.running);
    EXPECT_EQ(g.greenState, -1);
    EXPECT_TRUE(logic->bVerdeEnabled());
    EXPECT_EQ(logic->LAB_batt, "Stage 1");
    EXPECT_EQ(model().heatId(), "{A}");
    EXPECT_EQ(logic->TIM_garaTimer(), "00:00:00");

    logic->ACT_bVerdeExecute();
    EXPECT_TRUE(g.running);
    EXPECT_FALSE(logic->bVerdeEnabled());
    // While running: no load, no close.
    prompts.shown.clear();
    // The answer is still Yes here, so it is the running race that refuses, with a warning and no
    // question.
    EXPECT_FALSE(logic->LoadHeatNode(node));
    EXPECT_EQ(prompts.shown, QStringList{"warning: " + qtTrId("posto.main.IDS01")});
    EXPECT_FALSE(logic->FormCloseQuery());
    EXPECT_EQ(prompts.shown.last(), "warning: " + qtTrId("posto.main.IDS10"));

    // Stop ends both running and waiting but keeps the heat id, so the passings stay on view. The
    // green is not offered again for the stopped heat.
    logic->ACT_stopExecute();
    EXPECT_FALSE(g.running);
    EXPECT_FALSE(g.waiting);
    EXPECT_EQ(g.heatId, "{A}");
    EXPECT_FALSE(logic->bVerdeEnabled());
    EXPECT_EQ(logic->TIM_garaTimer(), "00:00:00");
    prompts.yes = false;
    EXPECT_FALSE(logic->FormCloseQuery()); // asked, No
}

// Model rows follow prog here, so row 0 is passing 1. The rows are chosen so that each one brings
// out different special texts, and all are read after a single Refresh.
TEST_F(Desk, TheCellTexts) {
    loadHeat();
    passing(1, 0, 4711, 0);             // hits 0 below
    passing(2, 12, 1, 3723456000);      // FC1
    passing(3, 7, 3, 1000000, 4, true); // invalid lap
    passing(4, 20, 5000, 0, 2);         // blank race number
    passing(5, 99, 2, 0);               // unknown competitor
    // Zero hits and a strength of -1 stand for no measurement and are shown as blank cells, not as
    // numbers.
    kvl::Exec(dataB->database(),
              "UPDATE posto SET hits = 0, strength = -1, batLow = TRUE WHERE prog = 1");
    kvl::Exec(dataB->database(), "UPDATE posto SET hits = 3, strength = 80 WHERE prog = 2");
    model().Refresh();
    ASSERT_EQ(model().rowCount(), 5);
    using M = PassingsModel;
    // Transponders 1 and 2 are photocells and read FC1 and FC2, while 3 is shown as a plain
    // number. 3723456000 microseconds read 01:02:03.456, and a time of 0 is blank. The lap 4 of
    // the invalid row is hidden. A competitor with a blank number loses the brackets, and id 99,
    // which matches nobody, is shown as it is.
    const struct {
        int row, column;
        const char* text;
    } cases[] = {
        {0, M::ColHits, ""},
        {0, M::ColStrength, ""},
        {0, M::ColBatLow, "Low"},
        {0, M::ColIdNome, ""},
        {0, M::ColUsRx, ""},
        {0, M::ColTransp, "4711"},
        {1, M::ColTransp, "FC1"},
        {1, M::ColHits, "3"},
        {1, M::ColStrength, "80"},
        {1, M::ColIdNome, "[  12] Mario Rossi"},
        {1, M::ColUsRx, "01:02:03.456"},
        {2, M::ColTransp, "3"},
        {2, M::ColGiro, ""},
        {3, M::ColGiro, "2"},
        {3, M::ColIdNome, "Luca Blu"},
        {4, M::ColIdNome, "99"},
        {4, M::ColTransp, "FC2"},
        {1, M::ColBatLow, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model().CellText(c.row, c.column), c.text) << c.row << "/" << c.column;

    // Colours: an invalid row is grey but its battery cell; a low battery is red and bold.
    const auto role = [&](int r, int c, int role) {
        return model().data(model().index(r, c), role);
    };
    EXPECT_EQ(role(2, M::ColTransp, M::TextColorRole).toInt(), M::kGrey);
    EXPECT_FALSE(role(2, M::ColBatLow, M::TextColorRole).isValid());
    EXPECT_EQ(role(0, M::ColBatLow, M::TextColorRole).toInt(), M::kRed);
    // The style is a set of bits, so the check masks the one it wants and lets others be set too.
    EXPECT_EQ(role(0, M::ColBatLow, M::FontStyleRole).toInt() & 1, 1);
    EXPECT_EQ(role(2, M::ColNota, M::FontStyleRole).toInt() & 8, 8);
    // The unsent time is marked while there is a station.
    kvl::Exec(dataB->database(), "UPDATE posto SET toSend = TRUE WHERE prog = 2");
    model().Refresh();
    EXPECT_EQ(role(1, M::ColUsRx, M::BackgroundRole).toInt(), M::kNotSent);
    EXPECT_FALSE(role(0, M::ColUsRx, M::BackgroundRole).isValid());
    // The row still has toSend TRUE; the mark goes because of the address alone.
    model().SetStationAddress("");
    EXPECT_FALSE(role(1, M::ColUsRx, M::BackgroundRole).isValid());
}

// Times are microseconds from 1 January 1970: 60000000 is one minute past midnight of that day.
TEST_F(Desk, HintsFilterFreezeCountAndMenu) {
    loadHeat();
    passing(1, 12, 4711, 60000000);
    passing(2, 12, 4711, 125432000, 1, false, true);
    passing(3, 0, 1, 130000000, 0, true);
    model().Refresh();
    EXPECT_EQ(model().CellHint(0, PassingsModel::ColUsRx, {0}), "01/01/1970 00:01:00.000");
    // With exactly two rows selected the hint adds their distance: 125.432 s less 60 s is 65.432
    // s, shown as 1:05.432. It has no sign, so the order of selection does not matter, and the
    // date is that of the row pointed at.
    EXPECT_EQ(model().CellHint(0, PassingsModel::ColUsRx, {0, 1}),
              "01/01/1970 00:01:00.000\nDiff: 1:05.432");
    EXPECT_EQ(model().CellHint(1, PassingsModel::ColUsRx, {1, 0}),
              "01/01/1970 00:02:05.432\nDiff: 1:05.432");
    EXPECT_FALSE(model().CellHint(0, PassingsModel::ColUsRx, {0, 1, 2}).contains("Diff"));
    EXPECT_TRUE(model().CellHint(0, PassingsModel::ColNota, {0, 1}).isEmpty());

    EXPECT_EQ(model().TotalText(), "Tot.: 3");
    // An upload changes the rows in place: the operator's selection survives it.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    kvl::Exec(dataB->database(), "UPDATE posto SET toSend = TRUE");
    logic->Dispatch({WM_COPY_PROGRESS, 3, 0, {}});
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(model().data(model().index(0, PassingsModel::ColUsRx), PassingsModel::BackgroundRole),
              PassingsModel::kNotSent);
    logic->SetPassingsFilter(true);
    EXPECT_EQ(model().rowCount(), 2);
    logic->SetPassingsFilter(false);
    EXPECT_EQ(model().rowCount(), 3);

    // Frozen: a new passing does not move the view until it thaws.
    model().SetFrozen(true);
    // The passing is stored at once even though the view is frozen. Thawing brings it in without
    // another TakeNewRows; when not frozen, TakeNewRows is what adds the row.
    logic->gara().ProcessPassing(Passing(4800, 200000000), false);
    model().TakeNewRows();
    EXPECT_EQ(model().rowCount(), 3);
    model().SetFrozen(false);
    EXPECT_EQ(model().rowCount(), 4);
    logic->gara().ProcessPassing(Passing(4800, 300000000), false);
    model().TakeNewRows();
    EXPECT_EQ(model().rowCount(), 5);

    // Row 0 is a transponder passing, row 1 a manual one and row 2 a photocell. Deleting needs a
    // manual row, the photocell command needs a photocell, and the other single-row commands need
    // exactly one row. Invalidating also takes several. With no heat loaded everything is off.
    const struct {
        bool loaded;
        QList<int> rows;
        bool assDiss, delMan, single, inValid;
    } menus[] = {
        {true, {0}, false, false, true, true},     {true, {1}, false, true, true, true},
        {true, {2}, true, false, true, true}, // photocell
        {true, {0, 1}, false, false, false, true}, {false, {2}, false, false, false, false},
    };
    for (const auto& m : menus) {
        const PassingMenu e = model().MenuEnabling(m.loaded, m.rows);
        EXPECT_EQ(e.assDissFC, m.assDiss) << m.rows.size();
        EXPECT_EQ(e.delMan, m.delMan);
        EXPECT_EQ(e.addLap && e.assegna && e.sgancia && e.nota && e.modPasso, m.single);
        EXPECT_EQ(e.inValid, m.inValid);
    }

    // A full wheel step is 120. With Alt held, a negative step enlarges by one and a positive one
    // reduces, within 6 to 26. A partial step such as -50 changes nothing, nor does a step without
    // Alt.
    const struct {
        int size, delta;
        bool alt;
        int out;
    } zoom[] = {{10, -120, true, 11}, {26, -120, true, 26},  {10, 120, true, 9},
                {6, 120, true, 6},    {10, -120, false, 10}, {10, -50, true, 10}};
    for (const auto& z : zoom)
        EXPECT_EQ(PassingsModel::Zoom(z.size, z.delta, z.alt), z.out);
}

TEST_F(Desk, InvalidateFlipsEachSelectedRow) {
    loadHeat();
    passing(1, 12, 4711, 1000, 1);
    const QString b = passing(2, 12, 4711, 2000, 2, true);
    passing(3, 12, 4711, 3000, 3);
    model().Refresh();
    prompts.yes = false;
    // On No the middle row must keep its invalid flag; it is the one that a command setting all
    // rows alike would not change, so the Yes case below checks the others.
    commands->ACT_inValidExecute({0, 1, 2});
    EXPECT_TRUE(col(b, "invalid").toBool());
    prompts.yes = true;
    EXPECT_TRUE(commands->ACT_inValidExecute({0, 1, 2}).refresh);
    // Each pair is invalid, then toSend. The rows started as 0, 1, 0 and end as 1, 0, 1: every row
    // flips its own flag instead of taking a common value, and all three are marked to be sent.
    EXPECT_EQ(kvl::Value(dataB->database(),
                         "SELECT group_concat(invalid || toSend, ' ') FROM (SELECT invalid, "
                         "toSend FROM posto ORDER BY prog)")
                  .toString(),
              "11 01 11");
}

TEST_F(Desk, DeleteAndInsertRenumberAndMarkForTheStation) {
    loadHeat();
    QStringList ids;
    // Passing p is received at p seconds on lap p. Number 5 is the single manual row: it sits at
    // model row 4 and its key is ids[4].
    for (int p = 1; p <= 8; ++p)
        ids << passing(p, 12, 4711, p * 1000000, p, false, p == 5);
    model().Refresh();
    // Only a manual row, and only after a Yes.
    prompts.yes = true;
    // Row 3 is passing 4, which came from a transponder, so the Yes already set makes no
    // difference.
    EXPECT_FALSE(commands->ACT_delManExecute({3}).refresh);
    prompts.yes = false;
    EXPECT_FALSE(commands->ACT_delManExecute({4}).refresh);
    EXPECT_EQ(progs(), "1:0 2:0 3:0 4:0 5:0 6:0 7:0 8:0");
    prompts.yes = true;
    // Deleting 5 moves 6, 7 and 8 down by one. The row to keep in view is the one that takes the
    // freed place, the former 6. Just the three moved rows are marked, since 1 to 4 have not
    // changed.
    const CommandResult r = commands->ACT_delManExecute({4});
    EXPECT_EQ(r.keepIdx, ids[5]);
    EXPECT_EQ(progs(), "1:0 2:0 3:0 4:0 5:1 6:1 7:1");
    EXPECT_EQ(col(ids[5], "prog").toInt(), 5);
    // The deleted key is kept in its own table because the row that could carry a flag is gone.
    // Three moved rows and this deletion make the 4 pending items counted next.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT group_concat(idx) FROM postoDel").toString(),
              ids[4]);
    EXPECT_EQ(dataB->PendingCount(), 4);

    // Insert before the first passing goes after it; the moved rows are to be sent.
    noneToSend();
    model().Refresh();
    // Scripted as -2.5 s and left in force for both inserts. The new passing lands 2.5 s away from
    // the chosen one, on the side where it is inserted.
    editor.nextTime = seconds(-2.5);
    editor.nextCompetitor = 7;
    // The first passing is at 1 s, so the new one gets 3.5 s and number 2, and the old 2 to 7
    // become 3 to 8. Of the competitor's two transponders 4800 is taken, and the lap is 1 because
    // he has no other passing in the heat.
    const CommandResult ins = commands->ACT_addLapExecute({0});
    ASSERT_FALSE(ins.keepIdx.isEmpty());
    EXPECT_EQ(col(ins.keepIdx, "prog").toInt(), 2);
    EXPECT_EQ(col(ins.keepIdx, "usRx").toLongLong(), 1000000 + 2500000);
    EXPECT_EQ(col(ins.keepIdx, "transp").toInt(), 4800);
    EXPECT_EQ(col(ins.keepIdx, "giro").toInt(), 1);
    EXPECT_TRUE(col(ins.keepIdx, "manu").toBool());
    EXPECT_EQ(progs(), "1:0 2:1 3:1 4:1 5:1 6:1 7:1 8:1");
    // Before a later one it goes before; a competitor without transponders gives 0.
    model().Refresh();
    editor.nextCompetitor = 20;
    // After the first insert, row 3 is number 4, received at 3 s. The new passing takes number 4
    // and the time 3 - 2.5 = 0.5 s, pushing the chosen one to 5.
    const CommandResult before = commands->ACT_addLapExecute({3});
    EXPECT_EQ(col(before.keepIdx, "prog").toInt(), 4);
    EXPECT_EQ(col(before.keepIdx, "usRx").toLongLong(), 3000000 - 2500000);
    EXPECT_EQ(col(before.keepIdx, "transp").toInt(), 0);
    // After a passing without a time nothing is inserted.
    kvl::Exec(dataB->database(), "UPDATE posto SET usRx = 0 WHERE prog = 1");
    model().Refresh();
    EXPECT_TRUE(commands->ACT_addLapExecute({0}).keepIdx.isEmpty());
    // Eight passings, less one deleted, plus two inserted, make nine; the refused insert added
    // none.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM posto").toInt(), 9);
}

TEST_F(Desk, TimeCorrectionKeepsItsSign) {
    loadHeat();
    const QString idx = passing(1, 12, 4711, 100000000);
    // The stored time already includes the correction: 100 s received plus 1.5 s gives 101.5 s.
    // The two columns must always move together, or the received time could not be worked back.
    kvl::Exec(dataB->database(),
              "UPDATE posto SET corrT = 1500000, usRx = usRx + 1500000, nota = 'x'");
    model().Refresh();
    // The editor holds the whole correction, not an addition to it. The old one is taken off
    // before the new one goes on: 101.5 - 1.5 + 2 = 102 s.
    editor.nextTime = seconds(2);
    editor.nextNote = "checked";
    commands->ACT_modPassoExecute({0});
    EXPECT_EQ(editor.shownTime, "00:00:01.500");
    EXPECT_EQ(editor.headers.last(), "[  12] Mario Rossi");
    EXPECT_EQ(col(idx, "usRx").toLongLong(), 102000000);
    EXPECT_EQ(col(idx, "corrT").toLongLong(), 2000000);
    EXPECT_EQ(col(idx, "nota").toString(), "checked");
    EXPECT_TRUE(col(idx, "toSend").toBool());
    model().Refresh();
    // From 102 s with a correction of 2 s, a correction of -2 s gives 102 - 2 - 2 = 98 s.
    editor.nextTime = seconds(-2);
    commands->ACT_modPassoExecute({0});
    EXPECT_EQ(col(idx, "usRx").toLongLong(), 98000000);
    EXPECT_EQ(col(idx, "corrT").toLongLong(), -2000000);
    model().Refresh();
    // With no scripted time the editor returns what it was shown. The text must carry the minus
    // sign, or an unedited OK would turn the correction round.
    editor.nextTime.reset();
    commands->ACT_modPassoExecute({0});
    EXPECT_EQ(editor.shownTime, "-00:00:02.000");
    EXPECT_EQ(col(idx, "usRx").toLongLong(), 98000000); // unchanged on an unedited OK
}

TEST_F(Desk, PhotocellsAssignedAndTakenAwayRenumberByTime) {
    loadHeat();
    // The photocells are stored out of time order on purpose: 9 s, 7 s and 3 s for numbers 2, 3
    // and 4. Numbering by prog or by order of assignment would give a different result from
    // numbering by time.
    const QString t1 = passing(1, 12, 4711, 5000000, 1);
    const QString f1 = passing(2, 0, 1, 9000000, 0, true);
    const QString f2 = passing(3, 0, 2, 7000000, 0, true);
    const QString f3 = passing(4, 0, 1, 3000000, 0, true);
    model().Refresh();
    editor.nextCompetitor = 12;
    // The model is not refreshed between the calls; the row numbers still hold because an
    // assignment neither adds nor moves a row.
    for (int row : {1, 2, 3})
        commands->ACT_assDissFCExecute({row});
    EXPECT_EQ(editor.modes, QStringList({"assign", "assign", "assign"}));
    // By time the order is 3 s, 7 s, 9 s, so the last one assigned gets lap 1. An assignment also
    // clears the invalid flag that a photocell without a competitor carries.
    EXPECT_EQ(col(f3, "giro").toInt(), 1);
    EXPECT_EQ(col(f2, "giro").toInt(), 2);
    EXPECT_EQ(col(f1, "giro").toInt(), 3);
    EXPECT_EQ(col(t1, "giro").toInt(), 1); // his transponder's passing is not renumbered
    EXPECT_FALSE(col(f1, "invalid").toBool());

    // Taking one away: asked first, then the others from 1, and the row goes to the station.
    noneToSend();
    model().Refresh();
    prompts.yes = true;
    // The same command works both ways: on a photocell that has a competitor it asks and takes him
    // away. The row goes back to no competitor, lap 0 and invalid, and the remaining two close up
    // from 2 and 3 to 1 and 2.
    commands->ACT_assDissFCExecute({3});
    EXPECT_TRUE(prompts.shown.last().endsWith("[  12] Mario Rossi"));
    EXPECT_TRUE(prompts.shown.last().startsWith("confirm: Prog: 4\n"));
    EXPECT_EQ(col(f3, "idNome").toInt(), 0);
    EXPECT_EQ(col(f3, "giro").toInt(), 0);
    EXPECT_TRUE(col(f3, "invalid").toBool());
    EXPECT_TRUE(col(f3, "toSend").toBool());
    EXPECT_EQ(col(f2, "giro").toInt(), 1);
    EXPECT_EQ(col(f1, "giro").toInt(), 2);
    // A transponder passing of a competitor is not a photocell: nothing.
    model().Refresh();
    prompts.shown.clear();
    commands->ACT_assDissFCExecute({0});
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(Desk, AssignDissociateAndNote) {
    loadHeat();
    // Two passings of one unassigned transponder, to show that the commands act on the transponder
    // and not just on the selected row.
    const QString a = passing(1, 0, 5000, 1000000);
    const QString b = passing(2, 0, 5000, 2000000);
    passing(3, 0, 1, 3000000);
    model().Refresh();
    // A photocell row cannot take a transponder's competitor.
    commands->ACT_assegnaDBGExecute({2});
    EXPECT_EQ(prompts.shown.last(), "warning: " + qtTrId("posto.main.IDS02"));
    editor.nextCompetitor = 7;
    // Row 0 is selected, yet the other passing of transponder 5000 is checked: it gets the
    // competitor, the manual flag and the mark for the station as well.
    EXPECT_TRUE(commands->ACT_assegnaDBGExecute({0}).refresh);
    EXPECT_EQ(col(b, "idNome").toInt(), 7);
    EXPECT_TRUE(col(b, "manu").toBool());
    EXPECT_TRUE(col(b, "toSend").toBool());
    noneToSend();
    model().Refresh();
    prompts.yes = true;
    // The reverse, started from row 1 and checked on the first passing. The question names the
    // transponder and the number of the row that was selected.
    commands->ACT_sganciaExecute({1});
    EXPECT_TRUE(prompts.shown.last().startsWith("confirm: Transp.: 5000\nProg.: 2\n"));
    EXPECT_EQ(col(a, "idNome").toInt(), 0);
    EXPECT_TRUE(col(a, "toSend").toBool());

    noneToSend();
    model().Refresh();
    editor.nextNote = "penalty";
    // Takes one row number where the other commands take a list. The row stays current afterwards,
    // so the grid does not jump.
    const CommandResult n = commands->ACT_notaExecute(1);
    EXPECT_EQ(n.keepIdx, b);
    EXPECT_EQ(editor.headers.last(), "Prog. 2");
    EXPECT_EQ(col(b, "nota").toString(), "penalty");
    EXPECT_TRUE(col(b, "toSend").toBool());
    // Nothing without a loaded heat.
    logic->gara().gara.heatId.clear();
    editor.modes.clear();
    EXPECT_FALSE(commands->ACT_addLapExecute({0}).refresh);
    EXPECT_FALSE(commands->ACT_inValidExecute({0}).refresh);
    EXPECT_TRUE(editor.modes.isEmpty());
}

// Needs no database, as both functions are called without an object. The table gives seconds,
// while ParseTime returns a fraction of a day.
TEST(PassingEditorTime, ReadAndShown) {
    const struct {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"+00:01:05.3", 65.3},      {"-1:05", -65.0},
        {"00:00:65", std::nullopt}, {"5", 5.0},
        {"00:00:01.1234", 1.123},   {"1:05.12", 65.12},
        {"abc", std::nullopt},      {"24:00:00", std::nullopt},
        {"1:2x", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto t = PassingEditorLogic::ParseTime(QString::fromLatin1(c.text), kSep);
        ASSERT_EQ(t.has_value(), c.seconds.has_value()) << c.text;
        if (t) {
            EXPECT_NEAR(*t * 86400.0, *c.seconds, 1e-6) << c.text;
        }
    }
    const double minus = -1.5 / 86400.0;
    EXPECT_EQ(PassingEditorLogic::FormatTime(minus, kSep), "-00:00:01.500");
    // The sign must survive a round trip, since the editor shows a stored correction and reads it
    // back. The tolerance is in days and comes to less than a microsecond.
    EXPECT_NEAR(*PassingEditorLogic::ParseTime(PassingEditorLogic::FormatTime(minus, kSep), kSep),
                minus, 1e-12);
}

TEST_F(Desk, TheEditorsCompetitorsAndTheQuickNumber) {
    PassingEditorLogic gt;
    bool changed = false;
    gt.LoadCompetitors(dataB->database(), changed);
    // Ordered by race number, with the blank one last. A list position is therefore not a
    // competitor id: position 0 is competitor 7.
    EXPECT_EQ(gt.entries, QStringList({"[   7] Anna Neri", "[  12] Mario Rossi", "Luca Blu"}));
    EXPECT_EQ(gt.IndexOfRaceNumber("7"), 0);
    EXPECT_EQ(gt.IndexOfRaceNumber("12"), 1);
    EXPECT_EQ(gt.IndexOfRaceNumber("8"), -1);
    EXPECT_EQ(gt.IndexOfRaceNumber(""), -1);
    // Kept until the competitors change.
    AddCompetitor(*dataB, 30, "  30", "New", "One", {});
    // With changed still false the old list is kept, so the new competitor is missing on purpose.
    // Setting the flag forces a reload, and the call clears it through the reference.
    gt.LoadCompetitors(dataB->database(), changed);
    EXPECT_EQ(gt.entries.size(), 3);
    changed = true;
    gt.LoadCompetitors(dataB->database(), changed);
    EXPECT_EQ(gt.entries.size(), 4);
    EXPECT_FALSE(changed);

    // OK: the list wins over the race number; a number nobody has keeps the dialog open.
    FakeEditor out;
    PassingEditorLogic::Fields f;
    f.time = "00:00:01";
    f.listVisible = f.numberVisible = true;
    // Position 0 is competitor 7, while the number field says 12; 7 is the result. With no list
    // choice, -1, the number is looked up and gives 12.
    f.listIndex = 0;
    f.number = "12";
    EXPECT_TRUE(gt.Ok(f, dataB->database(), kSep, out).close);
    EXPECT_EQ(out.competitorId, 7);
    f.listIndex = -1;
    EXPECT_TRUE(gt.Ok(f, dataB->database(), kSep, out).close);
    EXPECT_EQ(out.competitorId, 12);
    f.number = "99";
    f.time = "00:00:61";
    // Number and time are both wrong, and both errors come back from a single OK. The competitor
    // is set to -1, so the 12 from the previous call does not linger.
    const auto bad = gt.Ok(f, dataB->database(), kSep, out);
    EXPECT_FALSE(bad.close);
    EXPECT_EQ(bad.errors, QStringList({qtTrId("posto.gt.IDS02"), qtTrId("posto.gt.IDS01")}));
    EXPECT_EQ(out.competitorId, -1);
    // A hidden field is not checked: the number 99 is still in it and no longer stops the OK.
    f.numberVisible = false;
    f.time = "1";
    EXPECT_TRUE(gt.Ok(f, dataB->database(), kSep, out).close);
    EXPECT_EQ(out.competitorId, -1); // add mode without a choice

    // The quick number: "7" finds "   7"; 1, 2, Enter records a passing of 12.
    loadHeat();
    // Captured by reference, so the time of a recorded passing is exactly this value and does not
    // depend on the machine's clock.
    std::optional<qint64> now = 42000000;
    QuickNumber quick(*dataB, logic->gara(), [&] { return now; });
    quick.SetText("7");
    EXPECT_EQ(quick.LAB_nome(), "[   7] Anna Neri");
    quick.SetText("A7");
    EXPECT_EQ(quick.LAB_nome(), "-");
    EXPECT_FALSE(quick.okEnabled());
    quick.Clear();
    // The key counts as handled even with nothing to record, so the caller need not treat Enter on
    // an empty field as a special case.
    EXPECT_TRUE(quick.Key(QLatin1Char('\r'))); // empty: nothing recorded
    for (QChar c : QStringLiteral("12\r"))
        EXPECT_TRUE(quick.Key(c));
    EXPECT_TRUE(quick.text().isEmpty());
    // The passing has the competitor but transponder 0, and the manual flag stays off. The count
    // at the end of the test relies on this being the one row stored.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT idNome || '/' || transp || '/' || usRx || '/' "
                                            "|| manu FROM posto")
                  .toString(),
              "12/0/42000000/0");
    // Without a heat: nothing stored, the field still emptied.
    logic->gara().gara = type_gara{};
    quick.SetText("12");
    quick.BUT_okClick();
    EXPECT_TRUE(quick.text().isEmpty());
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM posto").toInt(), 1);
}

TEST_F(Desk, TheSettingsDialog) {
    ImpostaLogic imposta(*dataB, prompts, [](int) {});
    // Replaces the machine's own list of serial ports, so the result does not depend on the
    // hardware. Each entry is the port number, a semicolon and the text for the list.
    imposta.listPorts = [](QStringList& l) {
        l << "1;COM1 ttyS0"
          << "3;COM3 ttyUSB0";
    };
    kvl::Registry reg(TDataB::Key());
    // The receiver's stored code is not its place in the list: code 5 is shown at position 3.
    // Writing the position to the settings would select another receiver.
    reg.writeInteger("tipoTransp", 5);
    // A serial port is stored by its number, "3", and found at position 1 of the list. A network
    // address is no entry of the list and comes back as plain text.
    reg.writeString("porta1", "3");
    reg.writeString("porta2", "10.0.0.5");
    ImpostaLogic::Values v = imposta.FormShow();
    EXPECT_EQ(v.receiver, 3); // "AMB TranX", fourth
    EXPECT_EQ(v.lines[0].portIndex, 1);
    EXPECT_EQ(v.lines[0].portText, "COM3 ttyUSB0");
    EXPECT_EQ(v.lines[1].portText, "10.0.0.5");
    EXPECT_EQ(v.lines[0].name, "SF");
    EXPECT_EQ(v.lines[1].name, "ST1");
    // Asked with the position in the list, not with the stored code.
    EXPECT_FALSE(ImpostaLogic::IsX2(v.receiver));
    EXPECT_TRUE(ImpostaLogic::IsX2(5));

    v.receiver = 4; // "MyLAPS P3", fifth
    // A position of -1 says that the text was typed and not chosen, so the text itself is saved
    // for the second line.
    v.lines[1].portIndex = -1;
    v.lines[1].portText = "10.0.0.6";
    v.postName = " post1 ";
    const QByteArray key = kvl::station::NewKey();
    // The key is entered in lower case and the post name with blanks around it; both must be
    // accepted and stored in their normal form.
    v.stationKey = kvl::station::KeyToText(key).toLower();
    v.language = "English";
    EXPECT_TRUE(imposta.BBT_okClick(v));
    EXPECT_EQ(reg.readInteger("tipoTransp"), 4);
    EXPECT_EQ(reg.readString("porta1"), "3");
    EXPECT_EQ(reg.readString("porta2"), "10.0.0.6");
    EXPECT_EQ(reg.readString("postName"), "post1");
    EXPECT_EQ(dataB->stationKey, key);
    // The key lives in the secret store only and never comes back to the dialog.
    QFile ini(kvl::Registry::filePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains(kvl::station::KeyToText(key).toLatin1()));
    // The dialog learns that a key is stored, not which one. Its field is therefore blank on
    // opening, and a blank field at OK has to leave the stored key in place.
    const ImpostaLogic::Values again = imposta.FormShow();
    EXPECT_TRUE(again.stationKey.isEmpty());
    EXPECT_TRUE(again.stationKeyStored);
    // A key left in clear text in Korvalin.ini moves to the password store at the next OK.
    kvl::SecretStore::Write(TDataB::Key(), "stationKey", "");
    reg.writeString("stationKey", kvl::station::KeyToText(key));
    v.stationKey.clear();
    EXPECT_TRUE(imposta.BBT_okClick(v));
    EXPECT_FALSE(reg.valueExists("stationKey"));
    EXPECT_EQ(kvl::SecretStore::Read(TDataB::Key(), "stationKey"), kvl::station::KeyToText(key));
    // A wrong key text is refused and the stored one stays.
    v.stationKey = "not a key";
    // OK still returns true: a wrong key is reported but does not hold back the rest of the
    // dialog.
    EXPECT_TRUE(imposta.BBT_okClick(v));
    EXPECT_EQ(prompts.shown.last(), "error: " + qtTrId("posto.imposta.badKey"));
    EXPECT_EQ(dataB->stationKey, key);
}

TEST_F(Desk, ChangingThePostConvertsTheSavedPassingsWhenWanted) {
    ImpostaLogic imposta(*dataB, prompts, [](int) {});
    imposta.listPorts = [](QStringList&) {};
    // Opens the dialog, changes just type and sector, presses OK and returns the questions asked,
    // with the nine characters of "confirm: " cut off. The prompts are cleared first so that each
    // call reports its own questions; warnings and errors are left out.
    const auto save = [&](int tipo, int settore) {
        ImpostaLogic::Values v = imposta.FormShow();
        v.tipoPosto = tipo;
        v.settore = QString::number(settore);
        prompts.shown.clear();
        imposta.BBT_okClick(v);
        QStringList asked;
        for (const QString& s : prompts.shown)
            if (s.startsWith("confirm: "))
                asked << s.mid(9);
        return asked;
    };
    const QString ids04 = qtTrId("posto.imposta.IDS04"), ids05 = qtTrId("posto.imposta.IDS05");
    kvl::Exec(dataB->database(), "INSERT INTO posto (idBatt, tipo, settore, toSend) VALUES "
                                 "('{H}', 0, 0, FALSE), ('{H}', 0, 0, FALSE)");
    prompts.yes = true;
    // The saved rows already have this type and sector, so there is nothing to convert or ask.
    EXPECT_EQ(save(kvl::ltStartFinish, 0), QStringList());
    // One question and a Yes: both rows take the new type and are marked to be sent again, which
    // gives "11" for each.
    EXPECT_EQ(save(kvl::ltFinish, 0), QStringList{ids04});
    EXPECT_EQ(
        kvl::Value(dataB->database(), "SELECT group_concat(tipo || toSend) FROM posto").toString(),
        "11,11");
    EXPECT_EQ(save(kvl::ltFinish, 3), QStringList{ids04}); // the sector alone
    // Two pairs and a type other than Start/Finish: both questions; No to the second keeps them.
    kvl::Exec(dataB->database(), "INSERT INTO posto (idBatt, tipo, settore) VALUES ('{H}', 3, 3)");
    // The replies are used up in order and come before the general yes, which answers again once
    // they are gone.
    prompts.replies = {true, false};
    EXPECT_EQ(save(kvl::ltIntermediate, 3), QStringList({ids04, ids05}));
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(DISTINCT tipo) FROM posto").toInt(), 2);
    EXPECT_EQ(dataB->tipoPosto, kvl::ltIntermediate); // the settings are saved all the same
    // Finish and intermediate passings on a Start/Finish post of the same sector: no question.
    EXPECT_EQ(save(kvl::ltStartFinish, 3), QStringList());
    // Start/Finish elsewhere: written as Start, every row to be sent.
    noneToSend();
    // The sector differs from that of every row, so both questions come back, and both get the
    // general Yes. DISTINCT returning one value proves that all three rows were converted alike.
    EXPECT_EQ(save(kvl::ltStartFinish, 4), QStringList({ids04, ids05}));
    EXPECT_EQ(kvl::Value(dataB->database(),
                         "SELECT group_concat(DISTINCT tipo || '/' || settore || '/' || toSend) "
                         "FROM posto")
                  .toString(),
              "0/4/1");
}

TEST_F(Desk, TheResetAsksAgainWhenPassingsWouldBeLost) {
    QList<int> posted;
    // Collects the commands sent out. It is checked once, after the second run, and holds a single
    // 1, so the refused run sent none.
    ImpostaLogic imposta(*dataB, prompts, [&](int c) { posted << c; });
    kvl::Exec(dataB->database(), "INSERT INTO posto (idBatt, toSend) VALUES ('{H}', TRUE), "
                                 "('{H}', TRUE), ('{H}', FALSE)");
    // Yes to the reset, No to losing the passings. Two of the three rows are unsent, and that is
    // the number the second question must give; the row already sent does not count.
    prompts.replies = {true, false};
    EXPECT_FALSE(imposta.Button1Click());
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1], "confirm: " + qtTrId("posto.IDS21").arg(2));
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM posto").toInt(), 3);
    prompts.replies = {true, true};
    // After both answers the competitors go along with the passings, not just the rows waiting to
    // be sent.
    EXPECT_TRUE(imposta.Button1Click());
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM posto").toInt(), 0);
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM nomi").toInt(), 0);
    EXPECT_EQ(posted, QList<int>{1});
    // Nothing pending: one question.
    prompts.shown.clear();
    prompts.replies = {true};
    EXPECT_TRUE(imposta.Button1Click());
    EXPECT_EQ(prompts.shown.size(), 1);
}

TEST_F(Desk, TheMainWindowsMessages) {
    ASSERT_TRUE(dataB->connected());
    QList<int> posted;
    logic->SetCommandSink([&](int c) { posted << c; });
    logic->FormShow();
    // Sends a progress message the way the window would receive it, with the code and its value.
    const auto progress = [&](int code, int l) {
        logic->Dispatch({WM_COPY_PROGRESS, quintptr(code), l, {}});
    };
    progress(5, 0);
    EXPECT_TRUE(posted.isEmpty());
    // The change from 0 to 1 sends the commands 1 and 4. A repeated 1 sends nothing, so a
    // connection that keeps reporting itself does not start the exchange again.
    progress(5, 1);
    EXPECT_EQ(posted, QList<int>({1, 4}));
    progress(5, 1);
    EXPECT_EQ(posted.size(), 2);
    logic->Dispatch({WM_POST_STATUS, 2, 0, {}});
    EXPECT_TRUE(logic->statusPanel(3).isEmpty());
    // The page change and the refresh command together add two commands 2; mid(2) skips the pair
    // from the connection.
    logic->PGC_tuttiChange(MainLogic::PAG_selezione);
    logic->ACT_aggiornaExecute();
    EXPECT_EQ(posted.mid(2), QList<int>({2, 2}));

    // The first event title is kept; a new one asks (and with passings pending, asks twice).
    kvl::Exec(dataB->database(), "INSERT INTO imposta (campo, valore) VALUES ('evnTitolo', 'Cup')");
    progress(4, 0);
    EXPECT_EQ(kvl::Registry(TDataB::Key()).readString("evento"), "Cup");
    EXPECT_EQ(logic->LAB_evento, "Cup");
    // The title now differs from the stored one and a passing exists, so both questions are due.
    // The second gets No, and the passing must survive.
    kvl::Exec(dataB->database(), "UPDATE imposta SET valore = 'Cup 2'");
    kvl::Exec(dataB->database(), "INSERT INTO posto (idBatt) VALUES ('{H}')");
    prompts.shown.clear();
    prompts.replies = {true, false};
    progress(4, 0);
    EXPECT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM posto").toInt(), 1);

    // A type the post does not know: the label says so instead of keeping the previous text.
    dataB->tipoPosto = 5;
    logic->ShowPostLabels();
    EXPECT_EQ(logic->LAB_postazione, "Err.");
    logic->FormClose();
}

TEST_F(Desk, ExchangeFiles) {
    PostExchange exchange(*dataB, prompts);
    QTemporaryDir out;
    // A passing with a transponder but no competitor. The export must contain it, and the import
    // further down must find its competitor.
    kvl::Exec(dataB->database(), "INSERT INTO posto (idBatt, idNome, transp) VALUES ('{H}', 0, "
                                 "4711)");
    // An existing file answered No: nothing written, not even the store's copy.
    prompts.file = out.filePath("mine.txt");
    {
        QFile f(prompts.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    const QString storeCopy = QDir(dataB->S_bkPath()).filePath("posto.txt");
    // The question about the existing file comes before any writing, so a No leaves both places
    // untouched.
    EXPECT_FALSE(exchange.ACT_esportaExecute());
    EXPECT_FALSE(QFile::exists(storeCopy));
    prompts.yes = true;
    EXPECT_TRUE(exchange.ACT_esportaExecute());
    QFile written(prompts.file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray exported = written.readAll();
    EXPECT_TRUE(exported.contains("4711"));
    // The station's import refuses columns it does not have: the revision stays at home.
    EXPECT_TRUE(exported.contains("<column name=\"toSend\"/>"));
    EXPECT_FALSE(exported.contains("<column name=\"rev\"/>"));

    // A text file offered as the station's backup changes nothing.
    prompts.file = out.filePath("fake" + kvl::BackupFileExtension());
    {
        QFile f(prompts.file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a backup\n");
    }
    prompts.shown.clear();
    EXPECT_FALSE(exchange.ACT_importaExecute());
    EXPECT_TRUE(prompts.shown.last().startsWith("error: Error! \n"));
    // The three competitors of SetUp are still there, and no copy has reached the store: the file
    // is rejected before the tables are emptied.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT count(*) FROM nomi").toInt(), 3);
    EXPECT_FALSE(
        QFile::exists(QDir(dataB->S_bkPath()).filePath("nomibatt" + kvl::BackupFileExtension())));

    // The station's export: heats, competitors and transponders replaced, and the passings
    // without a competitor take the one of their transponder, together.
    auto station = kvl::test::CreateRaceDatabase();
    kvl::Exec(station->database(), "INSERT INTO nomi (idx, nome, numGara) VALUES (44, 'Ugo', "
                                   "'  44')");
    kvl::Exec(station->database(), "INSERT INTO linkTransp (idNome, transp) VALUES (44, 4711)");
    kvl::Exec(station->database(), "INSERT INTO batt (idBatt, descriz, tipoG) VALUES ('{S}', "
                                   "'Stage', 4)");
    {
        // The backup is first made in the station's own store and then copied out, as a file
        // carried to the post would be. The block releases the store before the import begins.
        auto store = station->stores().open("posto");
        kvl::BackupTables(station->database(), *store, "nomibatt", "",
                          {"nomi", "linkTransp", "batt"});
        prompts.file = out.filePath("nomibatt" + kvl::BackupFileExtension());
        store->copyOut("nomibatt" + kvl::BackupFileExtension(), prompts.file);
    }
    EXPECT_TRUE(exchange.ACT_importaExecute());
    // Just 44 is left: the post's own 12, 7 and 20 are replaced, not merged with the imported
    // list.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT group_concat(idx) FROM nomi").toString(), "44");
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT descriz FROM batt").toString(), "Stage");
    // The passing had competitor 0 and transponder 4711, which the imported links give to 44.
    EXPECT_EQ(kvl::Value(dataB->database(), "SELECT idNome FROM posto").toInt(), 44);
    // Tells the users of the cached competitor lists to read them again; without it they would go
    // on showing the replaced names.
    EXPECT_TRUE(dataB->competitorsChanged);
}
