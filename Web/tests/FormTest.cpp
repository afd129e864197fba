// The publisher's windows offscreen: the setup dialog's fields, its Save and its questions, the
// remote name of the FTP page, and the main window's menus, tray and LEDs.

#include "Web/data/MainLogic.h"
#include "Web/data/TDataB.h"
#include "Web/data/TDataNet.h"
#include "Web/ui/TFormMain.h"
#include "Web/ui/TFormSetup.h"

#include "Common/settings/Registry.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

using namespace kvlweb;

namespace {

// The setup.ask hook stands in for the question box: it notes the text and returns answer, which
// is captured by reference so the test can change the reply midway.
TEST(FormSetup, SaveIsEnabledByAChangeAndWritesTheSettings) {
    TDataB dataB;
    TFormSetup setup(dataB);
    QStringList asked;
    bool answer = false;
    setup.ask = [&](const QString& text) {
        asked << text;
        return answer;
    };
    // Prepare fills the fields, and filling them must not count as a change: Save stays disabled
    // until something is edited afterwards.
    setup.Prepare();
    EXPECT_FALSE(setup.saveEnabled());
    EXPECT_TRUE(setup.RB_nick->isChecked());
    EXPECT_FALSE(setup.EDI_addrT2R->isEnabled());

    setup.show();
    // A real key press is sent because that is how a user's edit arrives. The FTP test fills its
    // fields with setText and enables the button by hand.
    QTest::keyClicks(setup.EDI_addrTime, "9");
    EXPECT_TRUE(setup.saveEnabled());
    setup.reject();
    EXPECT_EQ(asked, QStringList{"Unsaved changes confirm exit?"});
    EXPECT_TRUE(setup.isVisible()) << "No keeps the dialog open";

    setup.EDI_addrTime->setText("10.1.1.1");
    // The blanks around the code are part of the test: " TRK7 " is typed and "TRK7" must come
    // back.
    setup.EDI_siteCode->setText(" TRK7 ");
    setup.RB_name->click();
    setup.CHK_unique->click();
    // The id of the chosen button is the number stored, so clicking button 2 must give webconf = 2
    // below.
    setup.RG_webconf->button(2)->click();
    setup.BTN_save->click();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    EXPECT_FALSE(setup.saveEnabled());
    // The values are read through a separate Registry object, so they show what Save wrote and not
    // what the dialog still holds.
    const kvl::Registry web("Web");
    EXPECT_EQ(web.readString("addrTime"), "10.1.1.1");
    EXPECT_TRUE(web.readBool("usanomi"));
    EXPECT_TRUE(web.readBool("univoco"));
    EXPECT_EQ(web.readInteger("webconf"), 2);
    EXPECT_EQ(TDataB::ReadSiteCode(), "TRK7");
}

// The FTP account: the password goes to the secret store, never back into a field, and an empty
// field keeps it.
TEST(FormSetup, FtpAccountWithThePasswordKeptAside) {
    // Plants a clear-text password as a settings file could hold it. Prepare must take it out of
    // the settings, yet ReadFtpAccount must still return it afterwards.
    kvl::Registry("Web\\time2race").writeString("password", "old-clear");
    TDataB dataB;
    TFormSetup setup(dataB);
    setup.ask = [](const QString&) { return true; };
    setup.Prepare();
    EXPECT_TRUE(setup.EDI_ftpPassword->text().isEmpty());
    EXPECT_EQ(setup.EDI_ftpPassword->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(kvl::Registry("Web\\time2race").valueExists("password")) << "moved on reading";
    setup.EDI_ftpHost->setText(" ftp.example:2121 ");
    setup.EDI_ftpUser->setText("web");
    setup.BTN_save->setEnabled(true);
    // Saved with the password field empty, which means "unchanged" and not "delete": the stored
    // password has to survive this Save.
    setup.BTN_save->click();
    EXPECT_EQ(TDataB::ReadFtpAccount().password, "old-clear");
    setup.Prepare();
    setup.EDI_ftpPassword->setText("n3w");
    setup.BTN_save->setEnabled(true);
    setup.BTN_save->click();
    const TDataB::FtpAccount account = TDataB::ReadFtpAccount();
    EXPECT_EQ(account.host, "ftp.example:2121");
    EXPECT_EQ(account.username, "web");
    EXPECT_EQ(account.password, "n3w");
    // The settings file is searched as raw bytes, so the new password would be found under
    // whatever key it had been written.
    QFile ini(kvl::Registry::filePath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini.readAll().contains("n3w")) << "never in the settings file";
}

TEST(FormSetup, RemoteNameOnTheRightButton) {
    TDataB dataB;
    TFormSetup setup(dataB);
    QStringList offered, handed;
    // The three replies differ: a filled string is a new name, an empty string clears the stored
    // name, and nullopt changes nothing.
    std::optional<QString> answer = QString("Live/Page.XML");
    setup.askRemoteName = [&](const QString& current) {
        offered << current;
        return answer;
    };
    setup.onRemoteName = [&](const QString& name) { handed << name; };
    setup.show();
    QTest::mouseClick(setup.EDI_outFile, Qt::RightButton);
    // The name is put in lower case before it is handed on: "Live/Page.XML" arrives as
    // "live/page.xml".
    EXPECT_EQ(handed, QStringList{"live/page.xml"});
    answer = QString();
    QTest::mouseClick(setup.EDI_outFile, Qt::RightButton);
    // The question offers the name stored at that moment: nothing the first time, then the result
    // of the first answer.
    EXPECT_EQ(offered, (QStringList{"", "live/page.xml"}));
    EXPECT_EQ(handed.size(), 1) << "an empty name is stored, not handed on";
    EXPECT_EQ(kvl::Registry("Web\\time2race").readString("nomexml"), "");
    answer = std::nullopt;
    QTest::mouseClick(setup.EDI_outFile, Qt::RightButton);
    EXPECT_EQ(handed.size(), 1);
    EXPECT_FALSE(setup.saveEnabled()) << "the remote name is no field of the dialog";
}

TEST(FormMain, WindowShowsTheLogic) {
    TDataB dataB;
    TDataNet net(dataB, 0);
    TFormSetup setup(dataB);
    TFormMain form(dataB, setup);
    // The form is built first because the logic takes it as its prompts; SetLogic then closes the
    // circle, and it comes before show() so that the first show event can start the logic.
    MainLogic logic(dataB, net, form);
    form.SetLogic(&logic);
    form.show();
    EXPECT_EQ(form.windowTitle(), "KVL Web");
    EXPECT_GE(form.minimumWidth(), 640);
    EXPECT_EQ(form.menuBar()->actions().front()->text(), "&File");
    ASSERT_EQ(form.listBoxMsg->count(), 1);
    EXPECT_TRUE(form.listBoxMsg->item(0)->text().endsWith(" : Starting..."));
    EXPECT_TRUE(form.TIM_dataNet.isActive());
    EXPECT_TRUE(form.TimerMain.isActive());
    // The style sheet is compared before and after, so the test needs to know only that one lap
    // message flips this LED, not its colours.
    const QString ledBefore = form.AbLED2->styleSheet();
    logic.RaceFeed(FeedLapData, nullptr);
    EXPECT_NE(form.AbLED2->styleSheet(), ledBefore);
    EXPECT_GT(form.AbLED2->x(), form.AbLED1->x());
    form.ACT_deleteList->trigger();
    EXPECT_EQ(form.listBoxMsg->count(), 0);
    // Without this, close() would lead to the shutdown question in a real box, and the test would
    // wait for an answer nobody gives.
    logic.SetEndSession();
    EXPECT_TRUE(form.close());
}

} // namespace
