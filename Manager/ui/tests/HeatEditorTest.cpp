// The heat editor (page 7) offscreen in the main window, on a real race database written with the
// results engine's race data: the editor's states and save, the drivers and their grid order, and
// the results grid with the result dialogs it opens; boxes answered by a DialogRecorder.

#include "Manager/data/AutoHeats.h"
#include "Manager/data/HeatEditorData.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/ui/TFormBatt.h"
#include "Manager/ui/TFormGT.h"
#include "Manager/ui/TFormGiriTempo.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormPenalita.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/ui/MiniHtml.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace kvlmanager;
using kvl::Exec;
using kvl::Value;
using kvl::test::WaitUntil;
using test::Days;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Arguments left out stay 0, so St(2, 0, 310) is second place with a time but no laps. Points come
// last and need the zeros before them, as in St(1, 0, 0, 0, 50).
test::Standing St(int posiz, int giri, double tempo = 0, double meglio = 0, double punti = 0) {
    test::Standing s;
    s.posiz = posiz;
    s.giri = giri;
    s.tempo = tempo;
    s.meglio = meglio;
    s.punti = punti;
    return s;
}

// Holds the window and the dialogs that the editor was built on. The tests compare two views of
// the same thing: grid() reads the stored order, treeIds() the order on screen.
class HeatEditor : public ::testing::Test {
protected:
    // The database comes first because everything after it is built on it or asks db() for it. The
    // recorders are set before the page is shown, so no box can open unanswered and block the run.
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        data = std::make_unique<test::RaceData>(db());
        main = std::make_unique<TFormMain>(*dataB);
        main->SetDialogs(ui.dialogs());
        gt = std::make_unique<TFormGT>([this] { return db(); }, dataB->loopTypeNames);
        penalita = std::make_unique<TFormPenalita>([this] { return db(); }, *gt);
        giriTempo = std::make_unique<TFormGiriTempo>();
        editor = new TFormBatt(*dataB, *main, *penalita, *giriTempo);
        editor->SetDialogs(ui.dialogs());
        // Keeps the title and then the lines in one flat list, so a pick between two drivers adds
        // three entries to picked.
        editor->SetPickDialog(
            [this](const QString& title, const QStringList& lines, const QPoint&) {
                picked << title;
                picked << lines;
                return pickAnswer;
            });
        main->SetPage(TFormMain::pgBatt, editor);
        main->SetHeatEditor(editor);
        main->resize(1200, 800);
        main->show();
        main->ShowPage(TFormMain::pgBatt);
        // Qt calls a widget visible only when its parents are shown too. Without a shown page the
        // isVisible() checks in the tests would fail for the wrong reason.
        ASSERT_TRUE(editor->isVisible());
    }
    // The window goes first, while the dialogs and the database it was built with still exist.
    // Left to the destructors, the members would go in reverse order of declaration, giriTempo and
    // penalita before main.
    void TearDown() override {
        main.reset();
        giriTempo.reset();
        penalita.reset();
        gt.reset();
        data.reset();
        dataB.reset();
    }
    QSqlDatabase db() { return dataB->database(); }

    // A heat opened in the editor as the tree does it.
    void open(const QString& id) {
        // The assertion below leaves just this helper when it fails; the calling test runs on and
        // reports its own failures after it.
        main->LoadRaceTree(id);
        ASSERT_EQ(editor->curBatt, id);
    }
    // Reads the stored starting order, by nPilota, whatever the tree shows at that moment.
    QList<int> grid(const QString& heat) {
        QSqlQuery q = Exec(db(), "SELECT idNome FROM linkBatt WHERE idBatt = :b ORDER BY nPilota",
                           {{"b", heat}});
        QList<int> out;
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
    // Column 3 of a driver's top-level item holds the competitor id. Child nodes are not visited,
    // so the list has one id per driver.
    QList<int> treeIds() {
        QList<int> out;
        for (int i = 0; i < editor->TRV_piloti->topLevelItemCount(); ++i)
            out << editor->TRV_piloti->topLevelItem(i)->text(3).toInt();
        return out;
    }
    // Looks in the filtered and sorted model, so the row is good only until the next filter, sort
    // or reload. A competitor hidden by a filter gives -1.
    int nomiRow(int idNome) {
        for (int r = 0; r < editor->nomiFilter->rowCount(); ++r)
            if (editor->nomiFilter->index(r, TFormBatt::nmIdx).data().toInt() == idNome)
                return r;
        return -1;
    }
    // The cell must already hold an item, since its text is read without a test for null.
    QString cell(int row, int column) { return editor->STG_ris->item(row, column)->text(); }
    // The hint of a cell is kept under its own role, apart from the text that cell() returns.
    QVariant comment(int row, int column) {
        return editor->STG_ris->item(row, column)->data(TFormBatt::CommentRole);
    }
    // Adds row after row to an emptied selection. The current cell is not moved, so tests that act
    // on the current row call setCurrentCell as well.
    void selectRisRows(const QList<int>& rows) {
        editor->STG_ris->clearSelection();
        for (int r : rows)
            editor->STG_ris->selectionModel()->select(editor->STG_ris->model()->index(r, 0),
                                                      QItemSelectionModel::Select |
                                                          QItemSelectionModel::Rows);
    }

    // Messages that come through the data module, such as "Race running!". Those of the editor's
    // own boxes are in ui.
    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<test::RaceData> data;
    std::unique_ptr<TFormMain> main;
    std::unique_ptr<TFormGT> gt;
    std::unique_ptr<TFormPenalita> penalita;
    std::unique_ptr<TFormGiriTempo> giriTempo;
    // Not owned here: TearDown resets the window and never deletes this pointer, which must not be
    // used after that.
    TFormBatt* editor = nullptr;
    test::DialogRecorder ui;
    QStringList picked;
    // Index of the line to pick in the list offered; -1 stands for Cancel.
    int pickAnswer = -1;
};

// Walks a new heat from the empty editor to the stored row: first which fields the type and the
// ranking open, then the limits on texts, then the save and the reload from what was stored.
TEST_F(HeatEditor, NewHeatIsSavedWithItsParametersAndReloaded) {
    EXPECT_FALSE(editor->EDI_desc->isEnabled()); // empty: nothing may change
    editor->ACT_nuova->trigger();
    EXPECT_FALSE(editor->ACT_salva->isEnabled());
    editor->CBX_tipo->setCurrentIndex(kvl::htStageRace);
    EXPECT_FALSE(editor->ACT_salva->isEnabled()); // no description yet
    EXPECT_TRUE(editor->EDI_settore->isEnabled());
    EXPECT_FALSE(editor->EDI_duraGiri->isEnabled());
    editor->CBX_tipo->setCurrentIndex(kvl::htFinal);
    EXPECT_FALSE(editor->EDI_settore->isEnabled());
    EXPECT_TRUE(editor->EDI_duraGiri->isEnabled());

    // The change field belongs to ranking 3. Going back to ranking 1 must close it and also empty
    // it to -1, or the old choice would be saved; campoQ is checked as empty further down.
    editor->CBX_qualif->setCurrentIndex(3);
    EXPECT_TRUE(editor->CBX_campiCambio->isEnabled());
    editor->CBX_campiCambio->setCurrentIndex(1);
    editor->CBX_qualif->setCurrentIndex(1);
    EXPECT_FALSE(editor->CBX_campiCambio->isEnabled());
    EXPECT_EQ(editor->CBX_campiCambio->currentIndex(), -1);

    editor->EDI_desc->setFocus();
    // Sent as real key presses, 45 of them, of which the field keeps 40. The same typing supplies
    // the missing description, so Save turns on.
    QTest::keyClicks(editor->EDI_desc, QString(45, u'x')); // past the limit of 40
    EXPECT_EQ(editor->EDI_desc->text().size(), 40);
    EXPECT_TRUE(editor->ACT_salva->isEnabled());
    editor->EDI_valQ->setText("abc"); // refused by the field; a number stays a number
    editor->EDI_valQ->setText("95");
    editor->TIP_meteo->setCurrentIndex(1);
    // 30 characters go in and 20 are stored, as the size check after the save shows.
    editor->EDI_meteoTemp->setText(QString(30, u't'));
    editor->ACT_salva->trigger();

    // The save has to leave the id of the new row in curBatt, since the reads below use it as
    // their key.
    ASSERT_FALSE(editor->curBatt.isEmpty());
    const TDatiBatt saved = Q_selBatt(db(), editor->curBatt);
    EXPECT_EQ(saved.descriz, QString(40, u'x'));
    EXPECT_EQ(saved.tipoG, kvl::htFinal);
    EXPECT_EQ(saved.tipoQ, 1);
    EXPECT_EQ(saved.campoQ, "");
    EXPECT_FLOAT_EQ(saved.valQ, 95);
    EXPECT_EQ(saved.opzioni, kvl::hoOrderByBestLap); // single start, best lap
    EXPECT_EQ(saved.meteo, "Sun");
    EXPECT_EQ(saved.temp.size(), 20);
    // Reloaded through the tree: an ordinary heat, Save off until a change.
    EXPECT_EQ(editor->EDI_desc->text(), saved.descriz);
    EXPECT_FALSE(editor->ACT_salva->isEnabled());
    // The weather is stored as the text "Sun", so the reload has to find the entry from the text
    // and arrive at index 1 again.
    EXPECT_EQ(editor->TIP_meteo->currentIndex(), 1);
}

// Covers what a save must not lose or overrule: a weather text outside the list, the final number,
// the stored type after a No, and a row that has gone.
TEST_F(HeatEditor, WeatherInAnotherLanguageAndTheFinalNumberAreKept) {
    const QString id = data->Heat("Heat", {});
    // Written by SQL because "Sole" is not one of the entries offered in English and so could not
    // be chosen from the list.
    Exec(db(), "UPDATE batt SET meteo = 'Sole', nFinale = 3, tipoG = 1 WHERE idBatt = :b",
         {{"b", id}});
    open(id);
    EXPECT_EQ(editor->TIP_meteo->currentIndex(), 0); // a free text in English
    EXPECT_EQ(editor->TIP_meteo->currentText(), "Sole");
    editor->CBX_tipo->setCurrentIndex(kvl::htFinal); // from practice: no question
    editor->ACT_salva->trigger();
    EXPECT_TRUE(ui.asked.isEmpty());
    const TDatiBatt saved = Q_selBatt(db(), id);
    EXPECT_EQ(saved.meteo, "Sole");
    EXPECT_EQ(saved.tipoG, kvl::htFinal);
    // The number is read on its own, not from the loaded heat data. It must still be 3 although
    // the save changed the type from practice to final.
    EXPECT_EQ(StoredFinalNumber(db(), id), 3);

    // To a team race: IDS13, and No keeps the stored type.
    ui.answer = false;
    // Going from a final to a team race is a change that asks first, unlike the step from practice
    // above. With the answer No, one question is recorded and the type in the row stays.
    editor->CBX_tipo->setCurrentIndex(kvl::htTeamRace);
    editor->ACT_salva->trigger();
    ASSERT_EQ(ui.asked.size(), 1);
    EXPECT_TRUE(ui.asked[0].startsWith("Warning!"));
    EXPECT_EQ(Q_selBatt(db(), id).tipoG, kvl::htFinal);
    EXPECT_EQ(editor->CBX_tipo->currentIndex(), kvl::htFinal); // reloaded

    // Deleted by another program while shown: the save says so and nothing is made.
    Exec(db(), "DELETE FROM batt WHERE idBatt = :b", {{"b", id}});
    // The new text makes the heat count as changed, so the save really runs and meets the missing
    // row.
    editor->EDI_desc->setText("Gone");
    editor->ACT_salva->trigger();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].startsWith("Error!!")) << ui.errors[0].toStdString();
    // The save has to update and never insert: a count of 1 would mean the deleted heat had come
    // back.
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM batt").toInt(), 0);
}

// Fills the row by SQL with values unlike the defaults, saves it through the form, and compares
// two reads made by the same function. A column the form forgets to load or write shows up as a
// difference.
TEST_F(HeatEditor, EveryColumnRoundTripsThroughLoadAndSave) {
    Exec(db(), "INSERT INTO gruppi (gruppo, ordine) VALUES ('G', 1)");
    // Taken right after the insert, because creating the heat below inserts another row and would
    // change the last identity.
    const int group = int(kvl::LastIdentity(db()));
    // The combo must know the new group before the heat is opened, or it would have no entry to
    // select for idGruppo.
    editor->FillGroupCombo();
    const QString id = data->Heat("Endurance", {});
    // Durations are stored in days. 25 * 3600 seconds are 25 hours, a little over 1.04 days, so a
    // field that kept only the time of day would bring back one hour.
    Exec(db(),
         "UPDATE batt SET tipoG = 6, tipoQ = 3, valQ = 101.5, vediQ = 1, campoQ = 'Classe', "
         "settore = 0, gDurata = 0, tDurata = :d, tDurataDrv = :drv, tMinimo = :m, tMin = :tmin, "
         "tMax = :tmax, tWup = :w, nMedia = 4, orario = '2026-06-01T12:30:00.000', note = :note, "
         "idGruppo = :g, meteo = 'Rainy', temp = '12', track = 'wet', opzioni = :o, nFinale = 2 "
         "WHERE idBatt = :b",
         {{"d", Days(25 * 3600)},
          {"drv", Days(3 * 3600 + 5)},
          {"m", Days(58)},
          {"tmin", Days(55)},
          {"tmax", Days(180)},
          {"w", Days(90)},
          {"note", QString(200, u'n')},
          {"g", group},
          {"o",
           kvl::EncodeHeatOptions(kvl::hoGridStart | kvl::hoFirstLapNotCounted |
                                  kvl::hoOrderByAverage | kvl::hoTeamRace | kvl::hoPitLaneStart)},
          {"b", id}});
    const TDatiBatt before = Q_selBatt(db(), id);
    open(id);
    // The stored name "Classe" has to be found in the list, beyond its first entry; otherwise the
    // save would replace campoQ.
    EXPECT_GT(editor->CBX_campiCambio->currentIndex(), 0);
    EXPECT_TRUE(editor->EDI_nMedia->isVisible());
    // Save stays off until something changes, so one column is altered on purpose. It is the one
    // column expected to differ afterwards.
    editor->EDI_desc->setText("Endurance 2");
    editor->ACT_salva->trigger();
    ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join(';').toStdString();
    TDatiBatt after = Q_selBatt(db(), id);
    EXPECT_EQ(after.descriz, "Endurance 2");
    after.descriz = before.descriz;
    EXPECT_EQ(after.tipoG, before.tipoG);
    EXPECT_EQ(after.tipoQ, before.tipoQ);
    EXPECT_FLOAT_EQ(after.valQ, before.valQ);
    EXPECT_EQ(after.vediQ, before.vediQ);
    EXPECT_EQ(after.campoQ, before.campoQ);
    // Days are floating point and pass through text fields, so they are compared with a tolerance:
    // 1e-9 of a day is less than a tenth of a millisecond.
    EXPECT_NEAR(after.tDurata, before.tDurata, 1e-9); // more than a day: kept
    EXPECT_NEAR(after.tDurataDrv, before.tDurataDrv, 1e-9);
    EXPECT_NEAR(after.tMinimo, before.tMinimo, 1e-9);
    EXPECT_NEAR(after.tMin, before.tMin, 1e-9);
    EXPECT_NEAR(after.tMax, before.tMax, 1e-9);
    EXPECT_NEAR(after.tWup, before.tWup, 1e-9);
    EXPECT_EQ(after.nMedia, before.nMedia);
    EXPECT_EQ(after.orario, before.orario);
    EXPECT_EQ(after.note, before.note);
    EXPECT_EQ(after.idGruppo, group);
    EXPECT_EQ(after.meteo, "Rainy");
    EXPECT_EQ(after.temp, "12");
    EXPECT_EQ(after.track, "wet");
    EXPECT_EQ(after.opzioni, before.opzioni);
    EXPECT_EQ(StoredFinalNumber(db(), id), 2);

    // The Delete key on the group clears it: saved without a group.
    editor->CBX_gruppo->setFocus();
    QTest::keyClick(editor->CBX_gruppo, Qt::Key_Delete);
    EXPECT_EQ(editor->CBX_gruppo->currentIndex(), -1);
    editor->ACT_salva->trigger();
    // A heat without a group reads back as 0, while the combo shows that state as index -1.
    EXPECT_EQ(Q_selBatt(db(), id).idGruppo, 0);
}

// Tries to change the drivers of a running heat by double click, by action, by race number, by
// deletion and by reordering. The stored grid must stay at A alone after all of them.
TEST_F(HeatEditor, AHeatInUseIsReadOnlyOnEveryPath) {
    const int a = data->Competitor("A"), b = data->Competitor("B");
    // B gets a number so that typing 7 finds a real competitor. With an unknown number the grid
    // would stay the same without proving anything.
    Exec(db(), "UPDATE nomi SET numGara = '7' WHERE idx = :b", {{"b", b}});
    const QString id = data->Heat("Running", {a});
    Exec(db(), "UPDATE batt SET inUso = 1 WHERE idBatt = :b", {{"b", id}});
    open(id);
    // Opening the heat gives the message once, through the data module and not through the
    // editor's recorder.
    EXPECT_EQ(shown, QStringList{"Race running!"});
    EXPECT_FALSE(editor->CBX_tipo->isEnabled());
    EXPECT_FALSE(editor->ACT_salva->isEnabled());

    // The handler is called directly, so no disabled widget can be what stops it: the refusal must
    // come from the code behind.
    editor->DBG_nomiDblClickCell(nomiRow(b));
    editor->DBG_nomi->selectRow(nomiRow(b));
    editor->ACT_drvAddDBG->trigger();
    QTest::keyClicks(editor->EDI_nGara, "7");
    QTest::keyClick(editor->EDI_nGara, Qt::Key_Return);
    editor->TRV_piloti->setCurrentItem(editor->TRV_piloti->topLevelItem(0));
    editor->ACT_drvDelete->trigger();
    // Also a direct call. A disabled QAction ignores trigger(), which would hide a handler that
    // does not check for itself.
    editor->ACT_riordinoExecute();
    EXPECT_EQ(grid(id), QList<int>{a});
    // The refusal comes before the confirmations, so not even a question is recorded.
    EXPECT_TRUE(ui.asked.isEmpty());
}

TEST_F(HeatEditor, DriversAddedMovedAndRemoved) {
    const int a = data->Competitor("A"), b = data->Competitor("B"), c = data->Competitor("C"),
              d = data->Competitor("D"), team = data->Competitor("Team", false, "Red", true);
    // C and D share number 12 on purpose, so that entry by number finds two drivers and has to ask
    // which one is meant.
    Exec(db(), "UPDATE nomi SET numGara = '12' WHERE idx IN (:c, :d)", {{"c", c}, {"d", d}});
    const QString id = data->Heat("Heat", {});
    open(id);
    // The competitors were inserted behind the editor's back, so the list is read again before
    // nomiRow looks for them.
    editor->ReloadNomi();

    editor->DBG_nomiDblClickCell(nomiRow(a));
    editor->DBG_nomiDblClickCell(nomiRow(b));
    editor->DBG_nomiDblClickCell(nomiRow(a)); // already there
    EXPECT_EQ(ui.warned, QStringList{"Driver already entered!"});
    editor->DBG_nomiDblClickCell(nomiRow(team));
    EXPECT_EQ(ui.warned.last(), "Race not compatible!");
    EXPECT_EQ(grid(id), (QList<int>{a, b}));

    // Two carriers of "12": the pick dialog; Cancel adds nobody, a choice adds that one.
    QTest::keyClicks(editor->EDI_nGara, "12");
    QTest::keyClick(editor->EDI_nGara, Qt::Key_Return);
    // One title and two lines. The list is never emptied, so the picks further down add to it.
    ASSERT_EQ(picked.size(), 3);
    EXPECT_EQ(picked[0], "Driver n. 12");
    // The number field is cleared even after a Cancel, so the next number does not run on from the
    // old one.
    EXPECT_EQ(editor->EDI_nGara->text(), "");
    EXPECT_EQ(grid(id), (QList<int>{a, b}));
    // Index 1 takes D and, on the next entry, index 0 takes C. Drivers are added at the end, which
    // gives A B D C.
    pickAnswer = 1;
    QTest::keyClicks(editor->EDI_nGara, "12");
    QTest::keyClick(editor->EDI_nGara, Qt::Key_Return);
    pickAnswer = 0;
    QTest::keyClicks(editor->EDI_nGara, "12");
    QTest::keyClick(editor->EDI_nGara, Qt::Key_Return);
    EXPECT_EQ(grid(id), (QList<int>{a, b, d, c}));
    EXPECT_EQ(treeIds(), (QList<int>{a, b, d, c}));

    // The fourth dropped on the second, through a child node: A C B D once the refresh ran.
    auto* fourth = editor->TRV_piloti->topLevelItem(3);
    auto* second = editor->TRV_piloti->topLevelItem(1);
    // The tree reads A B D C, so C is dropped on B. A drop on a child node counts as one on its
    // driver, and C takes B's place while B and D move down.
    editor->TRV_pilotiBeforeReorderNode(fourth, second->child(0));
    EXPECT_EQ(grid(id), (QList<int>{a, c, b, d}));
    // The database has the new order at once, but the tree follows with a later refresh and is
    // therefore waited for.
    EXPECT_TRUE(WaitUntil([&] { return treeIds() == QList<int>{a, c, b, d}; }, 10000));

    // Removing a driver without results asks once, one with results asks IDS14 too.
    data->Result(id, b, St(1, 5));
    // Row 0 is A, which has no result. The result just written belongs to B.
    editor->TRV_piloti->setCurrentItem(editor->TRV_piloti->topLevelItem(0));
    editor->PopupMenu1Popup();
    ASSERT_TRUE(editor->ACT_drvDelete->isEnabled());
    QTest::keyClick(editor->TRV_piloti, Qt::Key_Delete);
    EXPECT_EQ(ui.asked.size(), 1);
    EXPECT_EQ(grid(id), (QList<int>{c, b, d}));
    // With A gone the tree is C B D, so row 1 is B. A child node is made current to show that
    // deletion works from there too.
    editor->TRV_piloti->setCurrentItem(editor->TRV_piloti->topLevelItem(1)->child(0));
    editor->ACT_drvDelete->trigger();
    // A running total: one question for A, then two for B. The last of them, asked[2], is the
    // warning about results.
    EXPECT_EQ(ui.asked.size(), 3);
    EXPECT_TRUE(ui.asked[2].startsWith("Attention!"));
    EXPECT_EQ(grid(id), (QList<int>{c, d}));
}

// The three results differ so that both sort rules count: C leads with 11 laps, then B with 299
// beats A with 300 on equal laps.
TEST_F(HeatEditor, ReorderByTimeFromTheSourceHeat) {
    const int a = data->Competitor("A"), b = data->Competitor("B"), c = data->Competitor("C");
    const QString src = data->Heat("Source", {a, b, c});
    data->Result(src, a, St(3, 10, 300));
    data->Result(src, b, St(2, 10, 299));
    data->Result(src, c, St(1, 11, 360));
    const QString fin = data->Heat("Final", {});
    open(fin);
    // Shows the results of the source heat while the final stays the heat being edited, so the
    // drivers picked here go into the final.
    editor->FillMergeGrid(src);
    selectRisRows({2, 1, 0});
    editor->ACT_drvAddSTG->trigger();
    EXPECT_EQ(grid(fin).size(), 3);
    // The time carried over is a text made of laps and time: 11 laps and 360 seconds give "11#
    // 6:00.000".
    EXPECT_EQ(Value(db(), "SELECT tempoPrn FROM linkBatt WHERE idBatt = :b AND idNome = :n",
                    {{"b", fin}, {"n", c}})
                  .toString(),
              "11# 6:00.000");
    // Sorts by what the drivers brought from the source heat, since the final has no results yet.
    // C B A is expected in the row order and in the tree.
    editor->ACT_riordinoExecute();
    EXPECT_EQ(grid(fin), (QList<int>{c, b, a}));
    EXPECT_EQ(treeIds(), (QList<int>{c, b, a}));
}

TEST_F(HeatEditor, ResultsGridOfAnOrdinaryHeat) {
    // The name is made to look like markup, because the cells are drawn as small HTML and a text
    // from the database must not be taken for a tag.
    const int a = data->Competitor("A"), b = data->Competitor("<B>");
    const QString id = data->Heat("Heat", {a, b});
    data->Result(id, a, St(1, 12, 300));
    data->Result(id, b, St(2, 0, 310));
    // Three flags on one driver, to show that they are split: DSQ goes to the hint of the result,
    // DNS and DNF to the hint of the name.
    data->Flags(id, b, true, true, true);
    data->Row(id, a, kvl::lkCorrection, 0, 5);
    Exec(db(), "UPDATE giri SET nota = 'late' WHERE tipo = 30");
    Exec(db(), "UPDATE nomi SET classe = 'KZ'");
    open(id);
    editor->FillMergeGrid(id);
    ASSERT_TRUE(editor->STG_ris->isVisible());
    ASSERT_EQ(editor->STG_ris->rowCount(), 2);
    // Laps in bold, then the time: 12 laps in 300 seconds, shown as 5:00.000.
    EXPECT_EQ(cell(0, TFormBatt::risResult), "<P align=\"center\"><B>12</B>#  5:00.000</P>");
    EXPECT_EQ(cell(1, TFormBatt::risResult), "");         // a time without laps
    EXPECT_EQ(cell(1, TFormBatt::risName), "&lt;B&gt; "); // database texts escaped
    EXPECT_EQ(comment(0, TFormBatt::risResult).toString(), "Time: 05.000\r\n");
    EXPECT_EQ(comment(1, TFormBatt::risResult).toString(), "DSQ");
    EXPECT_EQ(comment(1, TFormBatt::risName).toString(), " DNS DNF");
    EXPECT_EQ(main->StatusText(1), "Rows: 2");

    // A class edited with the other row selected: both competitors get it.
    selectRisRows({0, 1});
    editor->STG_ris->item(1, TFormBatt::risClasse)->setText("OK");
    // Stands for the end of a cell edit. Row 1 was edited, but the class goes to the competitors
    // of both selected rows.
    editor->STG_risEditCellDone(1, TFormBatt::risClasse);
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM nomi WHERE classe = 'OK'").toInt(), 2);

    // DNS toggled from the menu: re-ranked, totals kept.
    editor->STG_ris->setCurrentCell(0, 1);
    editor->PopupMenu3Popup();
    // An ordinary heat allows penalties but no removal of a result row. The menu handler sets
    // these states, so it has to run before they are read.
    EXPECT_TRUE(editor->ACT_penalita->isEnabled());
    EXPECT_FALSE(editor->ACT_delDrvMerge->isEnabled());
    EXPECT_FALSE(editor->PMI_dsq->isChecked());
    // setChecked() does not emit triggered, so the handler is called by hand, and after the check
    // mark because it works from the new state.
    editor->PMI_dsq->setChecked(true);
    editor->PMI_flagClick(editor->PMI_dsq);
    EXPECT_TRUE(data->Get(id, a).flDSQ);
    // Setting the flag ranks the heat again, and the 12 laps of A must come through that
    // unchanged.
    EXPECT_EQ(data->Get(id, a).giri, 12);
}

// Follows five competitors, A to E, with 50, 40, 30, 20 and 10 points through a changed result, a
// removal and a move by drag and drop.
TEST_F(HeatEditor, CombinedHeatResultChangeMovesAndRemovals) {
    QList<int> ids;
    const QString id = data->Heat("Points", {}, kvl::hoMergedHeat);
    Exec(db(), "UPDATE batt SET tpMerge = 6 WHERE idBatt = :b", {{"b", id}});
    for (int i = 0; i < 5; ++i) {
        ids << data->Competitor(QString(QChar(u'A' + i)));
        data->Result(id, ids.back(), St(i + 1, 0, 0, 0, 50 - 10 * i));
        // The heat was made without drivers, so the grid rows are written here, with places 1 to 5
        // in the order of the points.
        Exec(db(), "INSERT INTO linkBatt (idBatt, idNome, nPilota) VALUES (:b, :n, :p)",
             {{"b", id}, {"n", ids.back()}, {"p", i + 1}});
    }
    open(id);
    EXPECT_TRUE(editor->curMerged);
    editor->FillMergeGrid(id);
    EXPECT_EQ(editor->puntiCresce, 0);
    EXPECT_EQ(cell(0, TFormBatt::risResult), "50");
    editor->STG_ris->setCurrentCell(2, 1);
    editor->PopupMenu3Popup();
    // In a combined heat the menu closes penalties and flags, which were open for the ordinary
    // heat above.
    EXPECT_FALSE(editor->ACT_penalita->isEnabled());
    EXPECT_FALSE(editor->PMI_dsq->isEnabled());

    // C (30 points) gets 60: first.
    QTimer::singleShot(0, giriTempo.get(), [this] {
        // Runs inside the event loop of the result dialog. It must be queued before the dialog
        // opens, because the call that opens it does not return until the dialog is closed.
        giriTempo->EDI_punti->setValue(60);
        giriTempo->BUT_salva->click();
    });
    editor->STG_risEllipsClick(2);
    // 60 points beat the 50 of A, so C moves from third to first and the others keep their order.
    EXPECT_EQ(data->Order(id), (QList<int>{ids[2], ids[0], ids[1], ids[3], ids[4]}));
    EXPECT_TRUE(WaitUntil([&] { return cell(0, TFormBatt::risId).toInt() == ids[2]; }, 10000));

    // Remove position 3 (B), then drop the row of position 2 on that of position 5.
    editor->STG_ris->clearSelection();
    // The order is now C A B D E, so row 2 is B.
    editor->STG_ris->setCurrentCell(2, 1);
    editor->ACT_delDrvMergeExecute();
    EXPECT_EQ(editor->STG_ris->rowCount(), 4);
    // The other positions are not closed up: the rows now read 1, 2, 4, 5, so row 2 shows position
    // 4.
    EXPECT_EQ(cell(2, TFormBatt::risPos), "4");
    // The arguments are grid rows, not positions. Row 1 is A and row 3 is E; A lands just before
    // E, which gives C D A E.
    editor->STG_risOleDrop(1, 3); // positions 2 -> 5
    EXPECT_EQ(data->Order(id), (QList<int>{ids[2], ids[3], ids[0], ids[4]}));
}

TEST_F(HeatEditor, CopiesThroughTheMainWindow) {
    const int a = data->Competitor("A");
    const QString id = data->Heat("Heat", {a});
    // An empty name asks for the default one, "Copy of: " before the old description. The drivers
    // are copied with the heat.
    const QString copy = main->CopyHeat(id, QString());
    EXPECT_EQ(Q_selBatt(db(), copy).descriz, "Copy of: Heat");
    EXPECT_EQ(grid(copy), QList<int>{a});

    // The automatic heats make their runs through it.
    AutoHeatsInput in;
    in.rows = {{QString(), QString(), 5, 2, "Heat", "Auto"}};
    in.heatList = HeatNameList(db());
    // A fixed seed makes any draw the same in each run.
    in.randomIndex = SeededRandomIndex(1);
    // The automatic heats take their copy function from the caller. Passing the window's own shows
    // that the two work together.
    in.copyHeat = [this](const QString& src, const QString& name) {
        return main->CopyHeat(src, name);
    };
    const AutoHeatsOutcome out = CreateHeats(db(), in);
    EXPECT_TRUE(out.failures.isEmpty());
    // In LIKE the underscore matches any one character, so the names must go on after "Auto1".
    EXPECT_EQ(Value(db(), "SELECT COUNT(*) FROM batt WHERE descriz LIKE 'Auto1_%'").toInt(), 2);

    Exec(db(), "INSERT INTO gruppi (gruppo, ordine) VALUES ('G1', 1)");
    // "g1" differs from the existing "G1" in case alone and must still count as taken.
    editor->CopyGroup(int(kvl::LastIdentity(db())), "g1");
    EXPECT_EQ(ui.warned, QStringList{"Group already exists!"});
}

// The last names sort as Bianchi, Rossi, Verdi and the first names as Ada, Eva, Zoe. The two
// orders differ, so the end of the test can tell which one is in force.
TEST_F(HeatEditor, CompetitorListFiltersSearchAndSortUndo) {
    const int a = data->Competitor("Rossi"), b = data->Competitor("Bianchi"),
              c = data->Competitor("Verdi");
    Exec(db(), "UPDATE nomi SET classe = 'KZ', nome = 'Zoe' WHERE idx = :a", {{"a", a}});
    Exec(db(), "UPDATE nomi SET classe = 'OK', nome = 'Ada' WHERE idx = :b", {{"b", b}});
    Exec(db(), "UPDATE nomi SET classe = 'KZ', nome = 'Eva' WHERE idx = :c", {{"c", c}});
    // Gives Verdi a transponder, the one competitor who then passes the transponder filter.
    Exec(db(), "INSERT INTO linkTransp (idNome, transp, prog) VALUES (:n, 7, 1)", {{"n", c}});
    editor->ReloadNomi();
    EXPECT_EQ(editor->NomiFilterValues(TFormBatt::nmClasse), (QStringList{"KZ", "OK"}));
    EXPECT_TRUE(editor->NomiFilterValues(TFormBatt::nmName).isEmpty()); // no filter there
    editor->SetNomiFilter(TFormBatt::nmClasse, "KZ");
    EXPECT_EQ(editor->nomiFilter->rowCount(), 2);
    EXPECT_EQ(main->StatusText(4), "Match: 2");
    // Filters add up: KZ leaves Rossi and Verdi, and the transponder filter then leaves Verdi.
    editor->SetNomiFilter(TFormBatt::nmTransp, "Y");
    EXPECT_EQ(editor->nomiFilter->rowCount(), 1);

    editor->DBG_nomi->setFocus();
    // One Esc drops both filters and empties the match count in the status bar.
    QTest::keyClick(editor->DBG_nomi, Qt::Key_Escape);
    EXPECT_EQ(editor->nomiFilter->rowCount(), 3);
    EXPECT_EQ(main->StatusText(4), "");

    // A search through the visible rows, "(n of m)".
    editor->ACT_trova->trigger();
    ASSERT_TRUE(editor->searchBar->isVisible());
    editor->EDI_find->setText("i");
    editor->FindNext(true);
    // The total counts rows, not hits: Bianchi has two letters i but counts once.
    EXPECT_EQ(editor->LAB_findResult->text(), "(1 of 3)");
    // Going back from the first match wraps round to the last.
    editor->FindNext(false);
    EXPECT_EQ(editor->LAB_findResult->text(), "(3 of 3)");
    editor->EDI_find->setText("ossi");
    editor->CHB_highlight->setChecked(true);
    editor->FindNext(true);
    EXPECT_EQ(editor->LAB_findResult->text(), "(1 of 1)");

    // A header sort undone by Esc leaves the list by first name.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < editor->nomiFilter->rowCount(); ++r)
            out << editor->nomiFilter->index(r, TFormBatt::nmName).data().toString();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"Bianchi Ada", "Rossi Zoe", "Verdi Eva"}));
    // Two header clicks, sent as signals, end in descending order of the name.
    emit editor->DBG_nomi->horizontalHeader()->sectionClicked(TFormBatt::nmName);
    emit editor->DBG_nomi->horizontalHeader()->sectionClicked(TFormBatt::nmName);
    EXPECT_EQ(names(), (QStringList{"Verdi Eva", "Rossi Zoe", "Bianchi Ada"}));
    // No filter is set now, so this Esc undoes the sort instead.
    QTest::keyClick(editor->DBG_nomi, Qt::Key_Escape);
    EXPECT_EQ(names(), (QStringList{"Bianchi Ada", "Verdi Eva", "Rossi Zoe"}));
    // The row numbers follow the order shown, so the top row is 1 again after the sort is undone.
    EXPECT_EQ(editor->nomiFilter->index(0, TFormBatt::nmRow).data().toInt(), 1);
}

} // namespace
