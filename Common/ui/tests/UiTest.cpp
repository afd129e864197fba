#include "Common/ui/CarbonStyle.h"
#include "Common/ui/SingleInstance.h"
#include "Common/ui/TfStartApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>

using namespace kvl::ui;

TEST(SingleInstance, SecondCopyIsRefusedUntilTheFirstEnds) {
    auto first = std::make_unique<SingleInstance>("KVLTest");
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire()); // asking again keeps it

    SingleInstance second("KVLTest");
    EXPECT_FALSE(second.tryAcquire());
    SingleInstance other("KVLOther");
    EXPECT_TRUE(other.tryAcquire());

    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstance, LockOfAProgramThatCrashedIsTakenOver) {
    SingleInstance guard("KVLCrashed");
    QFile lock(guard.lockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // pid, application name, host name: a process that cannot exist.
    lock.write("2147483646\nKVLCrashed\n\n");
    lock.close();
    EXPECT_TRUE(guard.tryAcquire());
}

TEST(CarbonStyle, IsAppliedWithItsPalette) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_FALSE(CarbonStyleSheet().isEmpty());
    ASSERT_TRUE(SetCarbonStyle(*app));
    EXPECT_EQ(app->styleSheet(), CarbonStyleSheet());
    EXPECT_EQ(app->palette().color(QPalette::Window), CarbonColor(CarbonRole::Window));
}

TEST(Splash, LeavesTheStartUpMessagesVisible) {
    // Boxes shown while the data module starts (creation errors, settings errors, the passing
    // messages) must not end up hidden behind the splash, waiting for an answer nobody can give.
    TfStartApp splash("KVL Manager");
    EXPECT_FALSE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash.size(), QSize(524, 362));
}
