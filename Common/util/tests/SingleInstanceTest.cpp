#include "Common/util/SingleInstance.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

using kvl::SingleInstance;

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
