#pragma once

// The logic of the setup page's event data and value lists: what the controls show, the checks and
// the save of the whole page, the event fields saved one by one, and the reset of the event.

#include "Manager/data/EventReset.h"
#include "Manager/data/SetupRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace kvlmanager {

class SappControl;
class TDataB;

// The seven event edits of tab "Evento".
enum EventField { efTitolo = 0, efData, efPista, efLunga, efOrga, efDir1, efDir2, EventFieldCount };
QString EventKey(int field);
// The longest text of an event edit; the track length has at most 5 digits.
constexpr int EventTextMax = 100;
constexpr int TrackLengthDigits = 5;

// What the page's controls show.
struct SetupValues {
    std::array<QStringList, SetupListCount> lists; // value texts, row by row
    QList<OutputProgram> outputs;                  // outputs 1 to 16
    std::array<QString, EventFieldCount> events;
};

struct SetupSaveResult {
    enum class Kind {
        Saved,
        Refused, // a checked row is not a whole number of 0 or more: nothing saved
        Failed,  // the settings table could not be written: nothing saved
    };
    Kind kind = Kind::Saved;
    int list = -1; // Refused: the row to select
    int row = -1;
    QString message; // Refused: the row's caption and the request; Failed: the error
    // Saved, but a registry value could not be written.
    QString registryError;
    // An address changed: the program must close (KVLSapp has been ended where the role says so).
    bool restart = false;
    bool languageChanged = false;
};

class SetupData {
public:
    SetupData(TDataB& dataB, SappControl& sapp);

    // From the data module's settings (reload them first), the registry and the output keys.
    SetupValues LoadValues();

    // Checks, then writes the whole page: the settings table in one transaction, then the registry
    // and the settings in memory; switches the language; ends KVLSapp when an address changed.
    SetupSaveResult Save(const SetupValues& values);

    // Stores one event edit at once; false (the reason in `error`) when it could not be written.
    // The title also changes the main window's caption.
    bool SaveEventField(int field, const QString& text, QString* error = nullptr);

    // Empties the event's data (S_zeroDB with the competitors).
    ResetOutcome ResetEvent();

private:
    // The reduced page of the secretary's desk.
    SetupSaveResult saveShownRows(const SetupValues& values);

    TDataB& dataB_;
    SappControl& sapp_;
};

} // namespace kvlmanager
