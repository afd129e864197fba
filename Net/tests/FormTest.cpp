// The board's main window offscreen: race messages into the grid, the title panel, the strip
// and the immediate message, the link LED, the page choice and the start without an address.

#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/TFormMain.h"

#include "Common/settings/Registry.h"
#include "Common/ui/MiniHtmlText.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTest>

using namespace kvlnet;

namespace {

QStringList json(const QString& text) {
    return {text};
}

struct Board {
    TDataB dataB;
    TDataNet net{1}; // no relay: the tests hand the messages over themselves
    std::unique_ptr<TFormMain> form;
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
    for (int c = 0; c < 4; ++c)
        gara.writeInteger(QStringLiteral("colField_%1").arg(c), c % 2 == 0 ? 2 : 3);
    Board b;
    EXPECT_EQ(b.form->currentPage(), BoardPage::Gara);
    GridModel* grid = b.form->gridModel();
    ASSERT_EQ(grid->rowCount(), 35);
    ASSERT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Pilota");
    kvl::SetLanguage(2);
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Driver");
    kvl::SetLanguage(1);
    b.message(2, drivers(70));
    EXPECT_EQ(grid->cell(0, 0), " 1");
    EXPECT_EQ(grid->cell(0, 1), " Driver 169"); // slot 69 leads
    EXPECT_EQ(grid->cell(34, 2), "70");
    EXPECT_EQ(grid->cell(34, 3), " Driver 100");
    // The next lap without the leader: his row is taken by nobody.
    b.message(2, drivers(70).replace(QStringLiteral(R"("id":"70")"), QStringLiteral(R"("id":0)")));
    EXPECT_EQ(grid->cell(0, 0), "");
    b.message(4, QStringLiteral("<idBatt= \"{A}\">\n<stato= 2>"));
    EXPECT_EQ(grid->cell(10, 1), "");
}

TEST(Form, TitlePanelFollowsTheRaceData) {
    Board b;
    EXPECT_EQ(b.form->raceName(), "<SHAD>-</SHAD>");
    b.message(1,
              QStringLiteral(R"({"racedata":{"descriz":"Finale A","gruppo":"","incorso":true,)"
                             R"("tkdurata":600000,"gdurata":0,"tkresta":272000,"stato":"22"}})"));
    EXPECT_EQ(b.form->raceName(), "<SHAD>Finale A</SHAD>");
    EXPECT_EQ(b.form->titlePanel().restaText, "<SHAD>4:32</SHAD>");
    EXPECT_EQ(b.form->titlePanel().flagText, " FCY ");
    b.form->TIM_orarioTimer();
    EXPECT_TRUE(b.form->clockText().startsWith("<SHAD>"));
}

TEST(Form, ScrollingStrip) {
    kvl::Registry("Net").writeInteger("msgScorri", 2);
    Board b;
    EXPECT_FALSE(b.form->strip()->isVisibleTo(b.form.get()));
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
    EXPECT_EQ(d->size(), QSize(1536, 756));
    b.message(10, R"({"messaggio":{"titolo":"Info","durata":0,)"
                  R"("testo":"Pit open\n<IND x=\"0\">Hello\na < b\n<img src=\"/etc/passwd\">"}})");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->caption(), "Info");
    EXPECT_EQ(d->timeoutMs(), 0); // stays until replaced
    ASSERT_EQ(d->body().size(), 4);
    EXPECT_EQ(d->body().at(0), "Pit&nbsp;open");
    EXPECT_TRUE(d->body().at(1).startsWith("<IND x=\""));
    EXPECT_NE(d->body().at(1), "<IND x=\"0\">Hello");
    EXPECT_EQ(d->shownText(), QString::fromUtf8("Pit\u00a0open\nHello\na\u00a0<\u00a0b\n"
                                                "<img\u00a0src=\"/etc/passwd\">"));
    const kvl::ui::MiniHtmlDocument ind = kvl::ui::ParseMiniHtml("<IND x=\"500\">Hello", true);
    ASSERT_EQ(ind.runs.size(), 1u);
    EXPECT_EQ(ind.runs[0].indent, 500);
    EXPECT_EQ(ind.runs[0].text, "Hello");

    b.message(10, R"({"messaggio":{"titolo":"T2","durata":10,"testo":"x"}})");
    EXPECT_EQ(d->caption(), "T2");
    EXPECT_EQ(d->timeoutMs(), 10000);
    b.message(10, R"({"messaggio":{"testo":""}})");
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(d->body().isEmpty());

    b.dataB.settings.msgShow = false;
    b.message(10, R"({"messaggio":{"titolo":"T3","durata":10,"testo":"x"}})");
    EXPECT_FALSE(d->isVisible());
}

TEST(Form, LinkLedAndPagingTimer) {
    kvl::Registry("Net").writeInteger("scrollTime", 0);
    Board b;
    b.form->WMNetLink(1, LinkLoginSent);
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
    b.form->action_sizeExecute();
    EXPECT_TRUE(b.form->resizable());
    EXPECT_EQ(b.form->gridModel()->cell(0, 0), "xxx");
    b.form->ShowBoardPage(PageRequest::Nothing);
    EXPECT_EQ(b.form->currentPage(), BoardPage::Gara);
    b.form->action_sizeExecute();
    EXPECT_EQ(b.form->gridModel()->cell(0, 0), "");
    EXPECT_EQ(b.form->currentPage(), BoardPage::Gara);
}

TEST(Form, MenuKeysAndBoardPictures) {
    const QString bmp = QDir(qEnvironmentVariable("KORVALIN_HOME")).filePath("fine.bmp");
    QImage(40, 20, QImage::Format_RGB32).save(bmp, "BMP");
    kvl::Registry("Net\\bitmapPath").writeString("bitmapInfoLast", bmp);
    Board b;
    EXPECT_FALSE(b.form->boardPicture(TFormMain::PicInfoLast).isNull());
    EXPECT_TRUE(b.form->boardPicture(TFormMain::PicGridFine).isNull()); // no gridFine.bmp
    EXPECT_FALSE(b.form->SetBoardPicture(bmp + ".none"));
    EXPECT_TRUE(b.form->SetBoardPicture(bmp));
    EXPECT_EQ(kvl::Registry("Net\\bitmapPath").readString("bitmapGridFine"), bmp);
    b.form->ResetBoardPicture();
    EXPECT_TRUE(b.form->boardPicture(TFormMain::PicGridFine).isNull());
    EXPECT_EQ(kvl::Registry("Net\\bitmapPath").readString("bitmapGridFine", "x"), "");

    EXPECT_TRUE(b.form->popupMenu()->title().startsWith("Ver: 1."));
    QApplication::setActiveWindow(b.form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(b.form.get()));
    QTest::keyClick(b.form.get(), Qt::Key_F4);
    EXPECT_TRUE(b.form->popupMenu()->isVisible());
    b.form->popupMenu()->close();
    QTest::keyClick(b.form.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(b.form->isVisible());
}

TEST(Form, NoRelayAddressEndsAfterTheSettings) {
    kvl::Registry("Net").writeString("addrTime", "");
    Board b(false);
    QStringList seen;
    b.form->showError = [&](const QString& t) { seen << t; };
    b.form->openSettings = [&] { seen << QStringLiteral("settings"); };
    EXPECT_FALSE(b.form->FormShow());
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen.at(1), "settings");
}

} // namespace
