#pragma once

// The settings form's three value lists and the board's settings, without widgets: what each row
// shows, what a save makes of the rows (by position, never by the translated captions) and the
// writes of a save in their order.

#include "Net/data/TDataB.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace kvlnet {

// The choice lists, in the language they were built in.
struct SetupChoices {
    QStringList yesNo;         // entry 0 "no" (false), entry 1 "SI" (true)
    QStringList scrollMessage; // "no", "SI", "Auto"
    QStringList pitGrid;       // disabled, only with a car in the pit lane, always
    QStringList graphicType;   // pictures, lines
    QStringList languages;     // by language number - 1
};

// The program's languages by number - 1, as the language row shows them.
QStringList LanguageNames();

// Rows of "Visualizzazione" (VAL_programma).
enum ProgrammaRow {
    prGridGaraRig,
    prGridGaraCol,
    prGridGaraTit,
    prGridGaraImgSize,
    prTipoGrafica,
    prStile,
    prStilePit,
    prScrollTime,
    prGaraPilota1,
    prGaraPiloti,
    prPistaRT,
    prMsgScorri,
    prMsgShow,
    prTxtWup,
    ProgrammaRowCount
};
// Rows of "Varie" (VAL_varie).
enum VarieRow { vrLanguage, vrNomiMaiuscoli, vrOnlyNick, vrPitGridOpt, vrNomeETeam, VarieRowCount };
// Rows of "Rete" (valuesSetup).
enum NetworkRow { nrAddrServer, nrAddrTime, NetworkRowCount };

struct SetupRows {
    QStringList programma;
    QStringList varie;
    QStringList network;
};

// The settings in memory as the lists show them; `language` is the active language's number.
SetupRows SetupRowsOf(const NetSettings& s, const SetupChoices& c, int language);

// What a save makes of the rows: the settings (the others as in `current`) and the language
// number, 0 when the language row names none.
struct SetupSave {
    NetSettings settings;
    int language = 0;
};
SetupSave ReadSetupRows(const SetupRows& rows, const SetupChoices& c, const NetSettings& current);

// One registry value of a save: its name and its value (int, bool or text).
struct SetupWrite {
    QString name;
    QVariant value;
};
// Every value of a save in the order it is written; `language` last, when one was named.
std::vector<SetupWrite> SetupWrites(const SetupSave& save);

// Writes a save into the board's settings in order. The settings in memory become the saved ones;
// when a write fails it stops there, the settings in memory are read again (so they are what is
// stored) and the reason is in `error`.
bool StoreSetup(TDataB& dataB, const SetupSave& save, QString* error);

} // namespace kvlnet
