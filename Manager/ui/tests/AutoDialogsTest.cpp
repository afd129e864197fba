// The automatic heats and finals dialogs driven as a user drives them: keys on the grids, the
// drop-down lists, the questions and the closing messages, on a real race database.

#include "Manager/data/TDataB.h"
#include "Manager/data/tests/HeatCopyTestKit.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/ui/TFormAutoBat.h"
#include "Manager/ui/TFormAutoFin.h"
#include "Manager/ui/TGridView.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/testmain/CutCaptions.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

using namespace kvlmanager;

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to sit in Qt's
// namespace. The macros expand to nothing unless Qt was built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Gives each test a fresh race database and a recorder in place of the message boxes. The static
// helpers work the grids through real key events, so delegates and editors take part just as they
// do for a user.
class AutoDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        // The captions in the test's language.
        dataB->BuildNomiCaptions();
        dataB->BuildNomiFieldList();
        data = std::make_unique<test::RaceData>(db());
        copier.db = db();
    }
    // The copier and the race data let go of the database before dataB, which provides the
    // connection, is destroyed.
    void TearDown() override {
        copier.db = QSqlDatabase();
        data.reset();
        dataB.reset();
    }
    QSqlDatabase db() { return dataB->database(); }
    // Adds a competitor and then sets the category by a direct update; an empty string leaves the
    // competitor without one. Returns the idx used to enter it in heats.
    int competitor(const QString& name, const QString& categ) {
        const int id = data->Competitor(name);
        kvl::Exec(db(), "UPDATE nomi SET categ = :c WHERE idx = :id", {{"c", categ}, {"id", id}});
        return id;
    }
    // Ordered by rowid, so the lists compared in the tests also check the order in which heats
    // were written.
    QStringList heatNames() {
        QStringList out;
        QSqlQuery q = kvl::Exec(db(), "SELECT descriz FROM batt ORDER BY rowid");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // Key events and focus need an active window, so the helper waits for it. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void show(QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    }
    // Opens the cell's editor with F2, as the user does.
    static QWidget* open(TGridView* grid, int row, int column) {
        const QModelIndex cell = grid->model()->index(row, column);
        grid->setCurrentIndex(cell);
        QTest::keyClick(grid, Qt::Key_F2);
        // The view returns the open editor as the cell's index widget, or null if none opened.
        return grid->indexWidget(cell);
    }
    static void choose(TGridView* grid, int row, int column, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(open(grid, row, column));
        ASSERT_NE(box, nullptr);
        // Checked first because findText gives -1 for an unknown entry, and index -1 would quietly
        // clear the choice.
        ASSERT_GE(box->findText(text), 0) << text.toStdString();
        box->setCurrentIndex(box->findText(text));
        commit(box);
    }
    // Enter on the editor: the grid takes its value once the events are handled.
    static void commit(QWidget* editor) {
        // The view deletes the editor once it has closed, so a plain pointer could dangle while
        // waiting. Either a null pointer or a hidden editor counts as closed.
        QPointer<QWidget> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, 10000));
    }
    // Opens the cell's drop-down, reads its entries and leaves with Escape, so the cell keeps its
    // value. A cell whose editor is not a combo box gives an empty list, the same as a drop-down
    // without entries.
    static QStringList entries(TGridView* grid, int row, int column) {
        auto* box = qobject_cast<QComboBox*>(open(grid, row, column));
        QStringList out;
        for (int i = 0; box && i < box->count(); ++i)
            out << box->itemText(i);
        if (box)
            QTest::keyClick(box, Qt::Key_Escape);
        return out;
    }
    static void type(TGridView* grid, int row, int column, const QString& text) {
        QWidget* editor = open(grid, row, column);
        ASSERT_NE(editor, nullptr);
        // Selects the old text so that the typed keys replace it instead of being added to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        commit(editor);
    }
    static QString cell(const QStandardItemModel* m, int row, int column) {
        return m->index(row, column).data().toString();
    }

    QStringList shown;
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<test::RaceData> data;
    test::HeatCopier copier;
    test::DialogRecorder ui;
};

// Walks through the heats grid: adding and deleting rows by key, then the drop-downs, which have
// to be filled again each time they open.
TEST_F(AutoDialogs, HeatsGridAddsDeletesAndOffersFreshLists) {
    // Set before the dialog is built. The caption then appears in brackets as \"(Sponsor)\" and
    // the default name User2 is gone from the field list.
    dataB->settings().userCaption2 = "Sponsor";
    competitor("A", "Junior");
    competitor("B", "Junior");
    competitor("C", "");
    data->Heat("Template", {});
    TFormAutoBat dlg(*dataB);
    dlg.SetDialogs(ui.dialogs());
    show(dlg);
    TGridView* grid = dlg.grid();
    QStandardItemModel* m = dlg.model();

    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(cell(m, 0, TFormAutoBat::colNome), "Heat");
    type(grid, 1, TFormAutoBat::colNome, "Kart");
    // Row 1 is the last of two, so arrow down appends a third, which takes over the name typed in
    // the row above.
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(cell(m, 2, TFormAutoBat::colNome), "Kart");
    EXPECT_EQ(grid->CurrentRow(), 2);
    // Three deletions on three rows leave one: the last row cannot be removed.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 1);

    const QStringList fields = entries(grid, 0, TFormAutoBat::colCampo);
    EXPECT_TRUE(fields.contains("Category"));
    EXPECT_TRUE(fields.contains("(Sponsor)"));
    EXPECT_FALSE(fields.contains("User2"));
    // No field is chosen yet, so there are no values to offer.
    EXPECT_TRUE(entries(grid, 0, TFormAutoBat::colValore).isEmpty());
    choose(grid, 0, TFormAutoBat::colCampo, "Category");
    // C has an empty category, which is not offered as a value.
    EXPECT_EQ(entries(grid, 0, TFormAutoBat::colValore), QStringList{"Junior"});
    // The list follows the database while the dialog is open.
    competitor("D", "Senior");
    EXPECT_EQ(entries(grid, 0, TFormAutoBat::colValore), (QStringList{"Junior", "Senior"}));
    choose(grid, 0, TFormAutoBat::colValore, "Junior");
    // A and B are the two Juniors; C has no category and D is a Senior.
    EXPECT_EQ(cell(m, 0, TFormAutoBat::colTotale), "2");
    EXPECT_FALSE(m->item(0, TFormAutoBat::colTotale)->isEditable());
    EXPECT_EQ(entries(grid, 0, TFormAutoBat::colCopia), QStringList{"Template"});
    type(grid, 0, TFormAutoBat::colOgniQuanti, "123");
    // The third digit is not accepted: the cell takes two characters.
    EXPECT_EQ(cell(m, 0, TFormAutoBat::colOgniQuanti), "12");
}

// Runs the creation of heats three times: refused at the question, confirmed, and confirmed with
// the template heat gone.
TEST_F(AutoDialogs, HeatsCreateAsksThenNamesWhatItMadeAndWhatFailed) {
    for (int i = 0; i < 25; ++i)
        competitor(QStringLiteral("J%1").arg(i), "Junior");
    data->Heat("Template", {});
    TFormAutoBat dlg(*dataB);
    dlg.SetDialogs(ui.dialogs());
    // A fixed seed makes the draw the same on every run.
    dlg.SetRandomIndex(SeededRandomIndex(1));
    // Passed by reference, so the dialog uses the fixture's copier itself and not a copy of it.
    dlg.SetHeatCopier(std::ref(copier));
    show(dlg);
    TGridView* grid = dlg.grid();
    choose(grid, 0, TFormAutoBat::colCampo, "Category");
    choose(grid, 0, TFormAutoBat::colValore, "Junior");
    type(grid, 0, TFormAutoBat::colOgniQuanti, "10");
    type(grid, 0, TFormAutoBat::colProve, "2");
    choose(grid, 0, TFormAutoBat::colCopia, "Template");
    type(grid, 0, TFormAutoBat::colNome, "Batteria");
    // Row 2 has only its template: incomplete, so the question says so; No writes nothing.
    choose(grid, 1, TFormAutoBat::colCopia, "Template");
    ui.answer = false;
    dlg.Button1->click();
    // value(0) gives an empty string when nothing was asked, so a missing question fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(ui.asked.value(0),
              "Not all lines have the parameters set correctly!\nDo you confirm the creation "
              "anyway?");
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(heatNames(), QStringList{"Template"});

    ui.answer = true;
    dlg.Button1->click();
    EXPECT_FALSE(dlg.isVisible());
    // 25 drivers at 10 a heat need 3 heats. Each is run twice, which makes 6 records, but the
    // message counts the 3 heats.
    EXPECT_EQ(ui.informed, QStringList{"3 heat created!"});
    EXPECT_EQ(heatNames(), (QStringList{"Template", "Batteria1_Junior_R1", "Batteria1_Junior_R2",
                                        "Batteria2_Junior_R1", "Batteria2_Junior_R2",
                                        "Batteria3_Junior_R1", "Batteria3_Junior_R2"}));

    // Reopened, the grid is as it was; the template now gone, the row is refused and named.
    kvl::Exec(db(), "DELETE FROM batt WHERE descriz <> 'Template'");
    show(dlg);
    EXPECT_EQ(cell(dlg.model(), 0, TFormAutoBat::colNome), "Batteria");
    // Done after the dialog is open, so row 1 still names a template that no longer exists in the
    // database.
    kvl::Exec(db(), "DELETE FROM batt");
    // The earlier questions are cleared so that value(0) is the new one. The informed list is
    // kept, which is why the new message is at index 1.
    ui.asked.clear();
    dlg.Button1->click();
    EXPECT_EQ(ui.asked.value(0),
              "Not all lines have the parameters set correctly!\nDo you confirm the creation "
              "anyway?");
    ASSERT_EQ(ui.informed.size(), 2);
    EXPECT_TRUE(ui.informed[1].startsWith("0 heat created!\n\nRow 1: "))
        << ui.informed[1].toStdString();
    EXPECT_TRUE(heatNames().isEmpty());
    // The refused row also goes to the message log, not just to the closing message.
    EXPECT_TRUE(dataB->messageLog().lines().join('\n').contains("Row 1: "));
}

// Shows both dialogs in three languages and expects no caption to be cut. The language is passed
// to the assertion, so a failure tells which one it was.
TEST_F(AutoDialogs, NothingIsCutInAnyLanguage) {
    TFormAutoBat bat(*dataB);
    TFormAutoFin fin(*dataB);
    for (QDialog* d : {static_cast<QDialog*>(&bat), static_cast<QDialog*>(&fin)}) {
        show(*d);
        for (int language : {kvl::LangItalian, kvl::LangEnglish, kvl::LangGerman}) {
            kvl::SetLanguage(language);
            // Brings up the split field, which is hidden otherwise, so that it is laid out and
            // checked too.
            fin.RAB_split->click();
            // Several rounds, since handling the language change can post further layout events.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            EXPECT_EQ(kvl::test::CutCaptions(d).join(" | "), QString()) << language;
        }
        d->hide();
    }
    // The language is global to the process, and the other tests compare English texts.
    kvl::SetLanguage(kvl::LangEnglish);
}

// Adds qualifying heats with results, from which the finals dialog picks its drivers.
class AutoFinalsForm : public AutoDialogs {
protected:
    // Places the drivers in the order of the list: for ids 7, 4, 9 driver 7 is first, 4 second and
    // 9 third. Returns the id of the heat.
    QString qualifying(const QString& name, const QList<int>& ids) {
        const QString h = data->Heat(name, ids);
        for (int i = 0; i < ids.size(); ++i) {
            test::Standing s;
            s.posiz = i + 1;
            data->Result(h, ids[i], s);
        }
        return h;
    }
    // Only the id is filled in; the other fields keep their defaults.
    TDatiBatt record(const QString& id) {
        TDatiBatt d;
        d.idBatt = id;
        return d;
    }
};

// Takes the finals dialog from its default grid through a missing choice, a creation, a refused
// question and a failed copy.
TEST_F(AutoFinalsForm, FinalsFromTheGridWithTheirQuestionsAndWarnings) {
    QList<int> ids;
    for (int i = 0; i < 6; ++i)
        ids << competitor(QStringLiteral("D%1").arg(i), "");
    // Six drivers split into two heats: the first three in Q1, the rest in Q2.
    const QString q1 = qualifying("Q1", ids.mid(0, 3));
    const QString q2 = qualifying("Q2", ids.mid(3));
    TFormAutoFin dlg(*dataB);
    dlg.SetDialogs(ui.dialogs());
    dlg.SetHeatCopier(std::ref(copier));
    dlg.QualifyingHeats = {record(q1), record(q2)};
    show(dlg);
    TGridView* grid = dlg.grid();
    QStandardItemModel* m = dlg.model();
    // Nine prepared rows, Final A to Final I, each named after its type.
    ASSERT_EQ(m->rowCount(), 9);
    EXPECT_EQ(cell(m, 0, TFormAutoFin::colTipo), "Final A");
    EXPECT_EQ(cell(m, 8, TFormAutoFin::colNome), "Final I");
    EXPECT_EQ(cell(m, 8, TFormAutoFin::colProve), "1");
    EXPECT_FALSE(dlg.EDI_split->isVisible());
    // Index -1 means no parameter heat is preselected, which leads to the warning below.
    EXPECT_EQ(dlg.CBX_paramGara->currentIndex(), -1);
    EXPECT_FALSE(dlg.RAB_normale->toolTip().isEmpty());

    // No parameter heat: a warning, nothing asked.
    dlg.Button1->click();
    EXPECT_EQ(ui.warned, QStringList{"Select a race for the parameters!"});
    EXPECT_TRUE(ui.asked.isEmpty());

    dlg.CBX_paramGara->setCurrentIndex(dlg.CBX_paramGara->findText("Q1"));
    // Two finals of 2 drivers take 4 of the 6, so the later warning that not all were included is
    // expected.
    type(grid, 0, TFormAutoFin::colPiloti, "2");
    type(grid, 1, TFormAutoFin::colPiloti, "2");
    type(grid, 1, TFormAutoFin::colProve, "2");
    type(grid, 1, TFormAutoFin::colNome, "Kart B");
    dlg.RAB_split->click();
    EXPECT_TRUE(dlg.EDI_split->isVisible());
    ui.warned.clear();
    dlg.Button1->click();
    EXPECT_EQ(ui.asked, QStringList{"Confirm the automatic creation of the finals?"});
    EXPECT_EQ(ui.warned, QStringList{"Not all drivers were included in the final!"});
    EXPECT_FALSE(dlg.isVisible());
    // Final A has one run and the renamed second final has two, so three heats follow the
    // qualifying ones. The rows without a driver count create nothing.
    EXPECT_EQ(heatNames(), (QStringList{"Q1", "Q2", "Final A_R1", "Kart B_R1", "Kart B_R2"}));

    // Reopened, the choices stay; cross over five heats asks first, and No writes nothing.
    dlg.QualifyingHeats = {record(q1), record(q2), record(q1), record(q2), record(q1)};
    show(dlg);
    EXPECT_TRUE(dlg.RAB_split->isChecked());
    // Read through the model pointer taken before the first showing, so the dialog has to keep the
    // same model when it reopens.
    EXPECT_EQ(cell(m, 1, TFormAutoFin::colNome), "Kart B");
    dlg.RAB_cross->click();
    EXPECT_FALSE(dlg.EDI_split->isVisible());
    dlg.CBX_paramGara->setCurrentIndex(0);
    ui.asked.clear();
    ui.answer = false;
    dlg.Button1->click();
    EXPECT_EQ(ui.asked, QStringList{"Races beyond 4 are not used!\nContinue?"});
    EXPECT_TRUE(dlg.isVisible());
    // Still the two qualifying heats and the three finals from the first creation.
    EXPECT_EQ(heatNames().size(), 5);

    // A failure is shown with its own text; what was written stays and the dialog stays open.
    ui.answer = true;
    // Makes the copier refuse this one heat, so the creation stops partway.
    copier.failOn = "Kart B_R2";
    dlg.Button1->click();
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("copy refused"));
    EXPECT_TRUE(dlg.isVisible());
    // One more than the five before: the failure does not undo everything written ahead of it.
    EXPECT_EQ(heatNames().size(), 6);
}

} // namespace
