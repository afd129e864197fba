// The four result dialogs driven by key events on a real race database: the correction dialog's
// modes, lists and time text, the penalties dialog over it, the result change and the merge
// settings, with their boxes scripted.

#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/results/ResultsEngine.h"
#include "Manager/results/tests/ResultsTestKit.h"
#include "Manager/ui/TFormGT.h"
#include "Manager/ui/TFormGiriTempo.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormMerge.h"
#include "Manager/ui/TFormPenalita.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace kvlmanager;
using namespace kvlmanager::test;

// Opens real dialogs modally and operates them from inside their own event loops. A test fills the
// race database through RaceData, queues a lambda with Inside, then calls the blocking show, exec
// or Execute; the lambda types, clicks and copies widget state into locals, and the expectations
// run after the call returns. The queued lambda has to close its dialog, or the blocking call
// never comes back. DialogRecorder stands in for the message boxes and keeps their texts. The
// merge tests add a fixed clock and compare the dialog's definition with a run of the command line
// tool.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// PrintTo has to live in QString's own namespace, because GoogleTest finds it by
// argument-dependent lookup. The two macros supply that namespace when Qt is built with one.
QT_END_NAMESPACE

namespace {

using kvl::DaysToMs;
using kvl::MsToDays;

// Gives a test its TDataB and a RaceData that writes to the same database. The dialogs read that
// database too, so rows inserted directly by SQL show up in their lists.
class ResultDialogs : public ::testing::Test {
protected:
    // StartDataB receives the address of shown, which the main window test later expects to be
    // empty. RaceData comes last because it takes the database that dataB has opened.
    void SetUp() override {
        dataB = StartDataB(&shown);
        // The captions of the competitor columns in the test's language.
        dataB->BuildNomiCaptions();
        dataB->BuildNomiFieldList();
        data = std::make_unique<RaceData>(dataB->database());
    }
    // Resetting by hand keeps the order right: data goes before the database it works on, and
    // dataB goes before shown. Left to the destructors, shown would die first, being declared
    // last.
    void TearDown() override {
        data.reset();
        dataB.reset();
    }
    QSqlDatabase db() { return dataB->database(); }
    // RaceData takes the surname alone, so the first name and race number follow in an update.
    // numGara is stored exactly as passed, and callers pad it with blanks to four characters, as
    // in "  12".
    int Named(const QString& cognome, const QString& nome, const QString& numGara) {
        const int id = data->Competitor(cognome);
        kvl::Exec(db(), "UPDATE nomi SET nome = :n, numGara = :g WHERE idx = :i",
                  {{"n", nome}, {"g", numGara}, {"i", id}});
        return id;
    }
    // Runs `inside` once the dialog's modal loop runs.
    static void Inside(QWidget* dialog, std::function<void()> inside) {
        // A zero timer fires when an event loop next runs, which is the loop of the dialog opened
        // right after this call. The dialog is the timer's context, so the lambda is dropped if
        // the dialog is destroyed first. Lambdas capture locals by reference, so the blocking call
        // must follow in the same scope.
        QTimer::singleShot(0, dialog, std::move(inside));
    }
    // The database is handed over as a callable, so the dialog asks the fixture for the connection
    // rather than being given one at construction. Replacing dialogs before the first show keeps a
    // real message box from blocking the run.
    std::unique_ptr<TFormGT> Gt(DialogRecorder& boxes) {
        auto gt = std::make_unique<TFormGT>([this] { return db(); }, dataB->loopTypeNames);
        gt->dialogs = boxes.dialogs();
        return gt;
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<RaceData> data;
    QStringList shown;
};

// One dialog object goes through the modes in turn, so a control left visible by the previous mode
// would appear in the next mode's list and fail the comparison.
TEST_F(ResultDialogs, CorrectionModesShowExactlyTheirControls) {
    DialogRecorder boxes;
    auto gt = Gt(boxes);
    EXPECT_EQ(gt->size(), QSize(310, 368));
    using Show = std::function<int(TFormGT&)>;
    // Pairs a call that opens the dialog with the object names of the controls that must be
    // visible. The names are compared with objectName(), so renaming a widget breaks the table.
    const std::pair<Show, QStringList> modes[] = {
        {[](TFormGT& d) { return d.ShowTimeLaps("c", "h"); }, {"Memo1", "EDI_tempo", "EDI_giri"}},
        {[](TFormGT& d) { return d.ShowPoints("c", "h"); }, {"Memo1", "EDI_punti"}},
        {[](TFormGT& d) { return d.ShowPositions("c", "h"); }, {"Memo1", "EDI_posiz"}},
        {[](TFormGT& d) { return d.ShowTime("c", "h"); }, {"Memo1", "EDI_tempo"}},
        {[](TFormGT& d) { return d.ShowDriver("c", "h"); }, {"CBX_piloti"}},
        {[](TFormGT& d) { return d.ShowTranspDriver("c", 5); }, {"CBX_piloti", "EDI_nGara"}},
        {[](TFormGT& d) { return d.ShowAddPassing("c"); },
         {"CBX_tipoPosto", "CBX_batt", "Memo1", "CBX_piloti", "EDI_tempo", "EDI_settore"}},
    };
    // The candidates checked for visibility. A control missing here could be shown wrongly without
    // failing the test, so a new input field belongs in this list as well as in the table.
    const QList<QWidget*> all{gt->EDI_tempo,     gt->EDI_giri,    gt->EDI_punti,  gt->EDI_posiz,
                              gt->EDI_nGara,     gt->EDI_settore, gt->CBX_piloti, gt->CBX_batt,
                              gt->CBX_tipoPosto, gt->Memo1};
    for (const auto& [show, expected] : modes) {
        QStringList visible;
        bool labelsFollow = true;
        // Visibility has to be read while the dialog is open, since isVisible() is false for the
        // children of a hidden window.
        Inside(gt.get(), [&] {
            for (QWidget* w : all)
                if (w->isVisible())
                    visible << w->objectName();
            // The labels are not in the table; they are tied to their fields instead, so a caption
            // without its field, or a field without its caption, clears the flag.
            labelsFollow = gt->LAB_nota->isVisible() == gt->Memo1->isVisible() &&
                           gt->LAB_piloti->isVisible() == gt->CBX_piloti->isVisible();
            QTest::keyClick(gt.get(), Qt::Key_Escape);
        });
        EXPECT_EQ(show(*gt), CorrectionDialog::mrCancel);
        // Both lists are sorted because the table and the candidate list name the controls in
        // different orders; only membership counts.
        QStringList want = expected;
        want.sort();
        visible.sort();
        EXPECT_EQ(visible, want);
        EXPECT_TRUE(labelsFollow);
        EXPECT_EQ(gt->windowTitle(), QStringLiteral("c"));
    }
    QString heading;
    Inside(gt.get(), [&] {
        heading = gt->Label1->text();
        QTest::keyClick(gt.get(), Qt::Key_Escape);
    });
    gt->ShowTranspDriver("c", 5);
    EXPECT_EQ(heading, QStringLiteral("Transp: 5"));
}

// Follows one dialog through four shows, with the members left by one show serving as the presets
// of the next. Reordering the blocks would change the expected values.
TEST_F(ResultDialogs, CorrectionTimeIsReadUncappedAndARefusedOneKeepsEveryMember) {
    DialogRecorder boxes;
    auto gt = Gt(boxes);
    // Times are held in days and compared in milliseconds. Here -5000 ms must appear as
    // "-00:00:05.000" and come back as -5000, so the sign survives both conversions.
    gt->tempo = MsToDays(-5000);
    gt->giri = 3;
    // The member uses CRLF and ends with a line break. The editor shows "two\nlines" without the
    // final break, and confirming has to restore both the CRLF and the ending.
    gt->nota = QStringLiteral("two\r\nlines\r\n");
    QString shownTime, shownNote;
    Inside(gt.get(), [&] {
        shownTime = gt->EDI_tempo->text();
        shownNote = gt->Memo1->toPlainText();
        QTest::keyClick(gt->EDI_tempo, Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowTimeLaps("Laps / time", QString()), CorrectionDialog::mrOk);
    EXPECT_EQ(shownTime, QStringLiteral("-00:00:05.000"));
    EXPECT_EQ(shownNote, QStringLiteral("two\nlines"));
    EXPECT_EQ(DaysToMs(gt->tempo), -5000);
    EXPECT_EQ(gt->nota, QStringLiteral("two\r\nlines\r\n"));

    // 25 h is 90,000,000 ms, more than a day. The text must read 25:00:00.000 instead of wrapping
    // to 01:00:00.000, and the value must survive a confirmation that changes the laps alone.
    gt->tempo = MsToDays(25 * 3600000LL);
    Inside(gt.get(), [&] {
        shownTime = gt->EDI_tempo->text();
        gt->EDI_giri->selectAll();
        QTest::keyClicks(gt->EDI_giri, QStringLiteral("4")); // only the laps change
        QTest::keyClick(gt->EDI_giri, Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowTimeLaps("Laps / time", QString()), CorrectionDialog::mrOk);
    EXPECT_EQ(shownTime, QStringLiteral("25:00:00.000"));
    EXPECT_EQ(DaysToMs(gt->tempo), 25 * 3600000LL);
    EXPECT_EQ(gt->giri, 4);

    // Refused texts keep the dialog open and change no member; a good one is then taken.
    bool openAfterRefusal = false;
    Inside(gt.get(), [&] {
        // Valid new laps and a longer note are entered before the bad times. If the dialog stored
        // its fields one by one before checking the time, giri would become 9 and nota would
        // change, which the expectations below rule out.
        gt->EDI_giri->selectAll();
        QTest::keyClicks(gt->EDI_giri, QStringLiteral("9"));
        QTest::keyClicks(gt->Memo1, QStringLiteral(" more"));
        // Two refusals in one show must give two error boxes, so the check runs again at each
        // confirmation.
        for (const char* bad : {"1:2:3", "61"}) {
            gt->EDI_tempo->selectAll();
            QTest::keyClicks(gt->EDI_tempo, QString::fromUtf8(bad));
            QTest::keyClick(gt->EDI_tempo, Qt::Key_Return);
        }
        openAfterRefusal = gt->isVisible();
        // The refusals leave the modal loop running, so Escape is what lets ShowTimeLaps return.
        QTest::keyClick(gt.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(gt->ShowTimeLaps("Laps / time", QString()), CorrectionDialog::mrCancel);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(boxes.errors, (QStringList{"Time not valid!", "Time not valid!"}));
    EXPECT_EQ(gt->giri, 4);
    EXPECT_EQ(gt->nota, QStringLiteral("two\r\nlines\r\n"));
    EXPECT_EQ(DaysToMs(gt->tempo), 25 * 3600000LL);

    Inside(gt.get(), [&] {
        // "-1:23.5" is read as minus one minute and 23.5 seconds: 60,000 + 23,500 gives 83,500 ms,
        // with the sign applied to the whole value.
        gt->EDI_tempo->selectAll();
        QTest::keyClicks(gt->EDI_tempo, QStringLiteral("-1:23.5"));
        gt->Memo1->clear();
        QTest::keyClick(gt->Memo1, Qt::Key_Return); // adds no line: confirms
    });
    ASSERT_EQ(gt->ShowTime("Time", QString()), CorrectionDialog::mrOk);
    EXPECT_EQ(DaysToMs(gt->tempo), -83500);
    EXPECT_EQ(gt->nota, QString());
}

// Checks how the competitor list is labelled and ordered in two modes, and how a transponder or a
// typed race number picks an entry. Competitors are inserted in neither of the two orders.
TEST_F(ResultDialogs, CompetitorListsRaceNumberSearchAndTransponder) {
    const int rossi = Named("Rossi", "Mario", "  12");
    const int verdi = Named("Verdi", "Luca", "");
    const int bianchi = Named("Bianchi", "Anna", "   7");
    kvl::Exec(db(), "UPDATE nomi SET classe = 'Mini' WHERE idx = :i", {{"i", bianchi}});
    // Transponder 4711 belongs to Rossi, while 4712 points to the negative id -3, which matches no
    // row made here.
    kvl::Exec(db(), "INSERT INTO linkTransp (idNome, transp) VALUES (:r, 4711), (-3, 4712)",
              {{"r", rossi}});
    DialogRecorder boxes;
    auto gt = Gt(boxes);

    QStringList items;
    Inside(gt.get(), [&] {
        for (int i = 0; i < gt->CBX_piloti->count(); ++i)
            items << gt->CBX_piloti->itemText(i);
        // Confirming without a choice is still an OK; the caller recognises it by idNome being -1.
        QTest::keyClick(gt.get(), Qt::Key_Return); // nothing chosen
    });
    ASSERT_EQ(gt->ShowDriver("Driver", QString()), CorrectionDialog::mrOk);
    // This mode sorts by the padded race number, so 7 comes before 12. An entry without a number
    // gets seven blanks in place of "[  12] ", which keeps the names aligned.
    EXPECT_EQ(items,
              (QStringList{"       Verdi Luca", "[   7] Bianchi Anna", "[  12] Rossi Mario"}));
    EXPECT_EQ(gt->idNome, -1);

    // The starting value -2 cannot be mistaken for -1, which is the combo box's own index for no
    // selection. A lambda that never ran would therefore be noticed.
    int preselected = -2, afterTwelve = -2, afterUnknown = -2;
    QString twelve;
    Inside(gt.get(), [&] {
        preselected = gt->CBX_piloti->currentIndex();
        // Clearing the preselected entry first makes the later index 1 prove that the search found
        // Rossi, not that the transponder's choice was still standing.
        gt->CBX_piloti->setCurrentIndex(-1);
        QTest::keyClicks(gt->EDI_nGara, QStringLiteral("12"));
        afterTwelve = gt->CBX_piloti->currentIndex();
        twelve = gt->CBX_piloti->currentText();
        // The field now holds 123, a number nobody has. The earlier hit must be dropped, or
        // confirming would assign the transponder to Rossi by mistake.
        QTest::keyClicks(gt->EDI_nGara, QStringLiteral("3"));
        afterUnknown = gt->CBX_piloti->currentIndex();
        gt->EDI_nGara->clear();
        // A plain 7 matches the stored "   7", so the search disregards the padding.
        QTest::keyClicks(gt->EDI_nGara, QStringLiteral("7"));
        QTest::keyClick(gt->EDI_nGara, Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowTranspDriver("Transponder", 4711), CorrectionDialog::mrOk);
    EXPECT_EQ(preselected, 1); // Rossi, by surname: Bianchi, Rossi, Verdi
    EXPECT_EQ(afterTwelve, 1);
    // This mode adds the class after the name and a closing blank. Rossi has none, so two blanks
    // remain, while Bianchi's entry ends in "(Mini) ".
    EXPECT_EQ(twelve, QStringLiteral("[  12] Rossi Mario  "));
    EXPECT_EQ(afterUnknown, -1);
    EXPECT_EQ(gt->idNome, bianchi);
    EXPECT_EQ(gt->driverItems().value(0), QStringLiteral("[   7] Bianchi Anna (Mini) "));

    // A placeholder's transponder preselects nobody; a hidden list gives no competitor.
    Inside(gt.get(), [&] {
        preselected = gt->CBX_piloti->currentIndex();
        QTest::keyClick(gt.get(), Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowTranspDriver("Transponder", 4712), CorrectionDialog::mrOk);
    EXPECT_EQ(preselected, -1);
    // ShowTime has no competitor list, so idNome must be -1 after it, whatever the list could
    // still contain.
    Inside(gt.get(), [&] { QTest::keyClick(gt->EDI_tempo, Qt::Key_Return); });
    ASSERT_EQ(gt->ShowTime("Time", QString()), CorrectionDialog::mrOk);
    EXPECT_EQ(gt->idNome, -1);
    (void)verdi;
}

// Shows the passing dialog twice on the same object. The first show leaves the heat open and sets
// post type and sector; the second must offer those two again and take the heat.
TEST_F(ResultDialogs, AddedPassingKeepsPostTypeAndSectorAndNeedsAHeatChosen) {
    const int rossi = Named("Rossi", "Mario", "  12");
    const QString stage = data->Heat("Stage 1", {rossi});
    // Setting tipoG to 4 is what brings this heat into the dialog's list. The second heat keeps
    // its type and must be missing from it.
    kvl::Exec(db(), "UPDATE batt SET tipoG = 4 WHERE idBatt = :b", {{"b", stage}});
    data->Heat("Not a stage", {rossi});
    DialogRecorder boxes;
    auto gt = Gt(boxes);
    QStringList heats, posts;
    Inside(gt.get(), [&] {
        for (int i = 0; i < gt->CBX_batt->count(); ++i)
            heats << gt->CBX_batt->itemText(i);
        for (int i = 0; i < gt->CBX_tipoPosto->count(); ++i)
            posts << gt->CBX_tipoPosto->itemText(i);
        // The index is stored as tipoPosto itself: 3 is "Intermediate" in the list of five.
        // Reordering the entries would change the meaning of stored values.
        gt->CBX_tipoPosto->setCurrentIndex(3);
        QTest::keyClicks(gt->EDI_settore, QStringLiteral("5"));
        QTest::keyClick(gt->EDI_settore, Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowAddPassing("Passing"), CorrectionDialog::mrOk);
    EXPECT_EQ(heats, QStringList{"Stage 1"});
    EXPECT_EQ(posts, (QStringList{"Start", "Finish", "Start/Finish", "Intermediate", "SpeedTrap"}));
    // OK is returned even though no heat was chosen, so a caller has to test idBatt for being
    // empty before adding the passing.
    EXPECT_EQ(gt->idBatt, QString());
    EXPECT_EQ(gt->tipoPosto, 3);
    EXPECT_EQ(gt->settore, 5);

    int post = -2;
    QString sector;
    Inside(gt.get(), [&] {
        post = gt->CBX_tipoPosto->currentIndex();
        sector = gt->EDI_settore->text();
        gt->CBX_batt->setCurrentIndex(0);
        QTest::keyClick(gt->EDI_settore, Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowAddPassing("Passing"), CorrectionDialog::mrOk);
    EXPECT_EQ(post, 3);
    // The text is compared as a number, so the check does not depend on how the field formats the
    // 5.
    EXPECT_EQ(sector.toInt(), 5);
    EXPECT_EQ(gt->idBatt, stage);
}

// Checks that a large list is complete and that the race number search reaches its last entry.
TEST_F(ResultDialogs, TenThousandCompetitorsFillTheList) {
    {
        // One transaction around the 10,000 inserts avoids a commit per row. The block ends before
        // the dialog opens, so the list is read after the commit.
        kvl::Transaction tx(db());
        QSqlQuery q(db());
        q.prepare("INSERT INTO nomi (cognome, nome, numGara) VALUES (:c, 'X', :g)");
        for (int i = 0; i < 10000; ++i) {
            // Five digits with leading zeros: the last row, i = 9999, becomes C09999 with race
            // number 9999, which is the name expected at the end.
            q.bindValue(":c", QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')));
            q.bindValue(":g", QString::number(i % 10000).rightJustified(4, u' '));
            ASSERT_TRUE(q.exec());
        }
        tx.commit();
    }
    DialogRecorder boxes;
    auto gt = Gt(boxes);
    int count = 0;
    Inside(gt.get(), [&] {
        count = gt->CBX_piloti->count();
        // Typing passes through 9, 99 and 999, which are race numbers of other competitors here.
        // The selection has to move on with each key and end on 9999.
        QTest::keyClicks(gt->EDI_nGara, QStringLiteral("9999"));
        QTest::keyClick(gt->EDI_nGara, Qt::Key_Return);
    });
    ASSERT_EQ(gt->ShowTranspDriver("Transponder", 1), CorrectionDialog::mrOk);
    EXPECT_EQ(count, 10000);
    EXPECT_EQ(kvl::Value(db(), "SELECT cognome FROM nomi WHERE idx = :i", {{"i", gt->idNome}}),
              QStringLiteral("C09999"));
}

// Runs the penalties dialog three times on one competitor: without a change, with a correction
// added and with it removed. The result tells the caller whether anything changed, not which key
// closed the dialog.
TEST_F(ResultDialogs, PenaltiesDialogListsWritesAndIsOkOnlyWhenSomethingChanged) {
    const int rossi = Named("Rossi", "Mario", "  12");
    const QString heat = data->Heat("Final", {rossi});
    data->Laps(heat, rossi, {65.3, 66});
    DialogRecorder boxes;
    auto gt = Gt(boxes);
    // The penalties dialog borrows the correction dialog by reference, so the test can script gt
    // directly while form uses it for input.
    TFormPenalita form([this] { return db(); }, *gt);
    form.dialogs = boxes.dialogs();

    QString caption;
    Inside(&form, [&] {
        caption = form.windowTitle();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(form.Execute(heat, rossi), QDialog::Rejected);
    EXPECT_EQ(caption, QStringLiteral("Rossi Mario"));

    int rows = -1;
    QString correction, note;
    bool idxHidden = false;
    Inside(&form, [&] {
        // The inner lambda is queued before the action is triggered because trigger() blocks until
        // the correction dialog closes. Once it returns, the grid must already contain the new
        // row.
        Inside(gt.get(), [&] {
            gt->EDI_tempo->selectAll();
            QTest::keyClicks(gt->EDI_tempo, QStringLiteral("5"));
            gt->EDI_giri->selectAll();
            QTest::keyClicks(gt->EDI_giri, QStringLiteral("1"));
            QTest::keyClicks(gt->Memo1, QStringLiteral("Cut chicane"));
            QTest::keyClick(gt->EDI_giri, Qt::Key_Return);
        });
        form.ACT_penalita->trigger();
        rows = form.STG_pena->rowCount();
        correction = form.STG_pena->item(0, 1)->text();
        note = form.STG_pena->item(0, 2)->text();
        idxHidden = form.STG_pena->isColumnHidden(3);
        // The dialog is closed here and left with Escape in the removal step, and both shows must
        // still return Accepted because a correction was written or deleted.
        form.close();
    });
    EXPECT_EQ(form.Execute(heat, rossi), QDialog::Accepted);
    EXPECT_EQ(rows, 1);
    // Both a time and a lap were typed, but the grid's correction text names the lap alone.
    EXPECT_EQ(correction, QStringLiteral("Lp: 1"));
    EXPECT_EQ(note, QStringLiteral("Cut chicane"));
    EXPECT_TRUE(idxHidden);

    // Removing it, answered Yes, is a change too.
    Inside(&form, [&] {
        // The removal works on the selected row, so the correction from the previous show must
        // have been loaded again from the database for row 0 to exist.
        form.STG_pena->selectRow(0);
        form.ACT_rimuovi->trigger();
        rows = form.STG_pena->rowCount();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    EXPECT_EQ(form.Execute(heat, rossi), QDialog::Accepted);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(boxes.asked, QStringList{"Do you confirm the cancellation of the correction?"});
    // Looks past the grid into the database: no giri row with a tipo of 30 or more may be left
    // after the removal.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM giri WHERE tipo >= 30"), 0);
}

// Reuses one form for several shows and sets its public members between them. They carry the
// presets in and the results out.
TEST_F(ResultDialogs, ResultChangeShowsTheTimeAndConfirmsWithEnterInTheLaps) {
    TFormGiriTempo form;
    EXPECT_EQ(form.size(), QSize(250, 122));
    // 3,723,456 ms is 1 h (3,600,000), 2 min (120,000), 3 s (3,000) and 456 ms, which gives the
    // four field values 1, 2, 3 and 456.
    form.tempo = MsToDays(3723456);
    form.giri = 7;
    form.punti = 2.5F;
    form.SetPointsVisible(true);
    QList<int> shownTime;
    QWidget* focus = nullptr;
    Inside(&form, [&] {
        shownTime = {form.EDI_hh->value(), form.EDI_mm->value(), form.EDI_ss->value(),
                     form.EDI_ms->value()};
        // focusWidget() reports the form's own focus child, so the check does not need the window
        // to be active on the desktop.
        focus = form.focusWidget();
        form.EDI_giri->selectAll();
        QTest::keyClicks(form.EDI_giri, QStringLiteral("8"));
        QTest::keyClick(form.EDI_giri, Qt::Key_Return);
    });
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(shownTime, (QList<int>{1, 2, 3, 456}));
    // The focus may sit on the laps field itself or on a child editor inside it, so both are
    // accepted.
    EXPECT_TRUE(focus == form.EDI_giri || (focus && focus->parentWidget() == form.EDI_giri));
    EXPECT_EQ(DaysToMs(form.tempo), 3723456);
    EXPECT_EQ(form.giri, 8);
    EXPECT_FLOAT_EQ(form.punti, 2.5F);

    // Negative presets hide their fields and come back as 0; 25 h stays 25 h.
    form.giri = -1;
    form.tempo = -1.0;
    bool giriShown = true, hoursShown = true;
    Inside(&form, [&] {
        giriShown = form.EDI_giri->isVisible();
        hoursShown = form.EDI_hh->isVisible();
        form.BUT_salva->click();
    });
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_FALSE(giriShown);
    EXPECT_FALSE(hoursShown);
    EXPECT_EQ(form.giri, 0);
    EXPECT_EQ(form.tempo, 0);

    // The negative preset has been returned as 0 by now, so this show starts from a fresh time
    // whose hours exceed a day.
    form.tempo = MsToDays(25 * 3600000LL);
    Inside(&form, [&] { form.BUT_salva->click(); });
    ASSERT_EQ(form.exec(), QDialog::Accepted);
    EXPECT_EQ(DaysToMs(form.tempo), 25 * 3600000LL);
    // Enter elsewhere does not confirm; closing is Cancel.
    Inside(&form, [&] {
        QTest::keyClick(form.EDI_hh, Qt::Key_Return);
        // hoursShown is reused as "still open". It was last set to false, so finding it true later
        // proves that this lambda ran and that Enter in the hours did not accept.
        hoursShown = form.isVisible();
        form.close();
    });
    EXPECT_EQ(form.exec(), QDialog::Rejected);
    EXPECT_TRUE(hoursShown);
}

// Adds a merge dialog with fixed surroundings to the race database: a caption for one user field,
// scripted boxes and a clock that stands still.
class MergeDialog : public ResultDialogs {
protected:
    void SetUp() override {
        ResultDialogs::SetUp();
        // The caption is saved and loaded before the form is built from dataB, so that its field
        // list can offer "(Sponsor)" for the column User1.
        dataB->SetSetting("textUser1", "Sponsor");
        dataB->LoadSettings();
        form = std::make_unique<TFormMerge>(*dataB);
        form->dialogs = boxes.dialogs();
        // The default description contains the date and time, so a fixed clock makes it
        // predictable to the second.
        form->clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    }
    // The form was built on a reference to *dataB, so it has to go before the base class releases
    // dataB.
    void TearDown() override {
        form.reset();
        ResultDialogs::TearDown();
    }
    static QStringList Items(const QComboBox* c) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items;
    }
    DialogRecorder boxes;
    std::unique_ptr<TFormMerge> form;
};

// Follows a definition from the widgets to the public members, then through a cancelled second
// show that must leave the accepted definition alone.
TEST_F(MergeDialog, FieldsValuesScalesAndTheDefinitionOfOk) {
    EXPECT_EQ(form->size(), QSize(840, 454));
    kvl::Exec(db(), "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{S}', 'Kart cup')");
    QStringList fields, emptyValues, values;
    bool punti = true, posizioni = true;
    Inside(form.get(), [&] {
        fields = Items(form->CBX_pCampo[0]);
        punti = form->GBX_punti->isVisible();
        form->RAB_puntiSum->click();
        const int sponsor = form->CBX_pCampo[0]->findText("(Sponsor)");
        form->CBX_pCampo[0]->setCurrentIndex(sponsor);
        // Read before any competitor exists, so the value list must be empty even though a field
        // is chosen. The second show repeats this with rows present.
        emptyValues = Items(form->CBX_pValore[0]); // nomi has no rows yet
        form->CBX_pPunti[0]->showPopup();
        form->CBX_pPunti[0]->hidePopup();
        // The scale list has no blank first entry: index 0 already is the one scale inserted
        // above, as the stored "{S}" shows.
        form->CBX_pPunti[0]->setCurrentIndex(0);
        form->CBX_splitPunti->setCurrentIndex(3);
        posizioni = form->CBX_posizioni->isVisible();
        QTest::keyClicks(form->EDI_descriz, QString());
        form->Button1->click();
    });
    ASSERT_EQ(form->exec(), QDialog::Accepted);
    EXPECT_FALSE(punti);
    EXPECT_TRUE(posizioni);
    EXPECT_TRUE(fields.contains("(Sponsor)"));
    EXPECT_TRUE(fields.contains("Class"));
    EXPECT_EQ(fields.value(0), QString());
    EXPECT_FALSE(fields.contains("idx"));
    EXPECT_TRUE(emptyValues.isEmpty());
    EXPECT_EQ(form->tpMerge, 7);
    // The member holds the column name, not the caption seen in the list, so a changed caption
    // does not alter the definition.
    EXPECT_EQ(form->pCampo[0], QStringLiteral("User1"));
    EXPECT_EQ(form->pPunti[0], QStringLiteral("{S}"));
    EXPECT_EQ(form->idPunti, QStringLiteral("{S}"));
    EXPECT_EQ(form->split, 3);
    // The fixed clock, 5 March 2024 at 14:07:09, appears in day/month/year order.
    EXPECT_EQ(form->descriz, QStringLiteral("merge 05/03/2024 14:07:09"));
    EXPECT_TRUE(boxes.asked.isEmpty());

    // A second show keeps the type, the rows and the tie rule; Delete clears a value or scale.
    for (const char* classe : {"X", "Y"})
        kvl::Exec(db(), "UPDATE nomi SET classe = :c WHERE idx = :i",
                  {{"c", QString::fromUtf8(classe)}, {"i", data->Competitor("C")}});
    bool stillPuntiSum = false;
    QString row1;
    Inside(form.get(), [&] {
        stillPuntiSum = form->RAB_puntiSum->isChecked() && form->GBX_punti->isVisible();
        row1 = form->CBX_pCampo[0]->currentText();
        form->CBX_pCampo[1]->setCurrentIndex(form->CBX_pCampo[1]->findText("Class"));
        values = Items(form->CBX_pValore[1]);
        form->CBX_pValore[1]->setCurrentIndex(1);
        form->CBX_pPunti[0]->setFocus();
        QTest::keyClick(form->CBX_pPunti[0], Qt::Key_Delete);
        // Enter in the description triggers the default button, which is Cancel. An operator
        // pressing Enter out of habit therefore creates no merge.
        QTest::keyClick(form->EDI_descriz, Qt::Key_Return); // Cancel is the default
    });
    EXPECT_FALSE(form->Execute().has_value()); // as the main window's merge action sees it
    EXPECT_TRUE(stillPuntiSum);
    EXPECT_EQ(row1, QStringLiteral("(Sponsor)"));
    values.sort();
    EXPECT_EQ(values, (QStringList{"X", "Y"}));
    // Delete took the scale off the widget, yet tpMerge still has its accepted value: widgets
    // change at once, while the definition waits for OK.
    EXPECT_EQ(form->CBX_pPunti[0]->currentIndex(), -1);
    EXPECT_EQ(form->tpMerge, 7); // the last OK's definition is kept
}

// Goes through both point types on one form, answering No and then Yes within a single show, and
// ends with the team variant, which must not ask at all.
TEST_F(MergeDialog, PointTypesWithoutAScaleAskAndNoKeepsTheDialogOpen) {
    for (QRadioButton* type : {form->RAB_punti, form->RAB_puntiSum}) {
        boxes.asked.clear();
        boxes.answer = false;
        bool open = false;
        QString kept;
        Inside(form.get(), [&] {
            type->click();
            form->EDI_descriz->setText("Cup");
            form->Button1->click();
            open = form->isVisible();
            kept = form->EDI_descriz->text();
            // The answer is switched while the dialog is still open, so the second click gets
            // through. Two clicks must give two questions, so the first answer is not remembered.
            boxes.answer = true;
            form->Button1->click();
        });
        ASSERT_EQ(form->exec(), QDialog::Accepted);
        EXPECT_TRUE(open);
        EXPECT_EQ(kept, QStringLiteral("Cup"));
        EXPECT_EQ(boxes.asked,
                  (QStringList{"No point scheme has been selected!\nContinue anyway?",
                               "No point scheme has been selected!\nContinue anyway?"}));
    }
    boxes.asked.clear();
    Inside(form.get(), [&] {
        // No scale has been chosen here either, but with the team box ticked tpMerge becomes 12
        // and the question is skipped. The 3 entered as number of results arrives as nMedia.
        form->CHB_team->click();
        form->EDI_nPunti->setValue(3);
        form->Button1->click();
    });
    const std::optional<MergeDefinition> team = form->Execute();
    ASSERT_TRUE(team.has_value());
    EXPECT_TRUE(boxes.asked.isEmpty());
    EXPECT_EQ(team->tpMerge, 12);
    EXPECT_EQ(team->nMedia, 3);
}

// Makes the same points merge twice, once with the command line tool and once from the dialog's
// definition, and compares the classifications. The tool's result is the reference, so no points
// are written into the test.
TEST_F(MergeDialog, APointsSumMadeHereGivesTheToolsClassification) {
    QList<int> ids;
    for (const char* c : {"A", "B", "C"})
        ids << Named(QStringLiteral("Driver"), QString::fromUtf8(c), QString());
    // The third competitor gets class Y and the other two X, so a rule on the class has two groups
    // to tell apart.
    kvl::Exec(db(), "UPDATE nomi SET classe = CASE WHEN idx = :c THEN 'Y' ELSE 'X' END",
              {{"c", ids[2]}});
    kvl::Exec(db(), "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{S}', 'Kart cup')");
    kvl::Exec(db(), "INSERT INTO impostaPunti (idPunti, posiz, punti) VALUES ('{S}', 1, 10), "
                    "('{S}', 2, 6), ('{S}', 3, 4)");
    const QString a = data->Heat("Final A", ids);
    const QString b = data->Heat("Final B", {ids[2], ids[1], ids[0]});
    // The laps favour different competitors in the two heats, and ids[0] has none in Final B, so
    // the sums also cover a heat without laps for somebody.
    data->Laps(a, ids[0], {60, 60, 60});
    data->Laps(a, ids[1], {61, 61, 61});
    data->Laps(a, ids[2], {62, 62});
    data->Laps(b, ids[1], {59, 59});
    data->Laps(b, ids[2], {60, 60, 60});
    ResultsEngine engine(db(), false);
    // Both heats are recalculated before the tool starts, because it runs as its own process and
    // works from what the database already contains.
    engine.RecalcHeat(a, false);
    engine.RecalcHeat(b, false);

    QProcess tool;
    // These arguments are repeated step by step in the dialog below: 7 is the points sum, the rule
    // links the class to the scale, and the split is 1. Changing one side requires changing the
    // other.
    tool.start(QStringLiteral(RESULTS_PATH), {"merge", "7", a, b, "--rule", "classe:Kart cup",
                                              "--split", "1", "--description", "Tool"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // The tool's heat is found by its description, so the dialog's merge must use a different one.
    const QString byTool =
        kvl::Value(db(), "SELECT idBatt FROM batt WHERE descriz = 'Tool'").toString();
    ASSERT_FALSE(byTool.isEmpty());

    Inside(form.get(), [&] {
        form->RAB_puntiSum->click();
        form->CBX_pCampo[0]->setCurrentIndex(form->CBX_pCampo[0]->findText("Class"));
        form->CBX_pPunti[0]->showPopup();
        form->CBX_pPunti[0]->hidePopup();
        form->CBX_pPunti[0]->setCurrentIndex(0);
        form->CBX_splitPunti->setCurrentIndex(1);
        form->EDI_descriz->setText("Dialog");
        form->Button1->click();
    });
    ASSERT_EQ(form->exec(), QDialog::Accepted);
    // CalcMerge returns the id of the new heat, and an empty id would make the comparison below
    // meaningless.
    const QString byDialog = engine.CalcMerge({a, b}, form->definition());
    ASSERT_FALSE(byDialog.isEmpty());
    // Turns a classification into comparable lines of position, competitor, points and laps. The
    // heat's id and description are left out because they differ by design.
    const auto rows = [this](const QString& heat) {
        QStringList r;
        QSqlQuery q = kvl::Exec(db(),
                                "SELECT posiz, idNome, punti, giri FROM gara WHERE idBatt = :b "
                                "ORDER BY posiz",
                                {{"b", heat}});
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toDouble())
                     .arg(q.value(3).toInt());
        return r;
    };
    EXPECT_EQ(rows(byDialog), rows(byTool));
    // Two empty classifications would also be equal, so the row count proves that there was
    // something to compare.
    EXPECT_EQ(rows(byDialog).size(), 3);
}

// Drives the whole path through the main window: select two heats in the tree, trigger the action,
// confirm the dialog and find the new heat in the same tree.
TEST_F(MergeDialog, TheMainWindowsMergeActionAddsTheCombinedHeatMadeHere) {
    TFormMain main(*dataB);
    main.SetDialogs(boxes.dialogs());
    // The window gets a plain pointer to the fixture's dialog. main is a local of the test and is
    // destroyed before TearDown releases the form.
    main.SetMergeDialog(form.get());
    const int one = data->Competitor("One");
    const int two = data->Competitor("Two");
    for (const char* name : {"First", "Second"}) {
        const QString id = data->Heat(QString::fromUtf8(name), {one, two});
        kvl::Exec(db(), "UPDATE batt SET orario = '2024-05-01T10:00:00.000' WHERE idBatt = :b",
                  {{"b", id}});
        data->Laps(id, one, {60, 61});
        data->Laps(id, two, {59, 62});
    }
    main.show();
    main.ShowPage(TFormMain::pgBatt);
    main.LoadRaceTree();
    QTreeWidget* tree = main.raceTree();
    // Clicks a heat by its description. The iterator stays on the match after the break and yields
    // null when nothing matches. The ASSERT_TRUE leaves just this lambda, so the test itself goes
    // on after a missing heat.
    const auto click = [&](const QString& descriz, Qt::KeyboardModifiers m) {
        QTreeWidgetItemIterator it(tree);
        for (; *it; ++it)
            if (const TDatiBatt* n = main.NodeData(*it); n && n->descriz == descriz)
                break;
        ASSERT_TRUE(*it) << descriz.toStdString();
        // Scrolling comes first because the click is aimed at viewport coordinates, and an item
        // out of view would be missed.
        tree->scrollToItem(*it);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, m, tree->visualItemRect(*it).center());
    };
    click("First", Qt::NoModifier);
    // Ctrl extends the selection; a plain second click would replace "First" and leave a single
    // heat to merge.
    click("Second", Qt::ControlModifier);
    // Queued before the trigger, which blocks while the merge dialog is open.
    Inside(form.get(), [&] {
        form->RAB_bestLap->click();
        form->EDI_descriz->setText("Both");
        form->Button1->click();
    });
    main.ACT_merge->trigger();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    QString combined;
    // The tree is searched again without an explicit reload, so the action itself must have added
    // the combined heat.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (const TDatiBatt* n = main.NodeData(*it); n && n->descriz == QStringLiteral("Both"))
            combined = (*it)->text(0);
    EXPECT_TRUE(combined.contains("clLime")) << combined.toStdString();
    // Choosing RAB_bestLap must reach the database as tpMerge 1, which ties the dialog's choice to
    // the stored heat.
    EXPECT_EQ(kvl::Value(db(), "SELECT tpMerge FROM batt WHERE descriz = 'Both'"), 1);
}

} // namespace
