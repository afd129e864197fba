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

TEST(SingleInstance, ALockThatCannotBeWrittenIsNotTakenForARunningCopy) {
    // As a folder the user may not write: the lock file cannot be made (tests run as root too).
    SingleInstance guard("no-such-folder/KVLNoLock");
    EXPECT_FALSE(guard.tryAcquire());
    EXPECT_NE(guard.refusal("KVL Test"), SingleInstance::refusalText("KVL Test"));

    SingleInstance first("KVLNoLock");
    ASSERT_TRUE(first.tryAcquire());
    SingleInstance second("KVLNoLock");
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_EQ(second.refusal("KVL Test"), SingleInstance::refusalText("KVL Test"));
}
