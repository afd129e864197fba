#pragma once

// The three documents of the live-timing service, built from the race model: the race state
// (`race/`), the driver table (`drivers/`) and a notice (`notices/`). Member order is part of the
// service's contract, hence ordered JSON.

#include "Web/data/RaceModel.h"

#include "Common/util/RaceCodes.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace kvlweb {

class TDataB;

// What the outputs keep of a heat from its last change or initialisation.
struct HeatHeader {
    float trackLength = 0;
    QString trackName;
    QString eventTitle;
    QString descriz;
    QString gruppo;
    QString idbatt;
    kvl::HeatOptions options{}; // the uploads' only
};

// The track values from the settings table, the names and the key from the race record.
HeatHeader ReadHeatHeader(TDataB& dataB, const TDatiGara& gara);

// "hh:nn:ss" of a duration in milliseconds; hours count on past 24 ("25:00:00").
QString DurationText(qint64 ms);
// "hh:nn:ss.zzz000" of a duration in days; hours count on past 24.
QString PreciseTimeText(double days);
// "hh:nn:ss" of a millisecond count taken as a time of day (hours wrap at 24).
QString ClockText(qint64 ms);

// The heat key without its braces.
QString ServiceHeatKey(const QString& idbatt);
QString RunName(const HeatHeader& header);

nlohmann::ordered_json RaceDocument(const RaceModel& model, const HeatHeader& header, bool final,
                                    const QDateTime& now);
nlohmann::ordered_json DriversDocument(const RaceModel& model, const HeatHeader& header,
                                       const QDateTime& now);
// A SCROLL_MSG or SHOW_MSG body; nullopt when it is not JSON, has no `messaggio` or `testo`, or
// the text is empty.
std::optional<nlohmann::ordered_json> NoticesDocument(const QString& body, const QString& idbatt,
                                                      const QDateTime& now);

// Compact text of a document, as sent.
QByteArray DocumentText(const nlohmann::ordered_json& doc);

} // namespace kvlweb
