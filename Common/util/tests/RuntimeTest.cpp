/*
 * Tests the services that depend on the running system: ticks, time conversion, folders, the daily
 * message log, messages between threads and the search for processes. The thread tests use the
 * test's own thread as the port's owner, so a handler runs only when that thread processes its
 * events. They rely on this to hold a message in the queue for as long as a case needs it.
 */
#include "Common/util/MessageLog.h"
#include "Common/util/Paths.h"
#include "Common/util/ProcessUtil.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/WindowMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace kvl;

TEST(TickCount, NeverZeroAndWrapSafe) {
    SetTickSource([] { return 0u; });
    EXPECT_EQ(TickCount(), 1u);
    SetTickSource([] { return 5u; });
    EXPECT_EQ(TickCount(), 5u);
    // The source is shared by the whole process, so an empty one is set to bring back the real
    // clock for later tests.
    SetTickSource({});
    EXPECT_NE(TickCount(), 0u);
    // From 0xFFFFFFF0 it takes 16 ticks to reach zero and 10 more to reach 10, which makes 26.
    EXPECT_EQ(TickDiff(10u, 0xFFFFFFF0u), 26u); // across the 32-bit wrap
}

TEST(TimeConv, DayFractionsAndDates) {
    EXPECT_EQ(DaysToUs(UsToDays(83'456'789)), 83'456'789);
    EXPECT_EQ(DaysToMs(MsToDays(-61'005)), -61'005);
    const QDateTime dt(QDate(2026, 12, 17), QTime(13, 45, 30, 250));
    EXPECT_EQ(DaysToDateTime(DateTimeToDays(dt)), dt);
    // Day 0 is 30 December 1899, so noon on the 31st is one and a half days.
    EXPECT_DOUBLE_EQ(DateTimeToDays(QDateTime(QDate(1899, 12, 31), QTime(12, 0))), 1.5);
    EXPECT_EQ(FromStoredTimestamp(ToStoredTimestamp(dt)), dt);
    EXPECT_EQ(ToStoredTimestamp(dt), "2026-12-17T13:45:30.250");
    EXPECT_EQ(FromStoredDate("2026-12-17"), QDate(2026, 12, 17));
    EXPECT_EQ(UsToTime(TimeToUs(QTime(23, 59, 59, 999))), QTime(23, 59, 59, 999));
}

TEST(Paths, FollowKorvalinHome) {
    const QString home = qEnvironmentVariable("KORVALIN_HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(Paths::dataDir(), QDir::cleanPath(home));
    EXPECT_EQ(Paths::configDir(), QDir::cleanPath(home + "/config"));
    EXPECT_TRUE(QDir(Paths::logDir()).exists());
}

TEST(MessageLog, BoundedNewestFirstAndDailyFile) {
    MessageLog log(QStringLiteral("test_"), 3);
    for (int i = 1; i <= 5; ++i)
        ASSERT_TRUE(log.add(QStringLiteral("line %1").arg(i)));
    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith("line 5"));
    EXPECT_TRUE(lines[2].endsWith("line 3"));
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d line 5$)")
                    .match(lines[0])
                    .hasMatch());

    // A line break in the text must not start a second entry that looks genuine, so both the line
    // feed and the carriage return become spaces.
    ASSERT_TRUE(log.add(QStringLiteral("user x\n01/01/2026 00:00:00 forged\r")));
    EXPECT_TRUE(log.lines()[0].endsWith("user x 01/01/2026 00:00:00 forged "));

    QFile f(log.currentFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 6); // the file keeps every entry, one line each
    EXPECT_TRUE(QFileInfo(f).fileName().startsWith("test_"));
}

namespace {
// Runs the body on a new thread. It must be set before start(), and what it captures by reference
// has to outlive the thread.
class Worker : public QThread {
public:
    std::function<void()> body;
    void run() override { body(); }
};
} // namespace

TEST(WindowMessage, SendFromWorkerIsSynchronous) {
    std::atomic<Qt::HANDLE> handledOn{nullptr};
    MessagePort port([&](const WindowMessage& m) -> qintptr {
        handledOn = QThread::currentThreadId();
        const auto* text = reinterpret_cast<const QString*>(m.lParam);
        return m.code * 1000 + text->size(); // reads the sender's stack during the call
    });
    std::optional<qintptr> answer;
    Worker w;
    w.body = [&] {
        const QString onStack = QStringLiteral("hello");
        answer = sendMessage(&port, {WM_USER + 5, 0, reinterpret_cast<qintptr>(&onStack), {}});
    };
    w.start();
    // The send has no cancel flag, so a plain wait() would block both threads for good: the
    // handler can run only while this thread serves its events.
    while (!w.wait(5))
        QCoreApplication::processEvents();
    ASSERT_TRUE(answer.has_value());
    // The code is 1024 + 5 = 1029 and the text has 5 characters, so the answer is 1029005.
    EXPECT_EQ(*answer, (WM_USER + 5) * 1000 + 5);
    EXPECT_EQ(handledOn.load(), QThread::currentThreadId());
}

TEST(WindowMessage, PostDeliversLaterOnOwnerThread) {
    QStringList got;
    MessagePort port([&](const WindowMessage& m) -> qintptr {
        got << m.payload.toString();
        return 0;
    });
    Worker w;
    w.body = [&] {
        for (int i = 0; i < 3; ++i)
            postMessage(&port, {WM_USER + 1, 0, 0, QStringLiteral("m%1").arg(i)});
    };
    w.start();
    // Waiting without serving events is fine here, since a post returns without waiting for the
    // handler.
    w.wait();
    EXPECT_TRUE(got.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(got, (QStringList{"m0", "m1", "m2"}));
}

TEST(WindowMessage, CancelledSendDoesNotDeadlockShutdown) {
    bool handled = false;
    MessagePort port([&](const WindowMessage&) -> qintptr {
        handled = true;
        return 1;
    });
    std::atomic_bool stop{false};
    // Starts with a value, so an empty answer at the end must have come from sendMessage.
    std::optional<qintptr> answer{42};
    Worker w;
    w.body = [&] { answer = sendMessage(&port, {WM_USER, 0, 0, {}}, &stop); };
    w.start();
    // The main thread does not serve its events (as while it waits for the worker to end).
    while (WaitingSendCount() == 0)
        QThread::yieldCurrentThread();
    // Set only after the count has risen, which happens after the message was posted. This makes
    // the test cover a send given up in the queue, not one cancelled before it got there.
    stop = true;
    ASSERT_TRUE(w.wait(5000));
    EXPECT_FALSE(answer.has_value());
    QCoreApplication::processEvents(); // the abandoned message must not run
    EXPECT_FALSE(handled);
}

TEST(WindowMessage, SendToDeletedPortReturnsNothing) {
    auto* port = new MessagePort([](const WindowMessage&) -> qintptr { return 1; });
    std::optional<qintptr> answer{42};
    Worker w;
    w.body = [&] { answer = sendMessage(port, {WM_USER, 0, 0, {}}); };
    w.start();
    while (WaitingSendCount() == 0) // the message is queued; the worker no longer reads `port`
        QThread::yieldCurrentThread();
    // Qt discards the events still queued for a deleted object. Destroying this one releases the
    // semaphore, which is the sender's only way out here as it has no cancel flag.
    delete port; // drops the pending message
    ASSERT_TRUE(w.wait(5000));
    EXPECT_FALSE(answer.has_value());
}

TEST(ProcessUtil, FindsItselfAndNoPhantom) {
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(IsProcessRunning(self));
    EXPECT_TRUE(IsProcessRunning(self.toUpper())); // letter case of A-Z ignored
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("no-such-korvalin-program")));
    EXPECT_FALSE(KillProcess(QStringLiteral("no-such-korvalin-program")));
}

TEST(ProcessUtil, FindsAndEndsAProgramWhoseFileWasReplacedWhileItRuns) {
    QTemporaryDir dir;
    // The process id makes the name unique, so KillProcess below cannot hit a program of another
    // test run.
    const QString name = QStringLiteral("kvl-upgraded-%1").arg(QCoreApplication::applicationPid());
    const QString exe = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QProcess p;
    p.start(exe, {QStringLiteral("30")});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(QFile::remove(exe)); // Linux now names its image "... (deleted)"
    EXPECT_TRUE(IsProcessRunning(name));
    EXPECT_TRUE(KillProcess(name));
    // The child would sleep for 30 seconds, so an end within 5 shows that it was killed.
    EXPECT_TRUE(p.waitForFinished(5000));
}
