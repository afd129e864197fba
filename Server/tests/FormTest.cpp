// The station server's windows on the offscreen platform: the main window's texts and menu, and
// the setup dialog's save and its question.

#include "Server/core/TDataB.h"
#include "Server/core/TDataNet.h"
#include "Server/tests/ServerTestKit.h"
#include "Server/ui/TFormMain.h"
#include "Server/ui/TFormSetup.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/testmain/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalSpy>

using namespace kvlserver;
using namespace kvlserver::test;
using kvl::test::WaitUntil;

namespace {

TEST(Form, ShowsTheStateAndItsMenuAndHidesAway) {
    // The database has to be there before the window is shown, since the address text and the
    // green panel checked below depend on it.
    CreateRaceDatabase();
    TDataB dataB;
    dataB.DataBCreate();
    TFormSetup setup(dataB);
    TFormMain form(dataB, setup);
    // Port 0 lets the system choose a free port, so tests can run side by side.
    TDataNet net(dataB, 0);
    FakePrompts prompts;
    MainLogic logic(dataB, net, prompts);
    form.SetLogic(&logic);
    EXPECT_EQ(form.windowTitle(), "KVL Server remote station");
    QStringList menu;
    // Separators are turned into "-" so that the grouping of the menu is compared along with its
    // texts.
    for (QAction* a : form.menuBar()->actions().first()->menu()->actions())
        menu << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(menu, QStringList({"Setup", "Delete List", "-", "Passing import", "Data export", "-",
                                 "Exit"}));
    form.show();
    EXPECT_EQ(form.LAB_dbAddr->text(), "Local");
    EXPECT_EQ(form.LAB_ip->text(), "xxx.xxx.xxx.xxx");
    EXPECT_EQ(form.LAB_DScount->text(), "-");
    EXPECT_TRUE(form.PAN_db->styleSheet().contains("#32cd32"));
    // The handler is called directly, so the count in the status panel changes without any client
    // being connected.
    logic.WMNetLink(1, 1);
    EXPECT_EQ(form.statusPanels[0]->text(), "Nw: 1");
    dataB.AddLog(0, "IPAddr good 1.2.3.4");
    ASSERT_EQ(form.LBX_msg->count(), 1);
    form.ACT_deleteList->trigger();
    EXPECT_EQ(form.LBX_msg->count(), 0);
    EXPECT_GE(form.width(), 640);

    // Activated, it goes back to the tray (or the task bar where there is none) by itself.
    form.activateWindow();
    // Either outcome counts, as the platform may have no tray. The limit is wide because the
    // window hides on its own timing.
    ASSERT_TRUE(WaitUntil([&] { return form.trayShown() || form.isMinimized(); }, 60000));
    // The same action has to bring the window back from both states, hidden or minimized.
    form.ACT_show->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form.isVisible() && !form.isMinimized(); }));

    // Exit asks; Cancel keeps the window, OK closes it.
    QSignalSpy closed(&form, &TFormMain::closed);
    // The same exit action runs twice and only the answer differs, so the signal count of 0 and
    // then 1 comes from the answer alone.
    prompts.confirm = false;
    form.ACT_exit->trigger();
    EXPECT_EQ(closed.size(), 0);
    prompts.confirm = true;
    form.ACT_exit->trigger();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(kvl::Registry("Server").readBinary("formMain").isEmpty());
}

TEST(Form, SetupSavesOnlyAChangeAndAsksBeforeDroppingIt) {
    // Written before DataBCreate, because that call loads the settings into dataB.
    kvl::Registry("Server").writeString("dynPassword", "legacy-clear");
    TDataB dataB;
    dataB.DataBCreate();
    EXPECT_EQ(dataB.dynPassword, "legacy-clear");
    TFormSetup setup(dataB);
    QStringList asked;
    // false means that the user does not want to drop the changes. The lambda reads the variable
    // at each question, so a test could change it later.
    bool answer = false;
    setup.ask = [&](const QString& text) {
        asked << text;
        return answer;
    };
    setup.show();
    EXPECT_EQ(setup.EDI_dbAddr->text(), "127.0.0.1");
    // The address cannot be edited here, yet it is written on saving, as the check of DBAddress
    // below shows.
    EXPECT_FALSE(setup.EDI_dbAddr->isEnabled());
    EXPECT_FALSE(setup.ACT_save->isEnabled());
    setup.reject(); // no change: closes at once
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(setup.result(), QDialog::Rejected);

    // The first round has closed the dialog; this starts a second one, with no change pending.
    setup.Prepare();
    setup.show();
    setup.EDI_hostname->setText("kart.example");
    // QLineEdit emits textEdited only for typing, not for setText, so the test sends the signal
    // itself. Without it the dialog would not notice the change and Save would stay disabled.
    emit setup.EDI_hostname->textEdited("kart.example");
    EXPECT_TRUE(setup.ACT_save->isEnabled());
    setup.reject();
    EXPECT_EQ(asked, QStringList{"Unsaved changes, confirm setup abort?"});
    // The question was answered with false, so reject must leave the dialog open with its edits.
    EXPECT_TRUE(setup.isVisible());

    // No signal is needed for this field: the host name has already enabled Save, and saving reads
    // the text.
    setup.EDI_password->setText("n3w secret");
    setup.ACT_save->trigger();
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    EXPECT_FALSE(setup.isVisible());
    const kvl::Registry settings("Server");
    EXPECT_EQ(settings.readString("dynHostname"), "kart.example");
    EXPECT_EQ(settings.readString("DBAddress"), "127.0.0.1");
    // The password is kept apart from the settings file, the clear one removed from it.
    EXPECT_FALSE(settings.valueExists("dynPassword"));
    // Together with the check above, this shows that saving moves a password from the clear
    // setting to the secret store.
    EXPECT_EQ(kvl::SecretStore::Read("Server", "dynPassword"), "n3w secret");
}

} // namespace
