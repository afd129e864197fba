#pragma once

// Test support of the post: its data module on a fresh database of the test's KORVALIN_HOME, a
// loaded heat with competitors, passings made by hand, and prompts that record what they show.

#include "Posto/data/PostPrompts.h"
#include "Posto/data/TDM_gara.h"
#include "Posto/data/TDataB.h"

#include "Common/db/Script.h"
#include "Decoders/TThSeriale.h"

#include <QStringList>

#include <ostream>

#include <memory>

// Failures show texts, not addresses.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace kvlposto::test {

class RecordingPrompts : public PostPrompts {
public:
    void error(const QString& t) override { shown << QStringLiteral("error: ") + t; }
    void warning(const QString& t) override { shown << QStringLiteral("warning: ") + t; }
    void information(const QString& t) override { shown << QStringLiteral("info: ") + t; }
    bool confirm(const QString& t) override {
        shown << QStringLiteral("confirm: ") + t;
        return replies.isEmpty() ? yes : replies.takeFirst();
    }
    std::optional<QString> ask(const QString& title, const QString&, const QString& text) override {
        shown << QStringLiteral("ask: %1 [%2]").arg(title, text);
        if (answers.isEmpty())
            return std::nullopt;
        return answers.takeFirst();
    }
    void busy(bool) override {}
    QString saveFileName(const QString& title, const QString&, const QString&) override {
        shown << QStringLiteral("save: ") + title;
        return file;
    }
    QString openFileName(const QString& title, const QString&, const QString&) override {
        shown << QStringLiteral("open: ") + title;
        return file;
    }

    QStringList shown;
    QStringList answers;
    bool yes = false;
    // Answers of the questions in turn; `yes` when they run out.
    QList<bool> replies;
    QString file;
};

// A decoder that is ready and connected unless told otherwise.
class FakeDecoder : public kvl::decoders::TThSeriale {
public:
    explicit FakeDecoder(int family) {
        ready = true;
        connected = true;
        decoderType = family;
    }
    int64_t StartTiming() override {
        ++started;
        return 1;
    }
    int64_t GetDecoderTime() override { return now; }
    void GetSensitivity(int32_t& b, int32_t& l) override {
        b = 1;
        l = 4;
    }
    void SetSensitivity(int32_t b, int32_t l) override { set = {b, l}; }
    QString DescriptionText() const override { return QStringLiteral("fake"); }
    void SetReady(bool on) { ready = on; }
    std::pair<int, int> set{-1, -1};
    int started = 0;
    int64_t now = 0;
};

inline const QString kHeat = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

// The post's data module, started as the program starts it.
inline std::unique_ptr<TDataB> StartDataB() {
    auto d = std::make_unique<TDataB>(
        TDataB::Ui{[](const QString& t) { throw std::runtime_error(t.toStdString()); }, {}});
    d->DataBCreate();
    return d;
}

// Competitor `id` with race number and name, and his transponders.
inline void AddCompetitor(TDataB& d, int id, const QString& numGara, const QString& nome,
                          const QString& cognome, const QList<int>& transponders) {
    kvl::Exec(d.database(),
              QStringLiteral("INSERT INTO nomi (idx, numGara, nome, cognome) VALUES (:i, :n, "
                             ":a, :b)"),
              {{"i", id}, {"n", numGara}, {"a", nome}, {"b", cognome}});
    int prog = 1;
    for (int t : transponders)
        kvl::Exec(d.database(),
                  QStringLiteral("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:i, :t, "
                                 ":p)"),
                  {{"i", id}, {"t", t}, {"p", prog++}});
}

// A heat loaded with a minimum lap of `minimumS` seconds, running.
inline void LoadHeat(TDM_gara& g, double minimumS, const QString& heat = kHeat) {
    g.gara = type_gara{};
    g.gara.heatId = heat;
    g.gara.minimumLap = minimumS / 86400.0;
    g.StopRace();
    g.StartRace();
}

inline kvl::decoders::TDatiDecoder Passing(int transp, qint64 us, int decoder = 1) {
    kvl::decoders::TDatiDecoder r;
    r.nDeco = decoder;
    r.transp = transp;
    r.usRx = quint64(us);
    r.hits = 12;
    r.strength = 80;
    return r;
}

// A record handed to the main window as a decoder's reader hands it over.
template <typename Window>
qintptr Hand(Window& window, const kvl::decoders::TDatiDecoder& r,
             int kind = kvl::decoders::dkPassing) {
    return window.Dispatch(
        {kvl::decoders::WM_DECODER_DATA, quintptr(kind), reinterpret_cast<qintptr>(&r), {}});
}

} // namespace kvlposto::test
