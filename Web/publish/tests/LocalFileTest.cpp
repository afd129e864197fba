// The local results file: when it is saved (armed, running, the stop, a rerun from the stopped
// state), its unique names, a reader that polls it while it is rewritten, and a folder that does
// not exist.

#include "PublishFixture.h"

#include "Web/publish/TFRM_writeXML.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace kvlweb;
using namespace kvlweb::test;

namespace {

// The labels cover what the tests tell apart: the heat's name, its state and its running time.
const char* const Template = R"(<?xml version="1.0" encoding="UTF-8"?>
<resultspage><label key="runname"/><label key="flag"/><label key="racetime"/><results/></resultspage>
)";

// Feeds the local page through a real TDataNet, which holds references to dataB; the members are
// therefore declared in the order they depend on each other.
class LocalFile : public ::testing::Test {
protected:
    void create(const QString& outXml, bool univoco = false) {
        QFile t(dir.filePath("Currentl.xml"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(Template);
        // Closed before FormCreate reads it, so that the whole template is on disk.
        t.close();
        // FormCreate copies both settings, so they are set before it is called.
        dataB.outXml = outXml;
        dataB.univoco = univoco;
        page.FormCreate(dir.path());
        // The local page is the second receiver; the FTP page takes the first place.
        net.SetReceivers(nullptr, &page, nullptr);
    }
    void race(const QString& key, bool running, bool waiting, int tktempo = 0,
              const QString& descriz = "H1") {
        net.HandleMessage(raceData({{"idbatt", key},
                                    {"descriz", descriz},
                                    {"incorso", running},
                                    {"inattesa", waiting},
                                    {"tktempo", tktempo}}));
    }
    // Empty when there is no file, which makes a content check fail instead of needing a separate
    // test for existence.
    QString file() const {
        QFile f(dir.filePath("live.xml"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dir;
    TDataB dataB;
    TDataNet net{dataB, 0};
    TFRM_writeXML page{dataB, net.model()};
};

TEST_F(LocalFile, SavesWhileArmedOrRunningAndOnceAtTheStop) {
    create(dir.filePath("live.xml"));
    // An empty heat key leaves the form idle, so no file is made.
    race("", false, false);
    EXPECT_FALSE(QFile::exists(dir.filePath("live.xml"))) << "no heat yet";
    race("{K1}", false, true);
    EXPECT_EQ(page.pageState(), 1);
    EXPECT_TRUE(file().contains(R"(<label key="flag">Warm Up</label>)"));
    // The time is in milliseconds: 1000 shows as 00:00:01.
    race("{K1}", true, false, 1000);
    EXPECT_TRUE(file().contains(R"(<label key="racetime">00:00:01</label>)"));
    race("{K1}", false, false, 2000);
    EXPECT_EQ(page.pageState(), 2);
    EXPECT_TRUE(file().contains(R"(<label key="flag">Stop</label>)"));

    // Run again without being armed: no new header, saved while running, no final save.
    QFile::remove(dir.filePath("live.xml"));
    // The new description is sent to show that the header is not filled again: the saved page
    // still says H1. The state also stays at 2.
    race("{K1}", true, false, 3000, "Renamed");
    EXPECT_EQ(page.pageState(), 2);
    EXPECT_TRUE(file().contains(R"(<label key="runname">H1</label>)"));
    EXPECT_TRUE(file().contains(R"(<label key="flag">Green</label>)"));
    // Removed so that any file found after the next message could only come from that message.
    QFile::remove(dir.filePath("live.xml"));
    race("{K1}", false, false, 4000);
    EXPECT_FALSE(QFile::exists(dir.filePath("live.xml")));
    // A new heat key that is waiting starts over at state 1 and fills in the new header.
    race("{K2}", false, true, 0, "H2");
    EXPECT_EQ(page.pageState(), 1);
    EXPECT_TRUE(file().contains(R"(<label key="runname">H2</label>)"));
    EXPECT_EQ(dataB.log().LogCount(), 0);
}

TEST_F(LocalFile, UniqueNames) {
    // 5 March 2026, 09:08:07.065: fourteen digits down to the second and three for the
    // milliseconds, with 65 padded to 065.
    const QDateTime at({2026, 3, 5}, {9, 8, 7, 65});
    EXPECT_EQ(TFRM_writeXML::OutputPath("/data/live.xml", true, at),
              "/data/live20260305090807065.xml");
    EXPECT_EQ(TFRM_writeXML::OutputPath("live.xml", true, at), "live20260305090807065.xml")
        << "a plain name stays in the working folder";
    EXPECT_EQ(TFRM_writeXML::OutputPath("/data/live.xml", false, at), "/data/live.xml");
    EXPECT_EQ(TFRM_writeXML::OutputPath("", true, at), "");

    create(dir.filePath("live.xml"), true);
    race("{K1}", false, true);
    race("{K1}", false, false);
    const QStringList files = QDir(dir.path()).entryList({"live*.xml"});
    // Two saves within the same millisecond share a name, so only one file is certain.
    ASSERT_GE(files.size(), 1);
    for (const QString& f : files)
        EXPECT_TRUE(QRegularExpression("^live\\d{17}\\.xml$").match(f).hasMatch())
            << f.toStdString();
}

TEST_F(LocalFile, APollingReaderNeverSeesAPartialFile) {
    create(dir.filePath("live.xml"));
    QJsonArray drivers;
    // Many drivers make the page long, which gives the reader a better chance of catching a write
    // halfway.
    for (int i = 0; i < 500; ++i)
        drivers.append(QJsonObject{{"drv", i}, {"id", i + 1}, {"nk", QString("Driver %1").arg(i)}});
    race("{K1}", true, false);
    net.HandleMessage(lapData(drivers));
    std::atomic_bool done{false};
    // Atomic because the reader thread counts while the main thread tests reads to decide when to
    // stop. The loop makes at least 50 rewrites and gives up at 100000.
    std::atomic_int reads{0}, partial{0};
    std::thread reader([&] {
        while (!done) {
            QFile f(dir.filePath("live.xml"));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray xml = f.readAll();
            ++reads;
            // The closing tag comes last in the page, so a file without it was cut short.
            if (!xml.trimmed().endsWith("</resultspage>"))
                ++partial;
        }
    });
    // Rewrites go on until the reader has looked often enough, so the two overlap.
    for (int i = 0; i < 100000 && (reads < 200 || i < 50); ++i)
        race("{K1}", true, false, i * 1000);
    // The reader is stopped and joined before the counts are checked, and before the variables it
    // refers to go out of scope.
    done = true;
    reader.join();
    EXPECT_GE(reads, 200);
    EXPECT_EQ(partial, 0);
}

TEST_F(LocalFile, AFolderThatDoesNotExistIsLoggedOncePerSeries) {
    // Saving does not create the folder, so each of the five saves below fails, and only the first
    // is logged.
    create(dir.filePath("missing/live.xml"));
    for (int i = 0; i < 5; ++i)
        race("{K1}", true, false, i * 1000);
    const QStringList log = dataB.log().lines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("[910]: Local XML file not written: ")) << log[0].toStdString();
    QDir().mkpath(dir.filePath("missing"));
    // The successful save clears the failure flag, so the folder's next disappearance counts as a
    // new series and logs a second line.
    race("{K1}", true, false, 6000);
    EXPECT_TRUE(QFile::exists(dir.filePath("missing/live.xml")));
    EXPECT_EQ(dataB.log().LogCount(), 1) << "a success logs nothing";
    QDir(dir.filePath("missing")).removeRecursively();
    race("{K1}", true, false, 7000);
    EXPECT_EQ(dataB.log().LogCount(), 2) << "a new series";
}

} // namespace
