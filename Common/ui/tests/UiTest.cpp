/*
 * Tests the Carbon style, the small HTML parser, the splash and the column chooser through their
 * public interface. They need a QApplication to exist already. The modal dialog is operated by
 * zero timers queued before it opens, which fire inside its own event loop.
 */
#include "Common/ui/CarbonStyle.h"
#include "Common/ui/MiniHtml.h"
#include "Common/ui/TFormChkColonne.h"
#include "Common/ui/TfStartApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>

using namespace kvl::ui;

TEST(CarbonStyle, IsAppliedWithItsPalette) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // An ASSERT, because the pointer is dereferenced below. The style is set on the whole
    // application and stays in force for tests that run later in the same process.
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(CarbonStyleSheet().isEmpty());
    ASSERT_TRUE(SetCarbonStyle(*app));
    EXPECT_EQ(app->styleSheet(), CarbonStyleSheet());
    EXPECT_EQ(app->palette().color(QPalette::Window), CarbonColor(CarbonRole::Window));
    EXPECT_EQ(ActiveStyleName(), "Carbon");
}

TEST(MiniHtml, RunsCarryTheirColoursAndBackgrounds) {
    // A hits cell of the race grid: the colours are 24-bit numbers, "#0" is black.
    const MiniHtmlDocument doc = ParseMiniHtml(QStringLiteral(
        "<P align=\"center\"><FONT color= \"#0\" bgcolor=\"#ff0000\"><B> 15 "
        "</B></FONT> / <FONT color= \"#dce1e6\"  bgcolor=\"#212121\">60</FONT></P>"));
    // Stops the test here if the count is wrong, since the lines below index into the runs. The "
    // / " between the two FONT elements forms a run of its own, without a background.
    ASSERT_EQ(doc.runs.size(), 3u);
    EXPECT_EQ(doc.align, Qt::AlignHCenter);
    EXPECT_EQ(doc.runs[0].text, " 15 ");
    EXPECT_EQ(doc.runs[0].color, QColor(0, 0, 0));
    EXPECT_EQ(doc.runs[0].background, QColor(0xFF, 0, 0));
    EXPECT_TRUE(doc.runs[0].bold);
    EXPECT_FALSE(doc.runs[1].background.isValid());
    EXPECT_EQ(doc.runs[2].background, QColor(0x21, 0x21, 0x21));
    // Spaces are kept, not collapsed: " 15 ", " / " and "60" join with two blanks before the
    // slash.
    EXPECT_EQ(doc.plainText(), " 15  / 60");
    // A name with markup characters, escaped, reads back as it was.
    EXPECT_EQ(ParseMiniHtml(EscapeMiniHtml(QStringLiteral("<B>A & B"))).plainText(), "<B>A & B");
    // An invalid lap of the race view: grey and struck through.
    const MiniHtmlDocument struck = ParseMiniHtml(
        QStringLiteral("<P align=\"center\"><FONT color=\"clGray\"><S>30.250</S></FONT> x</P>"));
    ASSERT_EQ(struck.runs.size(), 2u);
    EXPECT_TRUE(struck.runs[0].strikeOut);
    EXPECT_FALSE(struck.runs[1].strikeOut);
}

TEST(Splash, LeavesTheStartUpMessagesVisible) {
    // Boxes shown while the data module starts (creation errors, settings errors, the passing
    // messages) must not end up hidden behind the splash, waiting for an answer nobody can give.
    TfStartApp splash("KVL Manager");
    // The flags and the size are already set by the constructor, so the splash need not be shown.
    // It must not be closed here either: it lives on the stack, and closing would delete it.
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash.size(), QSize(524, 362));
}

TEST(MiniHtml, RunsColoursAndTheTextOfMalformedMarkup) {
    const auto doc =
        ParseMiniHtml(QStringLiteral("  Nw: 2<FONT color=\"clLime\"><B>  L2</B></FONT>"));
    ASSERT_EQ(doc.runs.size(), 2u);
    EXPECT_EQ(doc.runs[0].text, QStringLiteral("  Nw: 2"));
    // Text outside a FONT element has no colour of its own, which shows as an invalid QColor.
    EXPECT_FALSE(doc.runs[0].color.isValid());
    EXPECT_EQ(doc.runs[1].text, QStringLiteral("  L2"));
    EXPECT_EQ(doc.runs[1].color, QColor(0, 255, 0));
    EXPECT_TRUE(doc.runs[1].bold);
    // An unclosed B ends with the text; "#%x" is a 24-bit number.
    const auto team = ParseMiniHtml(
        QStringLiteral("<FONT color=\"clGreen\"><B>e </FONT><FONT color=\"#004000\">Blue &amp; "
                       "&lt;Co&gt;</FONT><BR><FONT color=\"#0\" size=\"18\">x</FONT>"));
    // The entities are decoded, and the BR appears as a newline in the plain text. In the runs it
    // is not a run of its own but the lineBreak mark on the run that follows it, "x".
    EXPECT_EQ(team.plainText(), QStringLiteral("e Blue & <Co>\nx"));
    EXPECT_EQ(team.runs[1].color, QColor(0x00, 0x40, 0x00));
    // The B was opened inside the first FONT and never closed, so closing that FONT does not end
    // the bold.
    EXPECT_TRUE(team.runs[1].bold);
    EXPECT_EQ(team.runs[2].color, QColor(0, 0, 0));
    EXPECT_EQ(team.runs[2].pointSize, 18);
    EXPECT_TRUE(team.runs[2].lineBreak);
    EXPECT_EQ(ParseMiniHtml(EscapeMiniHtml(QStringLiteral("a<b>&c"))).plainText(),
              QStringLiteral("a<b>&c"));
    EXPECT_EQ(ParseMiniHtml(QStringLiteral("<P align=\"center\">x")).align, Qt::AlignHCenter);
    EXPECT_FALSE(MiniHtmlColor(QStringLiteral("clNoSuch")).isValid());
}

// Columns are identified by their index in the model, so {2} means sorted by Surname. Both halves
// use the same dialog and grid, so the second also checks that the dialog can be opened again.
TEST(ColumnChooser, GivesTheTickedSortColumnsInTheirOrder) {
    QStandardItemModel model(1, 4);
    model.setHorizontalHeaderLabels({"No.", "Name", "Surname", "Team"});
    QTableView grid;
    grid.setModel(&model);
    TFormChkColonne dialog;
    QList<int> sort{2};
    // Has to be queued before ExecuteWithSort(), which does not return until the dialog closes.
    // The captured references stay valid because the dialog runs within this function.
    QTimer::singleShot(0, &dialog, [&] {
        QListWidget* list = dialog.LST_sort;
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(0)->text(), "Surname"); // the present sort comes first
        EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
        // Moving Surname to the front leaves Team in the last place, item 3. The result follows
        // the order of the ticked items in the list, which gives {2, 3}.
        list->item(3)->setCheckState(Qt::Checked); // Team, after Surname
        dialog.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
        dialog.Button1->click();
    });
    EXPECT_EQ(dialog.ExecuteWithSort(&grid, sort), QDialog::Accepted);
    EXPECT_EQ(sort, (QList<int>{2, 3}));
    // Unticking Name in the column list hides column 1 in the grid once OK is pressed.
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(dialog.LST_sort->isVisible());

    QTimer::singleShot(0, &dialog, [&] {
        dialog.LST_sort->item(0)->setCheckState(Qt::Unchecked);
        dialog.Button2->click(); // Cancel keeps the sort
    });
    EXPECT_EQ(dialog.ExecuteWithSort(&grid, sort), QDialog::Rejected);
    // Surname was unticked before Cancel, yet `sort` still holds both columns: ticks in a
    // cancelled dialog do not reach the caller's list.
    EXPECT_EQ(sort, (QList<int>{2, 3}));
}
