// The heat groups dialog driven by key events, offscreen, on a real database.

#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/ui/TFormGruppi.h"
#include "Manager/ui/TGridView.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include "Common/db/Script.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSqlQuery>
#include <QTest>

using namespace kvlmanager;

// Has to be in QString's namespace for GoogleTest to find it; with it, failed comparisons print
// the names as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

class GroupsForm : public ::testing::Test {
protected:
    void SetUp() override {
        dataB = test::StartDataB(&shown);
        form = std::make_unique<TFormGruppi>(*dataB);
        // The handlers from dialogs() point back into `ui`, so the recorder has to outlive the
        // form; TearDown destroys the form while `ui` still exists.
        form->SetDialogs(ui.dialogs());
    }
    void TearDown() override {
        form.reset();
        dataB.reset();
    }
    // Writes straight to the table, past the form's own checks, so tests can set up equal or zero
    // orders. They call it before open().
    void group(const QString& name, int ordine) {
        kvl::Exec(dataB->database(), "INSERT INTO gruppi (gruppo, ordine) VALUES (:g, :o)",
                  {{"g", name}, {"o", ordine}});
    }
    void open() {
        form->show();
        grid()->setFocus();
    }
    TGridView* grid() { return form->grid(); }
    // The groups as the race tree orders them: "name:ordine".
    QStringList stored() {
        // The id breaks ties, so groups of equal order come out in the order they were inserted.
        QSqlQuery q = kvl::Exec(dataB->database(),
                                "SELECT gruppo, ordine FROM gruppi ORDER BY ordine, idGruppo");
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString();
        return out;
    }
    // Reads the model, not the table, so it also shows a row that has not been saved, which
    // stored() leaves out.
    QStringList shownRows() {
        QStringList out;
        for (int r = 0; r < form->model()->rowCount(); ++r)
            out << form->model()->index(r, 0).data().toString();
        return out;
    }
    // Types a name into the current cell as the user does: the first key opens the editor.
    void type(const QString& text) {
        // For "Mini" the grid gets M, which opens the editor, and the editor gets "ini" and
        // Return. The first character has to be in Latin-1, as the key is sent as a single char.
        QTest::keyClick(grid(), text.at(0).toLatin1());
        QWidget* editor = grid()->indexWidget(grid()->currentIndex());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text over once it has seen the key.
        QCoreApplication::processEvents();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(grid(), Qt::Key(k), m);
    }
    // 0 counts the heats that belong to no group.
    int heatsIn(int idGruppo) {
        return kvl::Value(dataB->database(), "SELECT COUNT(*) FROM batt WHERE idGruppo = :g",
                          {{"g", idGruppo}})
            .toInt();
    }

    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormGruppi> form;
    test::DialogRecorder ui;
    QStringList shown;
};

TEST_F(GroupsForm, DownOnTheLastRowAppendsAndInsertGoesBeforeTheCurrentRow) {
    open();
    EXPECT_EQ(form->size(), QSize(312, 330));
    EXPECT_EQ(form->model()->headerData(0, Qt::Horizontal).toString(), "Name");
    key(Qt::Key_Down); // an empty table
    type("Kart 125");
    EXPECT_EQ(stored(), QStringList{"Kart 125:1"});

    key(Qt::Key_Down);
    type("Mini");
    key(Qt::Key_Down);
    type("Rotax");
    ASSERT_EQ(stored(), (QStringList{"Kart 125:1", "Mini:2", "Rotax:3"}));
    // The new group is current: it moves at once.
    key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_EQ(stored(), (QStringList{"Kart 125:1", "Rotax:2", "Mini:3"}));
    key(Qt::Key_Down, Qt::ControlModifier);

    grid()->SetCurrentRow(1);
    // The new row takes place 2, so Mini goes from 2 to 3 and Rotax from 3 to 4. The rows behind
    // have to be renumbered, or two groups would share an order.
    key(Qt::Key_Insert);
    EXPECT_EQ(grid()->CurrentRow(), 1);
    type("Senior");
    EXPECT_EQ(stored(), (QStringList{"Kart 125:1", "Senior:2", "Mini:3", "Rotax:4"}));
    EXPECT_EQ(shownRows(), (QStringList{"Kart 125", "Senior", "Mini", "Rotax"}));
}

TEST_F(GroupsForm, CtrlUpAndDownExchangeNeighboursButNotPastTheEnds) {
    group("A", 1);
    group("B", 2);
    group("C", 3);
    open();
    grid()->SetCurrentRow(0);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(stored(), (QStringList{"A:1", "B:2", "C:3"}));
    grid()->SetCurrentRow(2);
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(stored(), (QStringList{"A:1", "B:2", "C:3"}));

    // C is still current after the refused move, so this exchanges it with B.
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(stored(), (QStringList{"A:1", "C:2", "B:3"}));
    EXPECT_EQ(grid()->CurrentRow(), 1); // the moved group stays current
    // The action does the same as Ctrl+Down and works on the current row, so C returns to 3.
    form->ACT_dn->trigger();
    EXPECT_EQ(stored(), (QStringList{"A:1", "B:2", "C:3"}));
}

TEST_F(GroupsForm, GroupsOfEqualOrderStillMove) {
    // An older file: every group at the schema's default order.
    group("A", 0);
    group("B", 0);
    group("C", 0);
    open();
    grid()->SetCurrentRow(2);
    // Exchanging 0 with 0 would change nothing. The expected result has the groups numbered 1 to 3
    // by place, with C moved to 2.
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(stored(), (QStringList{"A:1", "C:2", "B:3"}));
}

TEST_F(GroupsForm, DeletingAGroupInUseAsksAndMovesItsHeatsToNoGroup) {
    group("Used", 1);
    group("Free", 2);
    // Both heats point to id 1, which "Used" gets as the first row of the fresh table.
    kvl::Exec(dataB->database(), "INSERT INTO batt (idBatt, descriz, idGruppo) VALUES "
                                 "('{H1}', 'h1', 1), ('{H2}', 'h2', 1)");
    open();
    grid()->SetCurrentRow(0);
    ui.answer = true;
    ui.asked.clear();
    // The grid's own question, then the group's: No to the second keeps everything.
    int calls = 0;
    PageDialogs d = ui.dialogs();
    // Replaces only this handler in a copy of the recorder's dialogs: the first question gets Yes,
    // the second No. The texts still go to `ui.asked`, so their order can be checked.
    d.askYesNo = [&](const QString& text) {
        ui.asked << text;
        return ++calls == 1;
    };
    form->SetDialogs(d);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ui.asked,
              (QStringList{"Delete record?", "The selected group is in use!\nContinue anyway?"}));
    EXPECT_EQ(stored(), (QStringList{"Used:1", "Free:2"}));
    EXPECT_EQ(heatsIn(1), 2);

    form->SetDialogs(ui.dialogs());
    // The recorder now says Yes to both questions. The heats stay and move to group 0, and "Free"
    // keeps order 2: deleting does not close the gap.
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(stored(), QStringList{"Free:2"});
    EXPECT_EQ(heatsIn(0), 2);
}

TEST_F(GroupsForm, ARowLeftWithoutANameIsNeverWritten) {
    group("A", 1);
    open();
    grid()->SetCurrentRow(0);
    key(Qt::Key_Down);
    // The new row exists only in the model; closing the dialog drops it because it has no name.
    EXPECT_EQ(form->model()->rowCount(), 2);
    form->accept();
    EXPECT_EQ(stored(), QStringList{"A:1"});

    // Nor is an empty name given to a stored group.
    EXPECT_FALSE(form->model()->setData(form->model()->index(0, 0), "  "));
    EXPECT_EQ(stored(), QStringList{"A:1"});
}

TEST_F(GroupsForm, ADuplicateNameIsRefusedAndKeptForCorrection) {
    group("Senior", 1);
    open();
    grid()->SetCurrentRow(0);
    key(Qt::Key_Down);
    // Differs from the stored name only in case, which is enough to be refused. The row stays with
    // the typed text, pending, while the table keeps one group.
    type("SENIOR");
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_TRUE(ui.errors[0].contains("#1004")) << ui.errors[0].toStdString();
    EXPECT_EQ(stored(), QStringList{"Senior:1"});
    EXPECT_EQ(shownRows(), (QStringList{"Senior", "SENIOR"}));
    EXPECT_TRUE(form->model()->HasPending());

    // The refused row is still current, so typing replaces its text and the same row is saved, at
    // order 2.
    type("Junior");
    EXPECT_EQ(stored(), (QStringList{"Senior:1", "Junior:2"}));
}

TEST_F(GroupsForm, AddGroupRefusesANameInAnyCase) {
    group("A", 4);
    // 0 means that nothing was added; otherwise the new group's id comes back.
    EXPECT_EQ(TFormGruppi::AddGroup(*dataB, "a"), 0);
    const int id = TFormGruppi::AddGroup(*dataB, QString::fromUtf8("\xc3\x88lite"));
    EXPECT_GT(id, 0);
    // The two names differ only in the case of their letters, the accented first one included, so
    // the comparison has to fold more than ASCII. The group that was added got order 5, one more
    // than the highest, 4.
    EXPECT_EQ(TFormGruppi::AddGroup(*dataB, QString::fromUtf8("\xc3\xa8LITE")), 0);
    EXPECT_EQ(stored(), (QStringList{"A:4", QString::fromUtf8("\xc3\x88lite:5")}));
}

} // namespace
