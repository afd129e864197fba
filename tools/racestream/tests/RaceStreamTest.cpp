// racestream as a process: the script played to a follower that logs in as the relay's clients
// do, and a recording played again from its file sends the same messages.

#include "Common/link/tests/LinkTestPeer.h"
#include "Common/testmain/TestProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using kvl::test::RawPeer;
using kvl::test::TestProcess;
using kvl::test::WaitUntil;

namespace {

// Starts racestream on a free port and returns the one it reports, or 0 on failure. Play waits for
// one follower, so the test can connect without missing messages. Waiting for the line end as well
// keeps a half-received port number from being read.
quint16 serve(TestProcess& p, const QStringList& args) {
    p.start(RACESTREAM_PATH, QStringList{"--serve", "0", "--wait", "1"} + args);
    if (!p.waitOut("serving on port ") || !p.waitOut("\n"))
        return 0;
    return quint16(p.out.section("serving on port ", 1).section('\n', 0, 0).toUInt());
}

// A file that cannot be opened reads as empty, so callers also have to check for content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Plays the built-in race to one follower while recording it, checks what arrived, then plays the
// recording from its file and expects the second recording to match the first.
TEST(RaceStream, PlaysTheSprintToAFollowerAndReplaysItsRecording) {
    QTemporaryDir dir;
    const QString first = dir.filePath("first.txt");
    TestProcess stream;
    const quint16 port = serve(stream, {"--speed", "2000", "--record", first});
    ASSERT_NE(port, 0) << stream.err.toStdString();
    RawPeer web;
    ASSERT_TRUE(web.connectTo(port));
    web.login("WEB");
    ASSERT_TRUE(WaitUntil(
        [&] {
            web.pump();
            stream.pump();
            return stream.out.contains("played");
        },
        60000));
    // The "@" that opens the file has no line break before it, hence the added one: a file of two
    // messages holds a single "\n@".
    const qsizetype count = readAll(first).count("\n@") + 1; // messages played
    EXPECT_GT(count, 100);
    ASSERT_TRUE(web.waitMessages(count + 1, 30000)) << web.messages.size(); // and the login reply

    // The whole race comes at once: the login's reply is the first message.
    ASSERT_EQ(web.messages.front().name, "CLIENT_LOGIN");
    EXPECT_EQ(kvl::ReadLoginReply(web.messages.front().body).code, 0);
    QStringList names;
    QSet<QString> heats;
    for (const kvl::LinkMessage& m : web.messages) {
        if (!names.contains(m.name))
            names << m.name;
        // Cuts the heat's id out of the JSON text, taking what lies between "idbatt":" and the
        // next quote. A set keeps one copy per heat, however many seconds each lasted.
        if (m.name == u"RACE_DATAJS")
            heats.insert(m.body.join("").section("\"idbatt\":\"", 1).section('"', 0, 0));
    }
    EXPECT_TRUE(names.contains("NEW_LAPJS") && names.contains("RACE_DATAJS") &&
                names.contains("SCROLL_MSG") && names.contains("SHOW_MSG"))
        << names.join(' ').toStdString();
    EXPECT_EQ(heats.size(), 2) << "a warm-up, then the final";
    bool sawHidden = false, sawFinished = false;
    for (const kvl::LinkMessage& m : web.messages) {
        const QString body = m.body.join("");
        // Matches the JSON as text, so it relies on there being no space after the colon.
        sawHidden |= m.name == u"NEW_LAPJS" && body.contains("\"gh\":true");
        sawFinished |= m.name == u"NEW_LAPJS" && body.contains("\"fi\":true");
    }
    EXPECT_TRUE(sawHidden);
    EXPECT_TRUE(sawFinished);
    stream.end();

    const QString second = dir.filePath("second.txt");
    TestProcess replay;
    const quint16 replayPort =
        serve(replay, {"--file", first, "--speed", "2000", "--record", second});
    ASSERT_NE(replayPort, 0) << replay.err.toStdString();
    RawPeer again;
    ASSERT_TRUE(again.connectTo(replayPort));
    again.login("NET");
    ASSERT_TRUE(WaitUntil(
        [&] {
            again.pump();
            replay.pump();
            return replay.out.contains("played");
        },
        60000));
    // Byte equality is possible because recordings hold the planned times, not the times of
    // sending. It shows that reading the form and writing it again loses nothing.
    EXPECT_EQ(readAll(second), readAll(first));
    // Two unreadable files would also compare equal, as both read as empty; this rules that out.
    EXPECT_GT(readAll(first).size(), 10000);
}

// Runs four refused command lines: an unknown script, a malformed file, a port that is not a
// number and no mode at all. Each must end by itself with exit code 2 and not stay up serving.
TEST(RaceStream, RefusesWhatItCannotPlay) {
    QTemporaryDir dir;
    QFile bad(dir.filePath("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A message line ahead of the first "@" line, which the reader refuses because it has no time
    // to send it at.
    bad.write("<NEW_LAPJS>\n@10\n");
    bad.close();
    for (const QStringList& args : {QStringList{"--serve", "0", "--script", "nothing"},
                                    QStringList{"--serve", "0", "--file", bad.fileName()},
                                    QStringList{"--serve", "x"}, QStringList{}}) {
        TestProcess p;
        p.start(RACESTREAM_PATH, args);
        ASSERT_TRUE(p.process.waitForFinished(20000));
        EXPECT_EQ(p.process.exitCode(), 2) << args.join(' ').toStdString();
    }
}

} // namespace
