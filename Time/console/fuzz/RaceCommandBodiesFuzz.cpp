// The race command bodies and the competitor record a second-loop station receives, read from
// arbitrary text.

#include "Time/console/control/RaceCommandBodies.h"
#include "Time/console/editing/CompetitorRecord.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList body = text.split(QLatin1Char('\n'));
    kvltime::ManualPassingTransponders(body);
    kvltime::LastRaceId(body);
    kvltime::WarmupSeconds(body);
    kvltime::DurationOf(body);
    kvltime::MinimumOf(body);
    kvltime::ForwardedCompetitors(body);
    kvltime::TeamDriverChanges(body);
    kvltime::DisplaySettingsCommands(body);
    QString error;
    kvltime::ReadCompetitorJson(text, &error);
    return 0;
}
