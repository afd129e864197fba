/*
 * Turns a counted passing into one JSON line and broadcasts it through a link server. SendNewPosto
 * takes the line from NewPostoJson, which reads the current heat from the shared gara_ and the
 * competitor's name from its database; an empty line means nothing is sent. gara_ is a reference,
 * so its object must outlive this one.
 */
#include "TDataNet.h"

#include "TDataB.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <nlohmann/json.hpp>

namespace kvlposto {

namespace {

// Day number of 1970-01-01 when days are counted from 1899-12-30.
constexpr double kDaysTo1970 = 25569.0;

} // namespace

TDataNet::TDataNet(TDM_gara& gara, quint16 port) : gara_(gara) {
    kvl::LinkServerConfig config = kvl::LinkServerConfig::post();
    config.port = port;
    server_ = std::make_unique<kvl::LinkServer>(config);
}

TDataNet::~TDataNet() {
    server_->stop();
    server_->setNotifyPort(nullptr);
}

void TDataNet::SetNotifyWindow(kvl::MessagePort* window) {
    server_->setNotifyPort(window);
}

void TDataNet::SetServerActive(bool active) {
    try {
        server_->setActive(active);
    } catch (const kvl::Error& e) {
        //% "Error in general initialization!"
        throw kvl::Error(qtTrId("posto.IDS05") + QLatin1Char('\n') + e.message());
    }
}

quint16 TDataNet::serverPort() const {
    return server_->serverPort();
}

QString TDataNet::CompetitorName(int id) {
    QSqlQuery row = kvl::Exec(gara_.database(),
                              QStringLiteral("SELECT numGara, nome, cognome FROM nomi WHERE "
                                             "idx = :idx"),
                              {{QStringLiteral("idx"), id}});
    if (!row.next())
        return QString();
    const QString numGara = row.value(0).toString();
    const QString name = row.value(1).toString() + QLatin1Char(' ') + row.value(2).toString();
    // "7", "Ada", "Rossi" give "[7] Ada Rossi"; a number of blanks counts as none.
    return numGara.trimmed().isEmpty() ? name : QStringLiteral("[%1] %2").arg(numGara, name);
}

QString TDataNet::NewPostoJson(const PassingResult& r) {
    const type_gara& g = gara_.gara;
    if ((!g.running && !g.waiting) || g.heatId.isEmpty() || r.competitor <= 0 || !r.valid)
        return QString();
    nlohmann::ordered_json driver;
    driver["drv"] = 0;
    driver["id"] = QString::number(r.competitor).toStdString();
    driver["name"] = CompetitorName(r.competitor).toStdString();
    // Whole milliseconds, as the post always sent them.
    const qint64 ms = r.elapsedUs / 1000;
    // The elapsed time becomes a fraction of a day after 1970-01-01: 43200000 ms is half a day and
    // gives 25569.5.
    driver["time"] = kDaysTo1970 + double(ms) / 86400000.0;
    nlohmann::ordered_json doc;
    doc["drivers"] = nlohmann::ordered_json::array({driver});
    // Invalid UTF-8 is replaced because the strict handler throws an nlohmann exception, which the
    // catch of kvl::Error in SendNewPosto would let through.
    return QString::fromStdString(
        doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void TDataNet::SendNewPosto(const PassingResult& r) {
    try {
        const QString json = NewPostoJson(r);
        if (json.isEmpty())
            return;
        server_->broadcast(kvl::LinkMessageLines(QStringLiteral("NEW_POSTO"), {json}));
    } catch (const kvl::Error&) {
        // A message that cannot be built is not sent; the passing is stored all the same.
    }
}

} // namespace kvlposto
