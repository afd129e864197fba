#pragma once

// The register of competitors and teams (`nomi`) with their transponders (`linkTransp`), as the
// competitors page reads and writes it: the race-number rule, the eight transponder slots, save
// and delete, search, name normalisation, photos, the choice lists and the team trees.
// Every function throws kvl::DbError on a database failure unless it says otherwise.

#include "Common/db/Script.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace kvlmanager {

// A competitor has at most this many transponders, one per slot of the edit panel.
constexpr int TranspSlots = 8;
using SlotTexts = std::array<QString, TranspSlots>;

// The race number as stored: a text that reads as an integer right-aligned in four characters
// ("%4d": 7 gives "   7", 12345 stays as it is), any other text trimmed and as typed.
QString FormatNumGara(const QString& typed);
// The normalisation's form: trimmed and padded with blanks on the left to four characters,
// whatever the text is.
QString PadNumGara(const QString& text);

// A known transponder of table `transp`.
struct KnownTransp {
    QString rapido;
    qint64 transp = 0;
};
// `Q_findShortT`: the known transponder of a short code, or of a number.
std::optional<KnownTransp> FindShortCode(const QSqlDatabase& db, const QString& rapido);
std::optional<KnownTransp> FindKnownTransp(const QSqlDatabase& db, qint64 transp);
// What a slot shows: "[%s] %d" for a known transponder, else the number.
QString SlotText(const QSqlDatabase& db, qint64 transp);

// The outcome of typing a text into a slot.
struct SlotCheck {
    QString text;          // what the slot shows now (empty: the slot was emptied)
    qint64 transp = 0;     // the transponder, 0 when the slot was emptied
    QString duplicateName; // "surname name" of another competitor of the same kind holding it
};
// A short code wins over a number; a text that is neither (or 0) empties the slot. The other
// holders looked at are the rows of the same kind (`flTeam`) with a positive id other than
// `idNome` (0 while a new competitor is being added).
SlotCheck CheckSlot(const QSqlDatabase& db, const QString& typed, int idNome, bool flTeam);
// The transponder a slot's text stands for ("[12] 4567" is 4567); 0 for a slot that is skipped.
qint64 SlotTransponder(const QString& text);

// The slots of a competitor: his transponders in `prog` order from slot 1 (0: all empty).
SlotTexts LoadTransponders(const QSqlDatabase& db, int idNome);

// The columns of `nomi` the edit panel writes (every one but `idx`, `tag` and `idTeam`).
const QStringList& EditableNomiColumns();
// A competitor's row, column -> value; empty when there is none.
QVariantMap LoadNome(const QSqlDatabase& db, int idNome);

// Save: the row (inserted when `idNome` is 0, with its race number formatted) and its
// transponders, replaced by the slots (a slot keeps its number as `prog`), in one transaction.
// Returns the competitor's id. A competitor that another program deleted meanwhile is an error
// (DbError NotFound) and nothing is written.
int SaveNome(const QSqlDatabase& db, int idNome, const QVariantMap& columns,
             const SlotTexts& slotList);

// `Q_findNomeUso`: the competitor's valid laps.
int Q_findNomeUso(const QSqlDatabase& db, int idNome);

// `PidNome`: the competitor's row, photo, transponders, heat entries, results and laps, with the
// sector times, speeds and station links of those laps, in one transaction. A competitor that is
// no longer there is an error too; on any error nothing is deleted.
extern const kvl::Script S_delNome;

// The values already in use that the edit panel's combos offer.
struct ChoiceLists {
    QStringList team, gruppo, classe, categ, club, gomme, mezzo;
    std::array<QStringList, 4> user;
};
// Ends quietly at a database error, keeping what it filled.
ChoiceLists FillChoiceLists(const QSqlDatabase& db);

// `Q_find`: the ids of the competitors whose race number without its leading blanks is `numero`
// (not empty, not "0"), or whose surname begins with `cognome` in any case, or whose licence is
// `licenza` in any case. An empty field takes no part.
QList<int> Q_find(const QSqlDatabase& db, const QString& cognome, const QString& numero,
                  const QString& licenza);

// `Q_normNomi` (names with an initial capital) or `Q_normNomi2` (`upper`: names in capitals),
// on every row but the teams; the race numbers padded to four.
void NormaliseNames(const QSqlDatabase& db, bool upper);

// `Q_delAllTransp`.
void Q_delAllTransp(const QSqlDatabase& db);

// `S_updateImg` (`idNome`, `immagine`): the competitor's photo, inserted or replaced; a null
// picture clears it and keeps the row.
extern const kvl::Script S_updateImg;
// `Q_foto`: the competitor's photo, empty when he has none.
QByteArray Q_foto(const QSqlDatabase& db, int idNome);

// A node of the two team trees: the team row and, in the tree of members, the member row.
struct TDatiTeam {
    int idTeam = 0;
    int idNome = 0;
};
struct TeamNode {
    QString text;
    TDatiTeam data;
};
// `Q_selTeam`: one node "%s %s" (race number, team) per team text.
QList<TeamNode> Q_selTeam(const QSqlDatabase& db);
// `Q_selNomiTeam`: the members of the team row `idTeam` (itself among them), "%s %-20s %-20s %s"
// of race number, surname, name and "(nick)".
QList<TeamNode> Q_selNomiTeam(const QSqlDatabase& db, int idTeam);

// The export file's text in Windows-1252: a character it lacks becomes "?".
QByteArray ToWindows1252(const QString& text);

} // namespace kvlmanager
