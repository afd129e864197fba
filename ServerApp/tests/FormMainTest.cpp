/*
 * Drives the real window over a real TDataB and MainLogic, with only the network and database
 * services faked. Events enter as log entries, link notices, timer ticks or triggered actions, and
 * the checks read the widgets they end up in. Services and logic are declared before the form that
 * uses them, so they outlive it.
 */
#include "ServerApp/core/TDataB.h"
#include "ServerApp/tests/FakeRelayServices.h"
#include "ServerApp/ui/TFormMain.h"

#include "Common/link/tests/LinkTestPeer.h"
#include "Common/testmain/CutCaptions.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

using namespace kvlsapp;
using kvl::test::WaitUntil;
using kvlsapp::test::FakeServices;

namespace {

TEST(FormMain, ShowsTheStateHidesAwayAndExits) {
    TDataB dataB;
    dataB.addrTime = "192.168.1.5";
    FakeServices services;
    MainLogic logic(dataB, services);
    TFormMain form(dataB, logic);
    EXPECT_EQ(form.windowTitle(), "KVL Server Application");
    form.show();
    // Seen for a moment, then out of the way: in the tray, or minimised where there is none.
    ASSERT_TRUE(WaitUntil([&] { return form.isMinimized() || form.trayShown(); }));
    EXPECT_EQ(form.LAB_timeAddr->text(), "192.168.1.5");
    ASSERT_EQ(form.listBoxMsg->count(), 1);
    EXPECT_TRUE(form.listBoxMsg->item(0)->text().endsWith(" : Starting..."));

    // The list shows the newest entry first, so the new one is read at index 0 and "Starting..."
    // moves down.
    dataB.AddLog(999, "KVLTime login error! LOGIN ERRATO");
    EXPECT_TRUE(
        form.listBoxMsg->item(0)->text().endsWith("[999]: KVLTime login error! LOGIN ERRATO"));
    // A refused login colours the panel and also writes a log entry, the third one counted below.
    logic.WMNetLink(7, 101, "LOGIN ERRATO");
    EXPECT_TRUE(form.PAN_time->styleSheet().contains("#ff0000"));
    logic.WMNetLink(3, 2);
    logic.WMNetLink(5, 1);
    EXPECT_EQ(form.statusPanels[1]->text(), "Nw: 2 - Dt: 1");
    // The connection counts above showed at once; the message count is checked after a timer tick.
    logic.TimerMainTick();
    EXPECT_EQ(form.statusPanels[0]->text(), "Msg: 3"); // two login errors and the start

    form.ACT_deleteList->trigger();
    EXPECT_EQ(form.listBoxMsg->count(), 0);

    // Brought back from the tray or the task bar, it stays.
    form.ACT_show->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form.isVisible() && !form.isMinimized(); }));
    EXPECT_FALSE(form.trayShown());

    QSignalSpy closed(&form, &TFormMain::closed);
    // Leaving must stop the timing link exactly once as well as report the close.
    form.ACT_exit->trigger();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(services.stops, 1);
}

// The window's captions and its status line are whole in every language, with long numbers.
TEST(FormMain, EveryCaptionFitsInEveryLanguage) {
    TDataB dataB;
    dataB.addrTime = "255.255.255.255";
    FakeServices services;
    MainLogic logic(dataB, services);
    TFormMain form(dataB, logic);
    form.show();
    for (int i = 0; i < 20; ++i)
        dataB.AddLog(999, "KVLTime login error! LOGIN ERRATO");
    logic.WMNetLink(3, 99);
    logic.WMNetLink(5, 99);
    logic.TimerMainTick();
    for (int language : {kvl::LangItalian, kvl::LangEnglish, kvl::LangGerman}) {
        kvl::SetLanguage(language);
        // Qt recomputes layouts through posted events, which can post more, so several rounds run
        // before the captions are measured.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        SCOPED_TRACE(language);
        EXPECT_EQ(kvl::test::CutCaptions(&form).join(" | "), QString());
    }
    // The language outlives this form, so it is put back for the tests that run after this one.
    kvl::SetLanguage(kvl::LangEnglish);
}

TEST(FormMain, TheSelfCloseRuleClosesTheWindow) {
    TDataB dataB;
    FakeServices services;
    MainLogic logic(dataB, services);
    TFormMain form(dataB, logic);
    QSignalSpy closed(&form, &TFormMain::closed);
    // The signal is raised directly instead of letting the idle time pass; MainLogicTest covers
    // when it is due.
    emit logic.closeRequested();
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(services.stops, 1);
}

} // namespace
