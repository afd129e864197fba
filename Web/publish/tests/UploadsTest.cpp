// The live-timing uploads against uploadsink, a stand-in service started by the test: what goes
// out (field, headers, redirect, ticks, the final "S"), what is logged of the replies, and that a
// slow, failing or absent service never holds up the link messages.

#include "PublishFixture.h"

#include "Web/publish/TFRM_T2R2023.h"

#include "Common/settings/Registry.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace kvlweb;
using namespace kvlweb::test;

namespace {

struct Uploads {
    explicit Uploads(const QString& address) {
        kvl::Registry web("Web");
        web.writeString("T2R23addr", address);
        kvl::Registry().writeString("siteCode", "ABC");
        dataB.webconf = 2;
        t2r.onDuration = [this](int which, const QString& text) { durations[which] = text; };
        t2r.FormCreate();
        net.SetReceivers(nullptr, nullptr, &t2r);
    }
    TDataB dataB;
    TDataNet net{dataB, 0};
    TFRM_T2R2023 t2r{dataB, net.model()};
    QString durations[2];
};

QJsonObject race(const QString& key, bool running, bool waiting, int lapsresta = 5) {
    return {{"idbatt", key},          {"descriz", "H1"},     {"gruppo", "A"},
            {"incorso", running},     {"inattesa", waiting}, {"gdurata", 10},
            {"lapsresta", lapsresta}, {"stato", "21"}};
}

TEST(Uploads, WhatGoesOutAndWhatIsLogged) {
    QTemporaryDir dir;
    const QString out = dir.filePath("sink.jsonl");
    TestProcess sink;
    const quint16 port = startListening(sink, UPLOADSINK_PATH,
                                        {"--port", "0", "--out", out, "--redirect-from", "/moved",
                                         "--reply", R"({"error":"unknown key"})"});
    ASSERT_NE(port, 0) << sink.err.toStdString();
    kvl::Registry("Web").writeString("T2R23debug", dir.filePath("debug"));
    QDir().mkpath(dir.filePath("debug"));
    Uploads u(QString("http://127.0.0.1:%1/moved/api/data/<code>/").arg(port));
    EXPECT_EQ(u.t2r.base().toString(),
              QString("http://127.0.0.1:%1/moved/api/data/ABC.2/").arg(port));

    u.net.HandleMessage(raceData(race("{K1}", false, true)));
    EXPECT_TRUE(u.t2r.TIM_invio.isActive());
    u.t2r.TIM_invio.stop(); // the test ticks by hand
    u.t2r.TIM_invioTimer();
    // A notice marks where the first tick ended: nothing of the race may come before it.
    u.net.HandleMessage({"SCROLL_MSG", {R"({"messaggio":{"testo":"<IND x=1>Hello "}})"}});
    ASSERT_TRUE(WaitUntil([&] { return sinkRecords(out).size() == 1; }, 30000));
    EXPECT_EQ(sinkRecords(out)[0]["path"].toString(), "/api/data/ABC.2/notices/");
    u.t2r.TIM_invioTimer();
    ASSERT_TRUE(WaitUntil([&] { return sinkRecords(out).size() == 2; }, 30000));
    u.net.HandleMessage(lapData({QJsonObject{{"drv", "0"}, {"id", 7}, {"nk", "Seven"}}}));
    u.t2r.TIM_invioTimer();
    u.t2r.TIM_invioTimer();
    ASSERT_TRUE(WaitUntil([&] { return sinkRecords(out).size() == 4; }, 30000))
        << QJsonDocument(QJsonArray::fromVariantList(
                             QVariant(QVariant::fromValue(sinkRecords(out))).toList()))
               .toJson()
               .toStdString();
    // Another heat after a waiting one: the old heat is stopped first, under its own key.
    u.net.HandleMessage(raceData(race("{K2}", false, false)));
    ASSERT_TRUE(WaitUntil([&] { return sinkRecords(out).size() == 5; }, 30000));

    const QList<QJsonObject> records = sinkRecords(out);
    QStringList paths;
    for (const QJsonObject& r : records) {
        paths << r["path"].toString().section('/', 4);
        EXPECT_EQ(r["method"].toString(), "POST") << "a redirect keeps the POST";
        const QJsonObject headers = r["headers"].toObject();
        EXPECT_EQ(headers["Accept"].toString(),
                  "application/json, text/plain; q=0.9, text/html;q=0.8,");
        EXPECT_EQ(headers["Accept-Charset"].toString(), "UTF-8, *;q=0.8");
        EXPECT_EQ(headers["Content-Type"].toString(), "application/x-www-form-urlencoded");
    }
    // A tick's race document goes out before its drivers, whenever the worker wakes.
    ASSERT_EQ(paths, (QStringList{"notices/", "race/", "race/", "drivers/", "race/"}));
    EXPECT_EQ(sentDocument(records[0])["messages"].toArray()[0].toObject()["text"].toString(),
              "Hello");
    const QJsonObject first = sentDocument(records[1])["racedata"].toObject();
    EXPECT_EQ(first["flag"].toString(), "W");
    EXPECT_EQ(first["idbatt"].toString(), "K1");
    EXPECT_EQ(sentDocument(records[3])["drivers"].toArray()[0].toObject()["fullname"], "Seven");
    const QJsonObject final = sentDocument(records[4])["racedata"].toObject();
    EXPECT_EQ(final["flag"].toString(), "S");
    EXPECT_EQ(final["idbatt"].toString(), "K1");
    EXPECT_EQ(final["runname"].toString(), "A / H1");

    QFile copy(dir.filePath("debug/_dati.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(copy.readAll()), records[4]["JSONDATA"].toString());
    ASSERT_TRUE(WaitUntil([&] { return !u.durations[1].isEmpty(); }, 30000));
    EXPECT_NE(u.durations[0], "-");
    ASSERT_TRUE(WaitUntil([&] { return u.dataB.log().lines().size() >= 2; }, 30000));
    const QStringList log = u.dataB.log().lines();
    EXPECT_EQ(log.filter(R"([700]: {"error":"unknown key"})").size(), 1) << "logged once";
    EXPECT_EQ(log.filter(R"([701]: {"error":"unknown key"})").size(), 1);
}

// A slow, a failing and an absent service: the link messages are handled at once, one request at
// a time goes out, and the newest state arrives last.
TEST(Uploads, AServiceInTroubleNeverHoldsUpTheLink) {
    struct Case {
        const char* what;
        QStringList sinkArgs; // empty: no service at all
    };
    const Case cases[] = {
        {"replies after 3 s", {"--delay", "3"}},
        {"status 500", {"--status", "500"}},
        {"dead port", {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString out = dir.filePath("sink.jsonl");
        TestProcess sink;
        quint16 port = 0;
        if (!c.sinkArgs.isEmpty()) {
            port = startListening(sink, UPLOADSINK_PATH,
                                  QStringList{"--port", "0", "--out", out} + c.sinkArgs);
            ASSERT_NE(port, 0) << c.what;
        } else {
            QTcpServer closed; // a port nobody listens on
            closed.listen(QHostAddress::LocalHost, 0);
            port = closed.serverPort();
        }
        Uploads u(QString("http://127.0.0.1:%1/api/data/<code>/").arg(port));
        u.t2r.TIM_invio.stop();
        qint64 slowest = 0;
        const int last = 12;
        for (int i = 0; i <= last; ++i) {
            QElapsedTimer clock;
            clock.start();
            u.net.HandleMessage(raceData(race("{K1}", true, false, 100 + i)));
            u.net.HandleMessage(lapData({QJsonObject{{"drv", "0"}, {"id", 7}, {"gt", i}}}));
            u.t2r.TIM_invioTimer();
            u.t2r.TIM_invioTimer();
            slowest = std::max(slowest, clock.elapsed());
            // The rest comes while the first request is under way.
            if (i == 0 && !c.sinkArgs.isEmpty()) {
                ASSERT_TRUE(WaitUntil([&] { return !sinkRecords(out).isEmpty(); }, 30000));
            }
        }
        // Building two documents takes far less; a request on this thread would take seconds.
        EXPECT_LT(slowest, 1000) << c.what;
        if (c.sinkArgs.isEmpty())
            continue;
        const auto lastRace = [&] {
            QJsonObject latest;
            for (const QJsonObject& r : sinkRecords(out))
                if (r["path"].toString().endsWith("/race/"))
                    latest = sentDocument(r)["racedata"].toObject();
            return latest["lapstogo"].toInt();
        };
        ASSERT_TRUE(WaitUntil([&] { return lastRace() == 100 + last; }, 60000)) << c.what;
        const QList<QJsonObject> records = sinkRecords(out);
        EXPECT_LT(records.size(), 2 * (last + 1)) << c.what << ": waiting documents replaced";
        if (c.sinkArgs.first() == "--delay") {
            for (qsizetype i = 1; i < records.size(); ++i)
                EXPECT_GE(records[i]["received"].toDouble() - records[i - 1]["received"].toDouble(),
                          2.9)
                    << "one request at a time";
        }
    }
}

} // namespace
