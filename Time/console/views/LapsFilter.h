#pragma once

// What the filter bar of the laps grid asks for, as one SQL condition on table giri whose values
// are bound, never pasted into the text.

#include <QSqlQuery>
#include <QString>

namespace kvltime {

struct LapsFilter {
    static constexpr int kNoKind = -1;
    static constexpr int kOnlyFlags = 999;

    int kind = kNoKind;    // a LapKind, kNoKind or kOnlyFlags
    int idNome = 0;        // the competitor chosen, 0 for all
    bool flags = true;     // "Bandiere": flag rows shown
    bool invalids = true;  // "Invalidi": invalid rows shown
    bool backupFC = false; // "FC bkp": hidden backup-photocell rows shown

    // The race only, with the bar's photocell choice: what a new race starts with.
    LapsFilter raceOnly() const;
    // The condition: "idBatt = :idBatt", the photocell clause, then what the bar adds. A
    // competitor keeps its own rows (of the chosen kind) and every flag row 21-29.
    QString where() const;
    // Binds :idBatt and the values the condition names.
    void bind(QSqlQuery& q, const QString& idBatt) const;
    bool operator==(const LapsFilter&) const = default;
};

} // namespace kvltime
