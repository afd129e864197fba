// The board's main window offscreen: race messages into the grid, the title panel, the strip
// and the immediate message, the link LED, the page choice and the start without an address.

#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/TFormMain.h"

#include "Net/ui/TFormSelCampo.h"

#include "Common/db/remote/EngineServer.h"
#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/settings/Registry.h"
#include "Common/ui/MiniHtmlText.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTest>

using namespace kvlnet;

namespace {

// The whole text becomes one list element, even when it contains line breaks, as the state
// messages below do.
QStringList json(const QString& text) {
    return {text};
}

// Settings are loaded before the form is built, so a test writes its registry values before
// creating a Board. The form keeps company with dataB and net, and is declared after them so that
// it is destroyed first.
struct Board {
    TDataB dataB;
    TDataNet net{1}; // no relay: the tests hand the messages over themselves
    std::unique_ptr<TFormMain> form;
    // With show false the window still appears but FormShow() is left to the test, which can then
    // replace callbacks beforehand.
    explicit Board(bool show = true) {
        dataB.LoadSettings();
        form = std::make_unique<TFormMain>(dataB, net);
        form->resize(1920, 1080);
        form->show();
        if (show) {
            EXPECT_TRUE(form->FormShow());
        }
    }
    void message(int code, const QString& body) { form->WMNetData(code, json(body)); }
};

// Builds a lap message whose order runs against the slots: slot i has id i + 1, number 100 + i and
// position count - i. With 70 drivers, slot 69 has id 70, number 169 and position 1, while slot 0
// is last. A test can thus tell a lookup by position from one by slot or id.
QString drivers(int count) {
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QStringLiteral(
                     R"({"drv":"%1","id":"%2","ps":%3,"ng":"%4","na":"Driver %4","gt":3,)"
                     R"("tl":0.0008,"tg":%5})")
                     .arg(i)
                     .arg(i + 1)
                     .arg(count - i)
                     .arg(100 + i)
                     .arg(i == count - 1 ? 0.0 : 0.0001);
    return QStringLiteral("{\"drivers\":[%1],\"racedata\":{}}").arg(items.join(u','));
}

TEST(Form, GridFollowsTheLaps) {
    kvl::Registry net("Net");
    net.writeInteger("gridGaraRig", 35);
    net.writeInteger("gridGaraCol", 4);
    net.writeBool("gridGaraTit", true);
    kvl::Registry gara("Net\\Gara");
    // Field 2 shows the position and 3 the name, so the four columns form two position-and-name
    // blocks side by side: 35 rows times 2 blocks hold 70 drivers.
    for (int c = 0; c < 4; ++c)
        gara.writeInteger(QStringLiteral("colField_%1").arg(c), c % 2 == 0 ? 2 : 3);
    Board b;
    EXPECT_EQ(b.form->currentPage(), BoardPage::Gara);
    GridModel* grid = b.form->gridModel();
    ASSERT_EQ(grid->rowCount(), 35);
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Pilota");
    // The header text is worked out at each request, so it changes without rebuilding the grid.
    // The language is shared by the process and is set back to 1 afterwards.
    kvl::SetLanguage(2);
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Driver");
    kvl::SetLanguage(1);
    b.message(2, drivers(70));
    EXPECT_EQ(grid->cell(0, 0), " 1");
    EXPECT_EQ(grid->cell(0, 1), " Driver 169"); // slot 69 leads
    // The second block continues the first: position 36 is at its row 0 and position 70 at row 34.
    // That last place belongs to slot 0, hence number 100.
    EXPECT_EQ(grid->cell(34, 2), "70");
    EXPECT_EQ(grid->cell(34, 3), " Driver 100");
    // The next lap without the leader: his row is taken by nobody.
    b.message(2, drivers(70).replace(QStringLiteral(R"("id":"70")"), QStringLiteral(R"("id":0)")));
    EXPECT_EQ(grid->cell(0, 0), "");
    // Row 10 held position 11 until now; this state change clears the laps from the grid.
    b.message(4, QStringLiteral("<idBatt= \"{A}\">\n<stato= 2>"));
    EXPECT_EQ(grid->cell(10, 1), "");
}

TEST(Form, TitlePanelFollowsTheRaceData) {
    Board b;
    EXPECT_EQ(b.form->raceName(), "<SHAD>-</SHAD>");
    // The remaining time is in milliseconds: 272000 is 272 seconds, shown as 4:32.
    b.message(1,
              QStringLiteral(R"({"racedata":{"descriz":"Finale A","gruppo":"","incorso":true,)"
                             R"("tkdurata":600000,"gdurata":0,"tkresta":272000,"stato":"22"}})"));
    EXPECT_EQ(b.form->raceName(), "<SHAD>Finale A</SHAD>");
    EXPECT_EQ(b.form->titlePanel().restaText, "<SHAD>4:32</SHAD>");
    EXPECT_EQ(b.form->titlePanel().flagText, " FCY ");
    // The timer's handler is called directly, so the test needn't wait for a tick.
    b.form->TIM_orarioTimer();
    EXPECT_TRUE(b.form->clockText().startsWith("<SHAD>"));
}

TEST(Form, ScrollingStrip) {
    kvl::Registry("Net").writeInteger("msgScorri", 2);
    Board b;
    EXPECT_FALSE(b.form->strip()->isVisibleTo(b.form.get()));
    // A veloce of 0 gives 8000 steps and 100 gives 2000, so a higher value means fewer steps. The
    // font depends on the line count instead: 32 pixels for one line, 20 for two.
    b.message(9, R"({"messaggio":{"testo":"Pit open","veloce":0,"sender":"MANAGER"}})");
    EXPECT_TRUE(b.form->strip()->isVisibleTo(b.form.get()));
    EXPECT_EQ(b.form->strip()->steps(), 8000);
    EXPECT_EQ(b.form->strip()->font().pixelSize(), 32);
    EXPECT_TRUE(b.form->strip()->scrolling());
    b.message(9, R"({"messaggio":{"testo":"one\ntwo","veloce":100}})");
    EXPECT_EQ(b.form->strip()->steps(), 2000);
    EXPECT_EQ(b.form->strip()->font().pixelSize(), 20);
    b.message(9, R"({"messaggio":{"testo":"","veloce":100}})");
    EXPECT_FALSE(b.form->strip()->isVisibleTo(b.form.get()));
}

TEST(Form, ImmediateMessage) {
    Board b;
    EXPECT_DOUBLE_EQ(b.form->scale(), 1.5);
    MessageDialog* d = b.form->messageDialog();
    // In the 1920 by 1080 window this is 80% of the width and 70% of the height.
    EXPECT_EQ(d->size(), QSize(1536, 756));
    // Inside the raw string \n is a JSON escape, so testo is one string that the dialog splits
    // into four lines.
    b.message(10, R"({"messaggio":{"titolo":"Info","durata":0,)"
                  R"("testo":"Pit open\n<IND x=\"0\">Hello\na < b\n<img src=\"/etc/passwd\">"}})");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->caption(), "Info");
    EXPECT_EQ(d->timeoutMs(), 0); // stays until replaced
    ASSERT_EQ(d->body().size(), 4);
    // Ordinary lines are shown literally, with blanks made non-breaking. The img line therefore
    // appears as its own characters instead of being taken as markup.
    EXPECT_EQ(d->body().at(0), "Pit&nbsp;open");
    // The IND tag is kept as markup, but its x is replaced by a value worked out for the dialog,
    // so the original 0 must not survive.
    EXPECT_TRUE(d->body().at(1).startsWith("<IND x=\""));
    EXPECT_NE(d->body().at(1), "<IND x=\"0\">Hello");
    EXPECT_EQ(d->shownText(), QString::fromUtf8("Pit\u00a0open\nHello\na\u00a0<\u00a0b\n"
                                                "<img\u00a0src=\"/etc/passwd\">"));
    // Parsed alone, the tag turns into the run's indent and leaves no trace in its text.
    const kvl::ui::MiniHtmlDocument ind = kvl::ui::ParseMiniHtml("<IND x=\"500\">Hello", true);
    ASSERT_EQ(ind.runs.size(), 1u);
    EXPECT_EQ(ind.runs[0].indent, 500);
    EXPECT_EQ(ind.runs[0].text, "Hello");

    // The same dialog object is reused, so d stays valid and shows the new message. Duration is in
    // seconds: 10 becomes 10000 ms.
    b.message(10, R"({"messaggio":{"titolo":"T2","durata":10,"testo":"x"}})");
    EXPECT_EQ(d->caption(), "T2");
    EXPECT_EQ(d->timeoutMs(), 10000);
    b.message(10, R"({"messaggio":{"testo":""}})");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->body().isEmpty());

    // The flag is looked at when a message arrives, so changing it on a running board takes effect
    // at once.
    b.dataB.settings.msgShow = false;
    b.message(10, R"({"messaggio":{"titolo":"T3","durata":10,"testo":"x"}})");
    EXPECT_FALSE(d->isVisible());
}

TEST(Form, LinkLedAndPagingTimer) {
    // Zero turns page scrolling off: the login state below leaves the timer stopped. The same
    // state with scrollTime 5 starts it at 5000 ms, so the setting is read again at that moment.
    kvl::Registry("Net").writeInteger("scrollTime", 0);
    Board b;
    b.form->WMNetLink(1, LinkLoginSent);
    // Colours are integers with red in the lowest byte: 65535 is red plus green, so yellow; 65280
    // is green and 255 red.
    EXPECT_EQ(b.form->connectionLed().color, 65535);
    EXPECT_FALSE(b.form->scrollTimer().isActive());
    b.dataB.settings.scrollTime = 5;
    b.form->WMNetLink(1, LinkLoginSent);
    EXPECT_TRUE(b.form->scrollTimer().isActive());
    EXPECT_EQ(b.form->scrollTimer().interval(), 5000);
    b.form->WMNetLink(1, LinkAccepted);
    EXPECT_EQ(b.form->connectionLed().color, 65280);
    b.form->WMNetLink(1, LinkRefused);
    EXPECT_EQ(b.form->connectionLed().color, 255);
    b.form->WMNetLink(1, LinkDown);
    EXPECT_FALSE(b.form->connectionLed().on);
}

TEST(Form, ResizableModeKeepsThePage) {
    kvl::Registry("Net").writeInteger("gridGaraRig", 5);
    kvl::Registry("Net").writeInteger("gridGaraCol", 2);
    Board b;
    ASSERT_EQ(b.form->currentPage(), BoardPage::Gara);
    // The action is a toggle. While resizable the cells hold "xxx" as sample text; the second call
    // takes it away again.
    b.form->action_sizeExecute();
    EXPECT_TRUE(b.form->resizable());
    EXPECT_EQ(b.form->gridModel()->cell(0, 0), "xxx");
    // A request for Nothing must leave the page as it is, even in resizable mode.
    b.form->ShowBoardPage(PageRequest::Nothing);
    EXPECT_EQ(b.form->currentPage(), BoardPage::Gara);
    b.form->action_sizeExecute();
    EXPECT_EQ(b.form->gridModel()->cell(0, 0), "");
    EXPECT_EQ(b.form->currentPage(), BoardPage::Gara);
}

TEST(Form, MenuKeysAndBoardPictures) {
    const QString bmp = QDir(qEnvironmentVariable("KORVALIN_HOME")).filePath("fine.bmp");
    QImage(40, 20, QImage::Format_RGB32).save(bmp, "BMP");
    // The path is stored before the Board exists, since the picture is expected to be loaded as
    // soon as it is built.
    kvl::Registry("Net\\bitmapPath").writeString("bitmapInfoLast", bmp);
    Board b;
    EXPECT_FALSE(b.form->boardPicture(TFormMain::PicInfoLast).isNull());
    EXPECT_TRUE(b.form->boardPicture(TFormMain::PicGridFine).isNull()); // no gridFine.bmp
    // A file that cannot be loaded gives false. On success the picture is shown and its path is
    // stored under bitmapGridFine, so the two stay in step.
    EXPECT_FALSE(b.form->SetBoardPicture(bmp + ".none"));
    EXPECT_TRUE(b.form->SetBoardPicture(bmp));
    EXPECT_EQ(kvl::Registry("Net\\bitmapPath").readString("bitmapGridFine"), bmp);
    b.form->ResetBoardPicture();
    EXPECT_TRUE(b.form->boardPicture(TFormMain::PicGridFine).isNull());
    EXPECT_EQ(kvl::Registry("Net\\bitmapPath").readString("bitmapGridFine", "x"), "");

    EXPECT_TRUE(b.form->popupMenu()->title().startsWith("Ver: 1."));
    // Key events need an active window. The popup is closed before the second key, as an open menu
    // would take the keyboard.
    QApplication::setActiveWindow(b.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(b.form.get()));
    QTest::keyClick(b.form.get(), Qt::Key_F4);
    EXPECT_TRUE(b.form->popupMenu()->isVisible());
    b.form->popupMenu()->close();
    // With Alt held the same key closes the window instead of opening the menu.
    QTest::keyClick(b.form.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(b.form->isVisible());
}

TEST(Form, NoRelayAddressEndsAfterTheSettings) {
    kvl::Registry("Net").writeString("addrTime", "");
    // FormShow() is held back so that both callbacks can be replaced first; recording into one
    // list also fixes their order, the error and then the settings.
    Board b(false);
    QStringList seen;
    b.form->showError = [&](const QString& t) { seen << t; };
    b.form->openSettings = [&] { seen << QStringLiteral("settings"); };
    EXPECT_FALSE(b.form->FormShow());
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(1), "settings");
}

// Decimal commas in the process's locale, as on an Italian or German PC.
struct CommaLocale {
    // Initialised before the constructor body runs, so it holds the earlier default. The
    // destructor restores it even when a failed ASSERT leaves the test early.
    QLocale before;
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(before); }
};

TEST(Pages, PicturePagesShowTheirPositionsOnScreen) {
    kvl::Registry("Net").writeInteger("scrollTime", 0);
    Board b;
    // The page area: the window less the title panel (the strip is hidden).
    b.form->resize(1000, 770);
    QWidget* page = b.form->pages()->picturePage();
    b.message(2, drivers(12));
    ASSERT_EQ(page->size(), QSize(1000, 700));
    EXPECT_EQ(b.form->currentPage(), BoardPage::Grafica);
    PicturePage* pictures = b.form->pages()->picturePage();
    // Three columns by two rows: 1000 / 3 gives 333 and 700 / 2 gives 350, so panel 4 is the
    // middle one of the lower row.
    ASSERT_EQ(pictures->fitCount(), 6);
    EXPECT_EQ(pictures->panel(4)->geometry(), QRect(333, 350, 333, 350));
    // Lists the positions on the visible panels in panel order and checks that each such panel
    // lies inside the page.
    auto shown = [&] {
        QStringList positions;
        for (int i = 0; i < PanelCount; ++i) {
            PicturePanel* p = pictures->panel(i);
            if (p->isVisibleTo(page)) {
                EXPECT_TRUE(page->rect().contains(p->geometry())) << i;
                positions << p->data(PicturePanel::Posiz)->text().trimmed();
            }
        }
        return positions.join(u',');
    };
    EXPECT_EQ(shown(), "1,2,3,4,5,6");
    EXPECT_EQ(pictures->panel(0)->data(PicturePanel::Nome)->text(), " Driver 111");
    EXPECT_EQ(pictures->panel(0)->data(PicturePanel::Gap)->text(), "Lead");
    EXPECT_EQ(pictures->panel(1)->data(PicturePanel::Totale)->text(), "3#  "); // no total time yet
    // The start is a zero-based offset: six panels per page take it from 0 to 6, and with 12
    // drivers the next tick wraps to the first page.
    b.form->TIM_scrollTimer();
    EXPECT_EQ(b.form->picturePageStart(), 6);
    EXPECT_EQ(shown(), "7,8,9,10,11,12");
    b.form->TIM_scrollTimer();
    EXPECT_EQ(shown(), "1,2,3,4,5,6");
}

TEST(Pages, LinesPageRowsAndMarks) {
    kvl::Registry net("Net");
    net.writeInteger("scrollTime", 0);
    // Type 1 selects the lines page in place of the picture page. garaPiloti then caps it at 8
    // rows, although the window has room for 12.
    net.writeInteger("tipoGrafica", 1);
    net.writeInteger("garaPiloti", 8);
    Board b;
    // Room for 12 rows below the title row.
    b.form->resize(1920, 70 + 26 + 560);
    b.message(2, drivers(12));
    EXPECT_EQ(b.form->currentPage(), BoardPage::Grafica2);
    RowsPage* lines = b.form->pages()->linePage();
    EXPECT_EQ(lines->fitCount(), 8);
    EXPECT_TRUE(lines->row(7)->isVisibleTo(lines));
    EXPECT_FALSE(lines->row(8)->isVisibleTo(lines));
    // Labels are found by field number, not by their place on the row: 7 is the position, 0 the
    // name and 1 the laps.
    EXPECT_EQ(lines->row(0)->data(7)->text(), " 1");
    EXPECT_EQ(lines->row(0)->data(0)->text(), " Driver 111");
    EXPECT_EQ(lines->row(0)->data(1)->text(), "3");
    // The reference row keeps the design, with the titles.
    EXPECT_FALSE(lines->referenceRow()->isVisible());
    EXPECT_EQ(lines->referenceRow()->title(23)->text(), "User 2");
    // Two laps of the two drivers: the last one gains two places, the one he passed loses them.
    QString first = drivers(12);
    // The first message sets the earlier positions to compare with, and the second swaps them: id
    // 1 goes from 12 to 10, id 3 from 10 to 12. Both carry ch in both messages.
    first.replace(QStringLiteral(R"("id":"1","ps":12)"),
                  QStringLiteral(R"("id":"1","ps":12,"ch":true)"));
    first.replace(QStringLiteral(R"("id":"3","ps":10)"),
                  QStringLiteral(R"("id":"3","ps":10,"ch":true)"));
    b.message(2, first);
    QString next = drivers(12);
    next.replace(QStringLiteral(R"("id":"1","ps":12)"),
                 QStringLiteral(R"("id":"1","ps":10,"ch":true)"));
    next.replace(QStringLiteral(R"("id":"3","ps":10)"),
                 QStringLiteral(R"("id":"3","ps":12,"ch":true)"));
    b.message(2, next);
    b.form->TIM_scrollTimer(); // page 2: positions 9 to 12
    EXPECT_EQ(b.form->linePageStart(), 8);
    EXPECT_EQ(lines->row(1)->data(7)->text(), "10");
    // The label shows the number of places without a sign; green means gained and red lost. Row 1
    // is position 10 and row 3 position 12.
    EXPECT_EQ(lines->row(1)->stateLabel()->text(), "2");
    EXPECT_EQ(lines->row(1)->stateLabel()->palette().color(QPalette::WindowText),
              QColor(0, 255, 0));
    EXPECT_FALSE(lines->row(1)->statePicture()->pixmap().isNull());
    EXPECT_EQ(lines->row(3)->stateLabel()->text(), "2");
    EXPECT_EQ(lines->row(3)->stateLabel()->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    // Position 11 belongs to id 2, which did not move, so it has neither number nor picture.
    EXPECT_EQ(lines->row(2)->stateLabel()->text(), "");
    EXPECT_TRUE(lines->row(2)->statePicture()->pixmap().isNull());
}

TEST(Pages, PitPageFilledWhenItComesUp) {
    // Set before the Board so that every number in the messages is read under a decimal comma; the
    // points in them must still be understood.
    const CommaLocale comma;
    kvl::Registry net("Net");
    net.writeInteger("scrollTime", 0);
    // With 1 the pit page comes up by itself when someone enters the lane; with 0 the current page
    // stays.
    net.writeInteger("pitGridOpt", 1);
    Board b;
    b.message(2, drivers(50)); // slot 41 holds id 42
    EXPECT_EQ(b.form->currentPage(), BoardPage::Grafica);
    b.message(6, "<ID0000002A= T0.0000115741,I0.4166666667,O0.0000000000,C1>");
    EXPECT_TRUE(b.form->pitLaneBusy());
    ASSERT_EQ(b.form->currentPage(), BoardPage::Pit);
    RowsPage* pit = b.form->pages()->pitPage();
    ASSERT_TRUE(pit->row(0)->isVisibleTo(pit));
    EXPECT_EQ(pit->row(0)->data(0)->text(), " Driver 141");
    EXPECT_EQ(pit->row(0)->data(2)->text(), "1) 0:01.0");
    EXPECT_EQ(pit->row(0)->data(3)->text(), "10:00:00");
    EXPECT_EQ(pit->row(0)->data(4)->text(), "1");
    EXPECT_FALSE(pit->row(1)->isVisibleTo(pit));
    // A lap while the lane is busy keeps the pit page.
    b.message(2, drivers(50));
    EXPECT_EQ(b.form->currentPage(), BoardPage::Pit);
    // Only the exit time is sent. Once it is non-zero the lane is free, and the board returns to
    // the page it showed before.
    b.message(6, "<ID0000002A= O0.4200000000>");
    EXPECT_FALSE(b.form->pitLaneBusy());
    EXPECT_EQ(b.form->currentPage(), BoardPage::Grafica);
}

TEST(Pages, PanelBoxTimesAndStints) {
    kvl::Registry("Net").writeInteger("scrollTime", 0);
    Board b;
    b.message(2, drivers(3)); // slot 2 (id 3) leads
    b.message(6, "<ID00000003= T0.0000115741,I0.4166666667,C1>");
    PicturePanel* first = b.form->pages()->picturePage()->panel(0);
    EXPECT_EQ(first->data(PicturePanel::TPit)->text(), "1) 0:01.0");
    // Red marks the stop of a driver who is still in the lane.
    EXPECT_EQ(first->data(PicturePanel::TPit)->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_EQ(b.form->currentPage(), BoardPage::Grafica); // pitGridOpt 0: the page stays
    // T is 0.0208333333 of a day, which is 30 minutes, and P1 with S2 becomes the prefix "1.2)".
    b.message(7, "<ID00000003= T0.0208333333,E0.0416666667,P1,S2>");
    EXPECT_EQ(first->data(PicturePanel::TTeam)->text(), "1.2) 0:30:00");
}

TEST(Pages, StintColumnsOfTheGrid) {
    kvl::Registry net("Net");
    net.writeInteger("gridGaraRig", 10);
    net.writeInteger("gridGaraCol", 4);
    net.writeBool("gridGaraTit", true);
    kvl::Registry gara("Net\\Gara");
    // Field 17 is the stint column. Ten rows make the second block start at position 11, so the
    // driver with id 0A, which is 10, appears in row 0 on the right.
    for (int c = 0; c < 4; ++c)
        gara.writeInteger(QStringLiteral("colField_%1").arg(c), c % 2 == 0 ? 2 : 17);
    Board b;
    b.message(2, drivers(20)); // position 11 is slot 9, id 10
    b.message(7, "<ID0000000A= T0.0208333333,E0.0416666667,P1,S2>");
    EXPECT_EQ(b.form->gridModel()->cell(0, 2), "11");
    EXPECT_EQ(b.form->gridModel()->cell(0, 3), "1.2) 0:30:00");
    // The left half of the row is position 1, for whom no stint message came.
    EXPECT_EQ(b.form->gridModel()->cell(0, 1), "");
}

TEST(Pages, PictureCellsOfTheGrid) {
    kvl::Registry net("Net");
    net.writeInteger("gridGaraRig", 3);
    net.writeInteger("gridGaraCol", 2);
    kvl::Registry gara("Net\\Gara");
    gara.writeInteger("colField_0", 2);
    gara.writeInteger("colField_1", 12);
    Board b;
    b.message(2, drivers(3));
    GridModel* grid = b.form->gridModel();
    EXPECT_FALSE(grid->data(grid->index(0, 1), GridModel::PictureRole).isValid());
    QByteArray png;
    // The image is encoded to PNG in memory because the driver record holds the file's bytes, not
    // a decoded image.
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    // With three drivers slot 2 has position 1, so this picture belongs in row 0. Writing the
    // field does not refresh the grid, hence the explicit FillGrid().
    b.form->gara().piloti[2].picture = png; // the leader's slot
    b.form->FillGrid();
    EXPECT_EQ(grid->data(grid->index(0, 1), GridModel::PictureRole).value<QImage>().size(),
              QSize(8, 8));
    EXPECT_EQ(grid->cell(0, 1), "");
    // The state change must clear the picture as well as the text, or the old driver's image would
    // stay in the cell.
    b.message(4, QStringLiteral("<idBatt= \"{A}\">\n<stato= 3>"));
    EXPECT_FALSE(grid->data(grid->index(0, 1), GridModel::PictureRole).isValid());
}

TEST(Pages, ColumnMenu) {
    kvl::Registry net("Net");
    net.writeInteger("gridGaraRig", 5);
    net.writeInteger("gridGaraCol", 2);
    net.writeBool("gridGaraTit", true);
    kvl::Registry gara("Net\\Gara");
    gara.writeInteger("colField_0", 2);
    gara.writeInteger("colField_1", 3);
    gara.writeInteger("Rows", 40);
    kvl::SetLanguage(2);
    Board b;
    QTableView* grid = b.form->grid();
    // Fixed widths make the clicks predictable: x = 150 falls in column 1, while x = 500 is beyond
    // the 200 pixels the two columns take.
    grid->setColumnWidth(0, 100);
    grid->setColumnWidth(1, 100);
    QMenu* menu = b.form->columnMenu();
    // Outside the configured columns: no menu.
    b.form->STG_garaMouseDown(Qt::RightButton, QPoint(500, 10));
    EXPECT_FALSE(menu->isVisible());
    b.form->STG_garaMouseDown(Qt::RightButton, QPoint(150, 10));
    ASSERT_TRUE(menu->isVisible());
    // The click stores the column, and the ACT_ handlers below work on it; that is why they write
    // values ending in _1.
    EXPECT_EQ(b.form->clickedColumn(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), "Column: 1");
    EXPECT_EQ(menu->actions().at(2)->text(), "Field: Name Surname");
    EXPECT_TRUE(menu->actions().at(3)->text().startsWith("Font: "));
    menu->close();

    // The callback replaces the dialog: it gets the names with the current field preselected, and
    // the index it returns is stored as the field number.
    b.form->askField = [](const QStringList& names, int preselected) {
        EXPECT_EQ(names.size(), 25);
        EXPECT_EQ(names.at(23), "Intermediate 1");
        EXPECT_EQ(preselected, 3);
        return 22;
    };
    b.form->ACT_fieldExecute();
    EXPECT_EQ(gara.readInteger("colField_1"), 22);
    EXPECT_EQ(b.form->gridModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Perm. Pilot T.");
    // -1 means cancelled and leaves field 22 stored.
    b.form->askField = [](const QStringList&, int) { return -1; };
    b.form->ACT_fieldExecute();
    EXPECT_EQ(gara.readInteger("colField_1"), 22);

    struct RowsCase {
        std::optional<QString> answer;
        int stored;
    };
    // Cancelling keeps the 40 written at the start, so that case has to come first. "33.9" is cut
    // to 33; text that is no number, zero and a negative height fall back to 50.
    for (const RowsCase& c : {RowsCase{std::nullopt, 40}, RowsCase{"33.9", 33}, RowsCase{"abc", 50},
                              RowsCase{"0", 50}, RowsCase{"-5", 50}}) {
        b.form->askText = [&](const QString& caption, const QString&, const QString&) {
            EXPECT_EQ(caption, "Grid row height");
            return c.answer;
        };
        b.form->ACT_rowsExecute();
        EXPECT_EQ(gara.readInteger("Rows"), c.stored) << c.answer.value_or("cancel").toStdString();
    }
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 50);

    // Stored with red in the lowest byte, so pure red is 255. An answer without a colour changes
    // nothing.
    b.form->askColor = [](const QColor&) { return std::optional<QColor>(QColor(255, 0, 0)); };
    b.form->ACT_fontColorExecute();
    EXPECT_EQ(gara.readInteger("colColor_1"), 255);
    b.form->askColor = [](const QColor&) { return std::optional<QColor>(); };
    b.form->ACT_fontColorExecute();
    EXPECT_EQ(gara.readInteger("colColor_1"), 255);
    QFont bold(QStringLiteral("DejaVu Sans"), 18);
    bold.setBold(true);
    bold.setItalic(true);
    // Each style word is followed by a blank, including the last.
    EXPECT_EQ(TFormMain::FontStyleText(bold), "Bold Italic ");
    b.form->askFont = [&](const QFont&) { return std::optional<QFont>(bold); };
    b.form->ACT_fontExecute();
    QFont stored;
    // The registry text is in QFont's own string form, so fromString() can rebuild the font; the
    // model must hand out the same font for the column.
    ASSERT_TRUE(stored.fromString(gara.readString("colFont_1")));
    EXPECT_TRUE(stored.bold());
    EXPECT_EQ(b.form->gridModel()
                  ->data(b.form->gridModel()->index(0, 1), Qt::FontRole)
                  .value<QFont>()
                  .pointSize(),
              18);
    kvl::SetLanguage(1);
}

TEST(Pages, FieldSelectionDialog) {
    TFormSelCampo dialog;
    const QStringList names{"a", "b", "c"};
    // Choose() blocks until the dialog ends, so the checks are queued beforehand and run inside
    // its event loop.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.fields()->currentIndex(), 1);
        dialog.reject();
    });
    EXPECT_EQ(dialog.Choose(names, 1), -1);
    // Activating an entry is enough to accept it: Choose() returns its index with no further
    // button.
    QTimer::singleShot(0, &dialog, [&] { emit dialog.fields()->activated(2); });
    EXPECT_EQ(dialog.Choose(names, 1), 2);
}

TEST(Pages, DotsFollowTheBestLap) {
    TDataB dataB;
    auto g = NewRaceRecord();
    g->LeaderDotSlot = -1;
    // A millisecond clock owned by the test and captured by reference, so dots move exactly as far
    // as now is advanced.
    quint32 now = 1000;
    BoardPageSet pages(*g, dataB, 1920, [&now] { return now; });
    TrackView* view = pages.trackView();
    view->resize(1000, 500);
    TrackPath path;
    // A straight line of 600 points where the point number equals x, which keeps the expected
    // positions easy to work out.
    for (int i = 0; i < 600; ++i)
        path.emplace_back(i, 100);
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    pages.ShowTrack("Adria", "{T}", picture, path);
    // Picture and view are both 2:1, so the picture fills the view and x scales by 1000 / 600: 300
    // becomes 500.
    EXPECT_EQ(view->pictureRect(), QRect(0, 0, 1000, 500));
    EXPECT_EQ(view->XBmp2Scr(300), 500);
    type_pilota& s = g->piloti[4];
    s.id = 5;
    s.ng = "7";
    s.ps = 2;
    s.gt = 1;
    // The best lap is a fraction of a day, here 30 seconds, so a dot covers 600 / 30 = 20 points a
    // second.
    s.tm = 30.0 / 86400;
    s.LapTick = now;
    pages.ResetDriverDot(4);
    EXPECT_TRUE(view->dot(4).visible);
    EXPECT_EQ(view->dot(4).point, 0);
    EXPECT_EQ(view->dot(4).face.toImage().pixelColor(15, 6), QColor(0x80, 0x80, 0x40));
    // 7.5 seconds at 20 points a second is point 150. The further 22.5 seconds complete the lap,
    // and point 600, one past the end, becomes 0.
    now += 7500;
    pages.Dots();
    EXPECT_EQ(view->dot(4).point, 150);
    // The dot is placed by its centre, 15 pixels from its left edge, and not by its corner.
    EXPECT_EQ(view->dotRect(4).left() + 15, view->XBmp2Scr(150));
    now += 22500;
    pages.Dots();
    EXPECT_EQ(view->dot(4).point, 0);
    // The leader's picture; a finished driver's dot goes at his next lap message.
    s.ps = 1;
    pages.ResetDriverDot(4);
    EXPECT_EQ(view->dot(4).face.size(), QSize(34, 34));
    s.fi = true;
    pages.HideDriverDot(4);
    EXPECT_FALSE(view->dot(4).visible);
    // No path: no dots.
    pages.ShowTrack("Empty", "{E}", picture, {});
    // The finished mark is cleared so that the empty path is the one reason left for the dot to
    // stay hidden.
    s.fi = false;
    pages.ResetDriverDot(4);
    EXPECT_FALSE(view->dot(4).visible);
}

TEST(Pages, LoadTrackFromTheDatabase) {
    std::shared_ptr<kvl::LocalSession> served = kvl::test::CreateRaceDatabase();
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    {
        QSqlQuery q(served->database());
        ASSERT_TRUE(
            q.prepare("INSERT INTO piste (idx, nome, disegno) VALUES ('{P1}', 'Adria', :d)"));
        q.bindValue(":d", jpeg);
        ASSERT_TRUE(q.exec());
        // Stored out of order: the path follows `prog`.
        for (const char* sql :
             {"INSERT INTO pisteXY (idPista, prog, posX, posY) VALUES ('{P1}', 3, 30, 3)",
              "INSERT INTO pisteXY (idPista, prog, posX, posY) VALUES ('{P1}', 1, 10, 1)",
              "INSERT INTO pisteXY (idPista, prog, posX, posY) VALUES ('{P1}', 2, 20, 2)",
              "INSERT INTO pisteXY (idPista, prog, posX, posY) VALUES ('{P2}', 1, 99, 9)"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    }
    kvl::EngineServerOptions options;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    options.session = served;
    kvl::EngineServer server(options);
    server.start();
    kvl::Registry("Net").writeString("addrServer",
                                     QString("127.0.0.1:%1").arg(server.serverPort()));
    {
        // This block ends the pages and then the data module, which the pages refer to, before the
        // server is stopped.
        TDataB dataB;
        QString error;
        ASSERT_TRUE(dataB.DataBCreate(&error)) << error.toStdString();
        auto g = NewRaceRecord();
        BoardPageSet pages(*g, dataB, 1920);
        // The track is looked up by name; its key, path and picture all come from the database
        // through the server.
        ASSERT_TRUE(pages.LoadTrack("Adria", &error)) << error.toStdString();
        EXPECT_EQ(pages.CurrentTrackId, "{P1}");
        EXPECT_EQ(pages.trackView()->path(), (TrackPath{{10, 1}, {20, 2}, {30, 3}}));
        EXPECT_EQ(pages.trackView()->picture().size(), QSize(200, 100));
        // An unknown track empties the path and keeps the picture; it is no longer Adria's key
        // that a recorded path would be stored under.
        EXPECT_TRUE(pages.LoadTrack("Monza", &error));
        EXPECT_TRUE(pages.trackView()->path().empty());
        EXPECT_EQ(pages.CurrentTrackName, "Monza");
        EXPECT_EQ(pages.CurrentTrackId, "");
        // The client disconnects while the server is still running.
        dataB.DataBDestroy();
    }
    server.stop();
}

} // namespace
