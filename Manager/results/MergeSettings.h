#pragma once

// The merge settings dialog without its window: the lists it offers (competitor columns, their
// values, points scales, heats for the tie rules) and the merge definition made from the state of
// its controls. A competitor column reaches SQL only as one of the columns that the database
// lists for nomi.

#include "Manager/results/MergeDefinition.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kvlmanager {

// The competitor-column captions of the data module.
struct FieldCaptions {
    QStringList captions;                                  // sorted, one per column of nomi
    std::function<QString(const QString&)> captionToField; // "" for a caption without a column
    std::function<QString(const QString&)> userFieldCaption;
};

// The type buttons of the dialog, in its order.
enum class MergeChoice {
    BestLap,
    BestSum,
    Media,
    GiriTempo,
    GiriTempoSum,
    PuntiSum,
    Punti,
    PosTempo,
    EqPos,
    Regolari
};

// The state of the dialog's controls that the definition is made of. A combo's index is -1 when
// nothing is chosen.
struct MergeControls {
    QString descriz;
    QString note;
    MergeChoice choice = MergeChoice::BestLap;
    bool use2nd = false;   // CHB_2meglio
    bool conMedia = false; // CHB_conMedia
    bool soloSomma = false;
    bool team = false;
    bool abc = false; // "Mantieni posizioni"
    int nMedia = 0;
    int nBest = 2;
    int nRegolari = 4;
    int rifRego = 2;
    int nPunti = 2;
    int split = -1;       // CBX_split
    int splitPunti = -1;  // CBX_splitPunti
    int splitPunti2 = -1; // CBX_splitPunti2
    int posizioni = -1;   // CBX_posizioni
    QStringList lstPosizioni;
    int tempi = -1; // CBX_tempi
    QStringList lstTempi;
    std::array<QString, 8> campo; // texts of the field combos
    std::array<QString, 8> valore;
    std::array<int, 8> punti{-1, -1, -1, -1, -1, -1, -1, -1};
    std::array<QStringList, 8> lstPunti;
};

// Which controls a type shows (the visibility rules).
struct MergeVisibility {
    bool split = false, use2nd = false, nBest = false, conMedia = false, nMedia = false,
         soloSomma = false, regolari = false, splitPunti = false, team = false, nPunti = false,
         punti = false, abc = false;
};
MergeVisibility VisibleControls(MergeChoice choice, bool team);

// The captions offered in the field combos (without their empty first item): each caption whose
// column nomi has, the user columns by their configured caption.
QStringList MergeFieldItems(const QSqlDatabase& db, const FieldCaptions& captions);
// The distinct non-empty values of the column a caption names; nothing for a caption whose
// column nomi has not.
QStringList NomiColumnValues(const QSqlDatabase& db, const FieldCaptions& captions,
                             const QString& caption);
// Every points scale: id and description, by description.
QList<QPair<QString, QString>> PointsScales(const QSqlDatabase& db);
// Every heat for the tie rules: id and "group / description" (the description alone without a
// group), in group order, combined heats by description, then by time.
QList<QPair<QString, QString>> TieRuleHeats(const QSqlDatabase& db);

// The definition the controls make; an empty description becomes "merge dd/MM/yyyy hh:mm:ss" of
// `now`.
MergeDefinition BuildMergeDefinition(const MergeControls& c, const FieldCaptions& captions,
                                     const QDateTime& now);
// Types 6 and 7 without any points scale ask before they go on.
bool AsksForScale(const MergeDefinition& def);

} // namespace kvlmanager
