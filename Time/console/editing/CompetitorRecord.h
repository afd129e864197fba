#pragma once

// A competitor forwarded from the main timing station to a second-loop station (L2_NEW_NAME): one
// JSON object "pilota" with the registry fields and the transponders, read into plain values and
// written into nomi and linkTransp.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvltime {

struct CompetitorRecord {
    int drv = 0;
    // The text columns of nomi, in the order of NewNameTextColumns() (the writer's).
    QStringList texts;
    QString display;
    QDate natoil; // invalid: none
    std::optional<QString> numGara;
    bool flTeam = false;
    bool flNoTempi = false;
    bool verificato = false;
    // (prog, transponder) of the elements that name a transponder; prog -1 before the first "i".
    QList<QPair<int, int>> transponders;
};

// Bodies longer than this are refused unread.
constexpr qsizetype kMaxCompetitorJsonBytes = 256 * 1024;

// Reads the body of L2_NEW_NAME (UTF-8 JSON). nullopt, with the reason in `error`, for a text
// that is not such a record.
std::optional<CompetitorRecord> ReadCompetitorJson(const QString& text, QString* error);

// Writes the record in one transaction: the nomi row of id `drv` inserted or replaced, and every
// transponder with a prog and a number above 0 linked unless it is linked already. A record
// with `drv` 0 or below writes nothing. Throws kvl::DbError; nothing is written then.
void WriteCompetitorRecord(const QSqlDatabase& db, const CompetitorRecord& record);

} // namespace kvltime
