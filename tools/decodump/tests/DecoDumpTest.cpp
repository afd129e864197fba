// decodump run as a program: a live stream (a decoder piped in) is printed as it comes, not
// when the stream ends.

#include <gtest/gtest.h>

#include <QProcess>

TEST(DecoDump, PrintsRecordsOfALiveStreamAsTheyArrive) {
    QProcess dump;
    dump.start(QStringLiteral(DECODUMP_PATH), {"--family", "amb20"});
    ASSERT_TRUE(dump.waitForStarted());
    dump.write("@07120304567800\r\n@0812");
    // Standard input stays open, as with a decoder still sending.
    ASSERT_TRUE(dump.waitForReadyRead(20000));
    while (!dump.canReadLine() && dump.waitForReadyRead(20000)) {
    }
    EXPECT_EQ(dump.readLine(), "passing - - 7 43384560000 78 - -\n");

    dump.closeWriteChannel();
    ASSERT_TRUE(dump.waitForFinished(20000));
    EXPECT_EQ(dump.exitCode(), 0);
    EXPECT_EQ(dump.readAllStandardOutput(), "rejected incomplete frame at the end\n");
}

TEST(DecoDump, RefusesAnUnknownFamilyOrAMissingFile) {
    for (const QStringList& args : {QStringList{"--family", "nope"},
                                    QStringList{"--family", "p3", "/nonexistent/recording"}}) {
        QProcess dump;
        dump.start(QStringLiteral(DECODUMP_PATH), args);
        ASSERT_TRUE(dump.waitForFinished(20000));
        EXPECT_EQ(dump.exitCode(), 2) << args.join(' ').toStdString();
    }
}
