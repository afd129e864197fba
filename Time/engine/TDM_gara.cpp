// Passings to laps: storing the raw passing, loop functions, finding the entry of a transponder,
// and the road of one line passing to its giri row.

#include "TDM_gara.h"

#include "TDataB.h"

#include "Common/db/BoundStatement.h"
#include "Common/db/Script.h"
#include "Common/db/SqlFunctions.h"
#include "Common/db/WalCheckpointer.h"
#include "Common/util/Error.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"

#include <QDate>
#include <QSqlError>
#include <QTime>
#include <QVariant>
#include <cstdlib>
#include <utility>

namespace kvltime {

using namespace kvl;

namespace {

const QString kEmptyGuid = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// One code of an assignment text: "d" is decoder d, its first input; "d.i" decoder d, input i.
int AssignmentCode(const QString& part) {
    // Codes follow decoder * 10 + zero-based input, the form IsLoopFunction builds from a passing.
    // "3" and "3.1" both give 30, and "3.2" gives 31. Text without a dot that is no number gives
    // 0.
    const int dot = part.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        bool ok = false;
        const int d = part.toInt(&ok);
        return ok ? d * 10 : 0;
    }
    bool okD = false, okI = false;
    int d = part.left(dot).toInt(&okD);
    int i = part.mid(dot + 1).toInt(&okI);
    if (!okD)
        d = 0;
    // An unreadable input part falls back to the first input, so "3.x" gives 30 just as "3" does.
    if (!okI)
        i = 1;
    return d * 10 + i - 1;
}

} // namespace

// The statements the engine runs on every passing are prepared once. The two rows of a passing
// are bound by position, in the order of their column lists.
struct TDM_gara::Statements {
    // The QSqlQuery members are only tied to the connection here; the TDM_gara constructor
    // prepares them. The BoundStatement members stay null until it creates them with their SQL.
    explicit Statements(const QSqlDatabase& db)
        : maxProg(db), hideFC(db), modInterm(db), modVeloci(db), findTransp(db), findTeam(db),
          minPlaceholder(db), insLinkTransp(db), nomeRow(db), loadTransp(db), linkBattHas(db),
          linkBattAdd(db) {}
    std::unique_ptr<kvl::BoundStatement> insPass;
    // Lap rows with or without an entry slot (sector and speed columns), with or without a note.
    std::array<std::unique_ptr<kvl::BoundStatement>, 4> insGiro;
    QSqlQuery maxProg, hideFC, modInterm, modVeloci;
    QSqlQuery findTransp, findTeam, minPlaceholder, insLinkTransp, nomeRow, loadTransp;
    QSqlQuery linkBattHas, linkBattAdd;
};

TDM_gara::TDM_gara(RaceRecords& records, const QSqlDatabase& db, TDataB* dataB)
    : r_(records), db_(db), dataB_(dataB), st_(std::make_unique<Statements>(db_)), begin_(db_),
      commit_(db_), rollback_(db_), savepoint_(db_), release_(db_), rollbackTo_(db_) {
    // A passing's commit must not wait for a checkpoint, whose work grows with the race; short
    // rounds keep the log, and so every commit's look-ups in it, small.
    constexpr int kCheckpointEveryMs = 100;
    // Only an SQLite database in a named file qualifies: an in-memory or unnamed one cannot be
    // opened by name from elsewhere.
    if (db_.driverName() == QLatin1String("QSQLITE") && db_.isOpen() &&
        !db_.databaseName().isEmpty() && db_.databaseName() != QLatin1String(":memory:")) {
        auto checkpointer =
            std::make_unique<kvl::WalCheckpointer>(db_.databaseName(), kCheckpointEveryMs);
        // The connection is handed over only once the checkpointer runs. If either step fails,
        // checkpointer_ stays empty and the local object ends with this block.
        if (checkpointer->running() && kvl::WalCheckpointer::handOver(db_))
            checkpointer_ = std::move(checkpointer);
    }
    setUpCommit();
    auto& s = *st_;
    const auto prepare = [this](QSqlQuery& q, const char* name, const QString& sql) {
        if (!q.prepare(sql))
            failed(name, q);
    };
    // IMMEDIATE takes SQLite's write lock at once, so a competing writer shows up at BEGIN and not
    // at the first INSERT halfway through the work.
    prepare(begin_, "BEGIN", QStringLiteral("BEGIN IMMEDIATE"));
    prepare(commit_, "COMMIT", QStringLiteral("COMMIT"));
    prepare(rollback_, "ROLLBACK", QStringLiteral("ROLLBACK"));
    // The savepoint marks a point inside an open transaction: ROLLBACK TO undoes the work done
    // since then and keeps what came before it, while RELEASE drops the mark.
    prepare(savepoint_, "SAVEPOINT", QStringLiteral("SAVEPOINT passing"));
    prepare(release_, "RELEASE", QStringLiteral("RELEASE passing"));
    prepare(rollbackTo_, "ROLLBACK", QStringLiteral("ROLLBACK TO passing"));
    const auto prepareBound = [this](std::unique_ptr<kvl::BoundStatement>& st, const char* name,
                                     const QString& sql) {
        st = std::make_unique<kvl::BoundStatement>(db_, sql);
        if (!st->isPrepared())
            failed(QString::fromLatin1(name), st->errorText());
    };
    prepareBound(
        s.insPass, "TAB_pass",
        QStringLiteral(
            "INSERT INTO passaggi (idx, tick, nDeco, progDeco, tempo, usRx, transp, hits, "
            "strength, "
            "volt, temp, batLow) VALUES (:idx, :tick, :nDeco, :progDeco, :tempo, :usRx, :transp, "
            ":hits, :strength, :volt, :temp, :batLow)"));
    // Bit 0 of v adds the six slot columns and bit 1 the note, so v = 3 has both. AddLapRow picks
    // the statement with the same bits and binds by position, so a change to these column lists
    // needs the same change there.
    for (int v = 0; v < 4; ++v) {
        const bool withSlot = v & 1, withNote = v & 2;
        QString cols =
            QStringLiteral("idx, prog, giro, posiz, idNome, idBatt, tempo, tipo, idPass, "
                           "invalid, noTime, manu, hideFC, wup, usRx, hits, strength, "
                           "batLow, transp, idPilotaT");
        QString vals =
            QStringLiteral(":idx, :prog, :giro, :posiz, :idNome, :idBatt, :tempo, :tipo, "
                           ":idPass, :invalid, :noTime, :manu, :hideFC, :wup, :usRx, "
                           ":hits, :strength, :batLow, :transp, :idPilotaT");
        if (withNote) {
            cols += QStringLiteral(", nota");
            vals += QStringLiteral(", :nota");
        }
        if (withSlot) {
            cols += QStringLiteral(", I1, I2, I3, I4, V1, V2");
            vals += QStringLiteral(", :I1, :I2, :I3, :I4, :V1, :V2");
        }
        prepareBound(s.insGiro[size_t(v)], "TAB_giri",
                     QStringLiteral("INSERT INTO giri (%1) VALUES (%2)").arg(cols, vals));
    }
    // COALESCE turns the NULL of a race without rows into 0, so nextProg gives its first row
    // number 1.
    prepare(s.maxProg, "Q_maxProgGiri",
            QStringLiteral("SELECT COALESCE(MAX(prog), 0) FROM giri WHERE idBatt = :idBatt"));
    prepare(s.hideFC, "Q_hideFC", QStringLiteral("UPDATE giri SET hideFC = TRUE WHERE idx = :idx"));
    // Matching on :empty as well as the transponder limits the update to rows that still wait for
    // a lap; a row already given to a lap stays with it.
    prepare(s.modInterm, "S_modIdAltri",
            QStringLiteral(
                "UPDATE interm SET idGiro = :idGiro WHERE transp = :transp AND idGiro = :empty"));
    prepare(s.modVeloci, "S_modIdAltri",
            QStringLiteral(
                "UPDATE veloci SET idGiro = :idGiro WHERE transp = :transp AND idGiro = :empty"));
    // Placeholders have no nomi row, hence the outer join: they still count, below any competitor.
    prepare(
        s.findTransp, "S_findAddTransp",
        QStringLiteral("SELECT lt.idNome FROM linkTransp lt LEFT JOIN nomi n ON n.idx = lt.idNome "
                       "WHERE lt.transp = :transp ORDER BY lt.idNome DESC LIMIT 1"));
    // A team is found either because a member with the same team name holds the transponder or
    // because the team's own row does. Blank team names are left out, or competitors without a
    // team would match a team row with a blank name. The transponder is used twice and so is bound
    // under two names.
    prepare(s.findTeam, "S_findAddTransp",
            QStringLiteral(
                "SELECT t.idx FROM nomi t WHERE t.flTeam = TRUE AND ("
                " t.team IN (SELECT m.team FROM nomi m JOIN linkTransp lt ON lt.idNome = m.idx"
                "            WHERE lt.transp = :transp AND m.team IS NOT NULL AND m.team <> '')"
                " OR t.idx IN (SELECT idNome FROM linkTransp WHERE transp = :transp2))"
                " ORDER BY t.idx DESC LIMIT 1"));
    // The result is NULL when there are no placeholders yet; FindEntryByTransponder then counts
    // down from 0.
    prepare(s.minPlaceholder, "S_findAddTransp",
            QStringLiteral("SELECT MIN(idNome) FROM linkTransp WHERE idNome <= 0"));
    prepare(s.insLinkTransp, "S_findAddTransp",
            QStringLiteral(
                "INSERT INTO linkTransp (idNome, transp, prog) VALUES (:idNome, :transp, 1)"));
    prepare(
        s.nomeRow, "TAB_nomi",
        QStringLiteral(
            "SELECT cognome, nome, nick, numGara, classe, categ, user1, user2, naz, mezzo, gruppo, "
            "team, club, display, flNoTempi FROM nomi WHERE idx = :idx"));
    prepare(s.loadTransp, "Q_loadTransp",
            QStringLiteral(
                "SELECT transp FROM linkTransp WHERE idNome = :idNome ORDER BY prog, transp"));
    prepare(s.linkBattHas, "S_addIdNomeGara",
            QStringLiteral(
                "SELECT COUNT(*) FROM linkBatt WHERE idBatt = :idBatt AND idNome = :idNome"));
    // MAX without GROUP BY yields one row even when the race has no entries, so the first one gets
    // nPilota 1 and each later one the highest number plus one.
    prepare(
        s.linkBattAdd, "S_addIdNomeGara",
        QStringLiteral("INSERT INTO linkBatt (idBatt, idNome, nPilota) SELECT :idBatt, :idNome, "
                       "COALESCE(MAX(nPilota), 0) + 1 FROM linkBatt WHERE idBatt = :idBatt2"));
}

TDM_gara::~TDM_gara() {
    // Never half a passing; the passings of a batch are whole.
    if (inPassing_)
        rollback_.exec();
    else if (inBatch_)
        commit_.exec();
    // The statements go before the log limit lets go of the connection.
    cache_.clear();
    st_.reset();
}

// --- storing the raw passing ---

namespace {
const QString kNoPassing = QStringLiteral("{00000000-0000-0000-0000-000000000000}");
} // namespace

// For the life of this object, rows written through AddLapRow name no raw passing and carry zero
// signal values and the given manual flag. The values found are kept here, so nested objects work
// as long as they end in reverse order, as local ones do.
HandMadeRows::HandMadeRows(TDM_gara& m, bool manual)
    : m_(m), idx_(std::exchange(m.lastPassingIdx, kNoPassing)), hits_(std::exchange(m.lastHits, 0)),
      strength_(std::exchange(m.lastStrength, 0)), batLow_(std::exchange(m.lastBatLow, false)),
      manual_(std::exchange(m.manualRows, manual)) {}

// Restoring in the destructor also covers early returns, so a passing in work goes on with its own
// raw id and signal values.
HandMadeRows::~HandMadeRows() {
    m_.lastPassingIdx = idx_;
    m_.lastHits = hits_;
    m_.lastStrength = strength_;
    m_.lastBatLow = batLow_;
    m_.manualRows = manual_;
}

// Leaves the raw row's id and signal values in the last... members, which AddLapRow copies into
// the giri rows it writes. It therefore has to run before the same passing is turned into laps.
void TDM_gara::StorePassing(const TDatiDecoder& p) {
    if (p.progDeco == 0) {
        // Its rows name no raw passing and carry its own signal values, never the last one's.
        lastPassingIdx = kNoPassing;
        lastHits = p.hits;
        lastStrength = p.strength;
        lastBatLow = p.batLow;
        return;
    }
    lastPassingIdx = NewRisingGuid();
    double tempo = 0;
    // The result is in days, and hours may go past 23: 25:30:00.000 gives 1 day plus 5,400,000 ms,
    // or 1.0625. Minutes, seconds or milliseconds out of range leave 0.
    if (p.minute < 60 && p.second < 60 && p.milli < 1000)
        // Whole days from the hours, then the time of day.
        tempo = (p.hour / 24) + // NOLINT(bugprone-integer-division)
                MsToDays((int64_t(p.hour % 24) * 3600 + p.minute * 60 + p.second) * 1000 + p.milli);
    kvl::BoundStatement& q = *st_->insPass;
    q.bind(1, lastPassingIdx)
        .bind(2, qint64(kvl::TickCount()))
        .bind(3, p.nDeco)
        .bind(4, p.progDeco)
        .bind(5, tempo)
        .bind(6, qint64(p.usRx))
        .bind(7, p.transp)
        .bind(8, p.hits)
        .bind(9, p.strength)
        .bind(10, double(p.volt))
        .bind(11, double(p.temp))
        .bind(12, p.batLow ? 1 : 0);
    if (!exec(q, "TAB_pass"))
        return;
    lastHits = p.hits;
    lastStrength = p.strength;
    lastBatLow = p.batLow;
}

// --- loop functions ---

bool TDM_gara::IsLoopFunction(const TDatiDecoder* p, int function, int* second, int* first) const {
    // Works in two ways. With a passing, it tells whether the passing's input is one of the two
    // that the function's text can name. With a null `p`, it only hands out both codes, as
    // OnOwnPursuitLoop needs, and the false it returns means nothing. An unknown function leaves
    // the outputs untouched.
    if (function < 0 || function >= kLoopFunctions)
        return false;
    const QString& text = r_.setup.ant[function];
    QString a, b;
    // The text splits at its first blank: "1 2.2" gives the codes 10 and 21. A part that is
    // missing gives code 0.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        a = text.trimmed();
    } else {
        a = text.left(blank).trimmed();
        b = text.mid(blank + 1);
    }
    const int codeA = a.isEmpty() ? 0 : AssignmentCode(a);
    const int codeB = b.trimmed().isEmpty() ? 0 : AssignmentCode(b.trimmed());
    if (!p) {
        if (first && second) {
            *first = codeA;
            *second = codeB;
        }
        return false;
    }
    const int code = p->nDeco * 10 + p->input;
    // An empty part names no input. Taken as code 0 it would put every keyboard passing on
    // every unassigned function (pit in, yellow line, traps...).
    if ((!a.isEmpty() && code == codeA) || (!b.trimmed().isEmpty() && code == codeB))
        return true;
    if (function == kvl::lfStartFinish) {
        // The keyboard decoder's own function is the finish line.
        if (p->nDeco == 0 && p->input == 0)
            return true;
        bool any = false;
        for (const QString& t : r_.setup.ant)
            any |= !t.isEmpty();
        // With no function assigned at all, the first input of decoder 1 acts as the finish line.
        // A single non-empty assignment, even of another function, switches this default off.
        if (!any && p->nDeco == 1 && p->input == 0)
            return true;
    }
    return false;
}

// --- finding entries ---

int TDM_gara::FindEntry(int idNome) const {
    // An idNome of 0 marks a free slot, so a search for 0 would return the first free slot as if
    // it were an entry.
    if (idNome == 0)
        return -1;
    for (int i = 0; i < kMaxEntries; ++i)
        if (r_.gara.entries[i].idNome == idNome)
            return i;
    return -1;
}

int TDM_gara::FindPlaceholderByTransponder(int transponder) const {
    if (transponder == 0)
        return -1;
    for (int i = 0; i < kMaxEntries; ++i) {
        const auto& e = r_.gara.entries[i];
        // Placeholders have negative ids. A registered competitor holding the same transponder is
        // passed over.
        if (e.idNome < 0 && e.holds(transponder))
            return i;
    }
    return -1;
}

int TDM_gara::TransponderIndex(int slot, int transponder) const {
    if (transponder == 0 || slot < 0 || slot >= kMaxEntries)
        return -1;
    const auto& t = r_.gara.entries[slot].transp;
    for (int i = 0; i < kTranspPerEntry; ++i)
        if (t[i] == transponder)
            return i;
    return -1;
}

// A transponder that some slot already holds costs only a scan in memory; the database is asked
// for the others. The result is then the slot where its competitor already races, or the first
// free slot, newly filled. Without a free slot or a successful look-up it is -1.
int TDM_gara::FindEntryByTransponder(int transponder) {
    // The photocells and the keyboard are inputs, not competitors: none of them gets an entry
    // (transponder 0 is an empty place of a slot, never a transponder).
    if (transponder <= kvl::TranspKeyboard)
        return -1;
    auto& g = r_.gara;
    int freeSlot = -1;
    for (int i = 0; i < kMaxEntries; ++i) {
        const auto& e = g.entries[i];
        if (e.idNome != 0) {
            if (e.holds(transponder))
                return i;
        } else if (freeSlot < 0) {
            freeSlot = i;
        }
    }
    // Checked before the database is touched, so a full race does not create a placeholder that
    // has no slot to go to.
    if (freeSlot < 0)
        return -1;

    // S_findAddTransp: the competitor of the transponder, or a new placeholder.
    auto& s = *st_;
    int id = 0;
    const bool found = script("S_findAddTransp", [&] {
        bool ok = true;
        if (g.tipoG == kvl::htTeamRace) {
            s.findTeam.bindValue(QStringLiteral(":transp"), transponder);
            s.findTeam.bindValue(QStringLiteral(":transp2"), transponder);
            ok = exec(s.findTeam, "S_findAddTransp");
            if (ok && s.findTeam.next())
                id = s.findTeam.value(0).toInt();
            // Ends the SELECT before anything is written: in SQLite a query left in the middle of
            // its rows keeps its read transaction open.
            s.findTeam.finish();
        } else {
            s.findTransp.bindValue(QStringLiteral(":transp"), transponder);
            ok = exec(s.findTransp, "S_findAddTransp");
            if (ok && s.findTransp.next())
                id = s.findTransp.value(0).toInt();
            s.findTransp.finish();
        }
        // An id still 0 means that nobody owns the transponder. The new placeholder goes one below
        // the lowest: -1 when there is none, -5 after -4. That keeps it unique and negative. The
        // link row stored with it lets a later look-up outside a team race find the same id again.
        if (ok && id == 0) {
            ok = exec(s.minPlaceholder, "S_findAddTransp");
            int lowest = 0;
            if (ok && s.minPlaceholder.next() && !s.minPlaceholder.value(0).isNull())
                lowest = s.minPlaceholder.value(0).toInt();
            s.minPlaceholder.finish();
            id = lowest - 1;
            if (ok) {
                s.insLinkTransp.bindValue(QStringLiteral(":idNome"), id);
                s.insLinkTransp.bindValue(QStringLiteral(":transp"), transponder);
                ok = exec(s.insLinkTransp, "S_findAddTransp");
            }
        }
        return ok;
    });
    if (!found)
        return -1;

    if (id > 0) {
        const int other = FindEntry(id);
        if (other >= 0) {
            // The competitor is in the race under another transponder: reload its transponders.
            auto& e = g.entries[other];
            // The list is emptied first so that transponders no longer linked to the competitor do
            // not linger. The reload follows prog order and stops at kTranspPerEntry.
            e.transp.fill(0);
            s.loadTransp.bindValue(QStringLiteral(":idNome"), id);
            if (exec(s.loadTransp, "Q_loadTransp")) {
                int n = 0;
                while (n < kTranspPerEntry && s.loadTransp.next())
                    e.transp[n++] = s.loadTransp.value(0).toInt();
            }
            s.loadTransp.finish();
            // A team's member carries a transponder the team row does not list: keep it in the
            // slot too, so its next passing finds the team without a database look-up.
            if (!e.holds(transponder))
                for (auto& t : e.transp)
                    if (t == 0) {
                        t = transponder;
                        break;
                    }
            return other;
        }
    }
    fillSlotFromCompetitor(freeSlot, id, transponder);

    int highest = -1;
    for (int i = kMaxEntries - 1; i >= 0; --i)
        if (g.entries[i].idNome != 0) {
            highest = i;
            break;
        }
    // This is the highest used slot plus one, not the number of entries: with only slots 0 and 4
    // in use it is 5.
    g.entryCount = highest + 1;

    // S_addIdNomeGara; outside a passing a failure here leaves the entry timed all the same.
    script("S_addIdNomeGara", [&] {
        s.linkBattHas.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        s.linkBattHas.bindValue(QStringLiteral(":idNome"), id);
        bool has = false;
        bool ok = exec(s.linkBattHas, "S_addIdNomeGara");
        if (ok && s.linkBattHas.next())
            has = s.linkBattHas.value(0).toInt() > 0;
        s.linkBattHas.finish();
        // An entry already listed for the race keeps its row and its nPilota; a second insert
        // would give it another number.
        if (ok && !has) {
            s.linkBattAdd.bindValue(QStringLiteral(":idBatt"), g.idBatt);
            s.linkBattAdd.bindValue(QStringLiteral(":idNome"), id);
            s.linkBattAdd.bindValue(QStringLiteral(":idBatt2"), g.idBatt);
            ok = exec(s.linkBattAdd, "S_addIdNomeGara");
        }
        return ok;
    });
    return freeSlot;
}

void TDM_gara::fillSlotFromCompetitor(int slot, int idNome, int transponder) {
    auto& e = r_.gara.entries[slot];
    e.idNome = idNome;
    // A placeholder has just this one transponder, in the first place. For a competitor it goes
    // into the first empty place, and if there is none the list stays as it is.
    if (idNome < 1) {
        e.transp[0] = transponder;
    } else {
        for (auto& t : e.transp)
            if (t == 0) {
                t = transponder;
                break;
            }
    }
    // RemovePlaceholderEntry frees a slot without clearing these fields, so they may still hold
    // the last user's data. They are blanked before the look-up because a placeholder, a failed
    // query or a missing nomi row fills none of them.
    e.nick.clear();
    e.numGara.clear();
    e.classe.clear();
    e.categ.clear();
    e.user1.clear();
    e.user2.clear();
    e.naz.clear();
    e.mezzo.clear();
    e.gruppo.clear();
    e.team.clear();
    e.club.clear();
    e.display = 0;
    e.flNoTempi = false;
    if (idNome < 0) {
        e.nome = QString::number(transponder);
        return;
    }
    QSqlQuery& q = st_->nomeRow;
    q.bindValue(QStringLiteral(":idx"), idNome);
    if (!exec(q, "TAB_nomi"))
        return;
    if (q.next()) {
        // The value numbers follow the column list of nomeRow, so a column added there in the
        // middle shifts those below. The shown name is cognome, a blank, then nome.
        e.nome = q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        e.nick = q.value(2).toString();
        e.numGara = q.value(3).toString();
        e.classe = q.value(4).toString();
        e.categ = q.value(5).toString();
        e.user1 = q.value(6).toString();
        e.user2 = q.value(7).toString();
        e.naz = q.value(8).toString();
        e.mezzo = q.value(9).toString();
        e.gruppo = q.value(10).toString();
        e.team = q.value(11).toString();
        e.club = q.value(12).toString();
        e.display = q.value(13).toInt();
        e.flNoTempi = q.value(14).toBool();
    }
    q.finish();
}

bool TDM_gara::RemovePlaceholderEntry(int slot, int transponderIndex) {
    // The database goes first and the slot is cleared only when all the deletes succeed, so a
    // failure leaves the entry in memory as it was. A competitor (id 0 or above) loses its laps
    // and its place in this race but keeps its transponder link; a placeholder loses the link too.
    if (slot < 0 || slot >= kMaxEntries)
        return false;
    auto& g = r_.gara;
    auto& e = g.entries[slot];
    const int id = e.idNome;
    // Read before the slot's list is cleared below. An index out of range means the first
    // transponder.
    const int transp =
        e.transp[transponderIndex < 0 || transponderIndex >= kTranspPerEntry ? 0
                                                                             : transponderIndex];
    const bool removed = script("S_delNomeEGiri", [&] {
        constexpr const char* name = "S_delNomeEGiri";
        // The chain stops at the first delete that fails, and the false result goes back to
        // script().
        return run(name,
                   QStringLiteral("DELETE FROM giri WHERE idBatt = :idBatt AND idNome = :idNome"),
                   {{":idBatt", g.idBatt}, {":idNome", id}}) &&
               (id >= 0 ||
                run(name,
                    QStringLiteral(
                        "DELETE FROM linkTransp WHERE transp = :transp AND idNome = :idNome"),
                    {{":transp", transp}, {":idNome", id}})) &&
               run(name,
                   QStringLiteral(
                       "DELETE FROM linkBatt WHERE idBatt = :idBatt AND idNome = :idNome"),
                   {{":idBatt", g.idBatt}, {":idNome", id}});
    });
    // The deleted rows may have held the highest prog, so nextProg has to read it from the table
    // again.
    lastProg = 0; // rows were deleted by script
    if (!removed)
        return false;
    e.idNome = 0;
    e.transp.fill(0);
    e.nome.clear();
    // fillSlotFromCompetitor leaves the timing fields alone, so the next user of this slot starts
    // from the values set here: its first interval is measured from armUs.
    e.lapStartUs = g.armUs;
    e.lastCrossUs = g.armUs;
    e.totalTime = 0;
    e.laps = 0;
    e.lapsInv = 0;
    e.stintStartUs = 0;
    e.startLapTime = 0;
    e.lapStarted = false;
    e.bestLap = 0;
    e.bestLapInv = 0;
    e.bestAverage = 0;
    e.bestLapNo = 0;
    e.topSpeed = 0;
    e.speed1 = 0;
    e.speed2 = 0;
    e.doubleLapMark = false;
    e.bestLaps.fill(0);
    return true;
}

// --- writing a row ---

int32_t TDM_gara::nextProg() {
    auto& g = r_.gara;
    // The table is read once per race and the number is then counted in memory: a highest prog of
    // 41 gives 42, then 43 without a query. A lastProg of 0 forces a new read. The function
    // returns 0 on failure, which AddLapRow stores as it is.
    if (lastProg == 0 || progRaceId != g.idBatt) {
        QSqlQuery& q = st_->maxProg;
        q.bindValue(QStringLiteral(":idBatt"), g.idBatt);
        if (!exec(q, "Q_maxProgGiri"))
            return 0;
        if (!q.next()) {
            q.finish();
            failed(QStringLiteral("Q_maxProgGiri"), QStringLiteral("no row"));
            return 0;
        }
        lastProg = q.value(0).toInt();
        q.finish();
        progRaceId = g.idBatt;
    }
    return ++lastProg;
}

QString TDM_gara::AddLapRow(int slot, int transponder, LapRowFlags flags, const QString& note,
                            int kind, int giro, double tempo, int64_t usRx) {
    // A slot outside the table is no error: the row is written without sector and speed columns,
    // and the number itself goes into idNome, which is how photocell rows are stored. The id is
    // returned even when the insert fails, so it is no proof of a stored row.
    auto& g = r_.gara;
    const QString idx = NewRisingGuid();
    const bool withSlot = slot >= 0 && slot < kMaxEntries;
    type_pilota* e = withSlot ? &g.entries[slot] : nullptr;
    if (e)
        e->lastGiriIdx = idx;

    const int prog = nextProg();
    kvl::BoundStatement& q = *st_->insGiro[(withSlot ? 1 : 0) | (note.isEmpty() ? 0 : 2)];
    // In a driver-change row the `transponder` argument goes into idPilotaT and the transp column
    // gets 0; in the other kinds it is the other way round.
    const bool change = kind == kvl::lkChangeDriver;
    q.bind(1, idx)
        .bind(2, prog > 0 ? prog : 0)
        .bind(3, giro)
        .bind(4, kind == kvl::lkYellowLine ? g.yellowOrder : (e ? e->position : 0))
        .bind(5, e ? e->idNome : slot)
        .bind(6, g.idBatt)
        .bind(7, tempo)
        .bind(8, kind)
        .bind(9, lastPassingIdx)
        .bind(10, flags.invalid ? 1 : 0)
        .bind(11, 0) // noTime: the engine's rows always count their time
        .bind(12, flags.manu || manualRows ? 1 : 0)
        .bind(13, flags.hideFC ? 1 : 0)
        .bind(14, flags.wup ? 1 : 0)
        .bind(15, qint64(usRx))
        .bind(16, lastHits)
        .bind(17, lastStrength)
        .bind(18, lastBatLow ? 1 : 0)
        .bind(19, change ? 0 : transponder)
        .bind(20, change ? transponder : 0);
    // The first 20 values are common to the four statements. A note takes place 21 and moves the
    // six slot values to 22 to 27; without one they are 21 to 26.
    int next = 21;
    if (!note.isEmpty())
        q.bind(next++, note);
    if (e) {
        q.bind(next, e->sector1)
            .bind(next + 1, e->sector2)
            .bind(next + 2, e->sector3)
            .bind(next + 3, e->sector4)
            .bind(next + 4, double(e->speed1))
            .bind(next + 5, double(e->speed2));
    }
    if (!exec(q, "TAB_giri")) {
        // The cached number may be wrong now (another writer); read it again next time.
        lastProg = 0;
        return idx;
    }
    Announce(
        [this, slot = withSlot ? slot : -1, idx, kind] { observer_->RowWritten(slot, idx, kind); });

    if (e && kvl::IsLapRow(kind) && mayHaveOpenRows()) {
        // S_modIdAltri: the provisional sector and speed rows of this transponder join the lap.
        // Only a lap row closes the lap: a pit or driver-change row written on the way leaves
        // them waiting for it.
        auto& s = *st_;
        const bool bound = script("S_modIdAltri", [&] {
            bool ok = true;
            // After a failed first update the second is not run, and the false result makes
            // script() fail as a whole.
            for (QSqlQuery* m : {&s.modInterm, &s.modVeloci}) {
                m->bindValue(QStringLiteral(":idGiro"), idx);
                m->bindValue(QStringLiteral(":transp"), transponder);
                m->bindValue(QStringLiteral(":empty"), kEmptyGuid);
                ok = ok && exec(*m, "S_modIdAltri");
            }
            return ok;
        });
        if (!bound)
            return idx;
    }
    Announce([=, this] { PrintLapLine(slot, transponder, flags.invalid, kind, giro, tempo); });
    return idx;
}

// --- the road of one line passing ---

int TDM_gara::ProcessPassing(const TDatiDecoder& p, bool pitLap, bool startOnly) {
    // Each check either ends the passing or lets it go on, and only what gets through them all
    // reaches CountLap. The result is the slot when a row was written for an entry, -1 when the
    // passing is no line crossing of an entry, and -2 when it lies before the start of the entry's
    // lap.
    auto& g = r_.gara;
    if (!(g.inCorso || g.inAttesa || g.fineGara))
        return -1;
    if (g.idBatt.isEmpty())
        return -1;
    // Index into the line... arrays, so that photocell and transponder times of the finish line
    // and the pit line are never compared with each other.
    const int line = pitLap ? 1 : 0;
    const int kind = pitLap ? kvl::lkPitLap : kvl::lkLap;
    const int64_t us = int64_t(p.usRx);
    const int transp = p.transp;

    if (transp >= kvl::TranspPhotocell1 && transp <= kvl::TranspKeyboard) {
        AddPhotocellRow(transp, line, kind, us);
        return -1;
    }
    // Done before the entry is looked up, so a transponder that gets no entry still hides the
    // photocell row it belongs to.
    HideRepeatedPhotocell(line, us);

    const int slot = FindEntryByTransponder(transp);
    if (slot < 0 || slot >= kMaxEntries)
        return -1;
    auto& e = g.entries[slot];
    if (startOnly && HasStarted(e))
        return -1;
    // In a running pursuit each entry laps on its own loop, so a crossing of any other
    // start/finish loop counts as an intermediate. The -1 tells the caller that there was no lap,
    // although the passing was used.
    if (g.tipoG == kvl::htPursuit && g.inCorso && !OnOwnPursuitLoop(p, slot)) {
        ProcessIntermediate(p, 1);
        return -1;
    }

    // Has to come before the checks below because it moves lastCrossUs for valid and invalid
    // crossings alike. Its result is the time since the last crossing of any kind, whereas lapMs
    // further down runs from lapStartUs.
    const double invalidLap = NoteLinePassing(slot, p, pitLap);
    // Called on its own, not inside the condition, because it also clears an expired darkTick;
    // behind `||` it would be skipped for a finished entry.
    const bool dark = DecodersDark();
    if (e.finished || g.inAttesa || dark) {
        AddLapOutOfRace(slot, transp, kind, invalidLap, us);
        return slot;
    }
    e.dns = false;
    e.pitExited = false;
    e.overdue = false;

    // A crossing under a red flag gets a numbered but invalid row. lapStartUs is not moved, so the
    // lap in progress keeps running from its old start.
    if (g.currentFlag == kvl::lkRedFlag || g.currentFlag == kvl::lkRedFlagPause) {
        ++e.lapsInv;
        AddLapRow(slot, transp, {.invalid = true}, QString(), kind, e.lapsInv, invalidLap, us);
        return slot;
    }

    int64_t lapMs = UsToMs(e.lapStartUs, us);
    if (lapMs < 0)
        return -2;
    // The cut check comes first so that a crossing too soon after the last one can neither reopen
    // the race nor count. OpenEntryRace takes lapMs by reference and may replace it before
    // CountLap uses it.
    if (AddCutLap(slot, transp, kind, lapMs, us))
        return slot;
    if (OpenEntryRace(slot, transp, kind, us, lapMs))
        return slot;
    CountLap(slot, p, kind, lapMs, pitLap);
    return slot;
}

bool TDM_gara::HasStarted(const type_pilota& e) {
    // All three are needed. After an individual start's opening crossing only lapStarted is set,
    // and after an uncounted first lap from the grid totalTime is set while laps is still 0.
    return e.totalTime != 0 || e.lapStarted || e.laps > 0;
}

void TDM_gara::AddPhotocellRow(int transp, int line, int kind, int64_t us) {
    const auto& g = r_.gara;
    const auto& set = r_.setup;
    bool hidden = false;
    // Handles a photocell that fires after the transponder; HideRepeatedPhotocell handles the
    // other order. hideFC is in milliseconds and the times in microseconds: with 500, a gap of
    // 400,000 hides the row and one of exactly 500,000 does not.
    if (set.hideFC > 0 && transp == kvl::TranspPhotocell1) {
        linePhotocellUs[line] = us;
        if (lineTranspUs[line] != 0 &&
            std::llabs(us - lineTranspUs[line]) < int64_t(set.hideFC) * 1000) {
            hidden = true;
            // Zero means nothing is left to hide, so the next transponder does not update a row
            // already written as hidden.
            linePhotocellUs[line] = 0;
        }
    }
    const bool invalid = g.currentFlag != kvl::lkGreenFlag && g.currentFlag != kvl::lkFcy;
    const QString idx =
        AddLapRow(kPhotocellIdBase - transp, transp,
                  {.hideFC = hidden, .manu = true, .invalid = invalid}, QString(), kind, 0, 0, us);
    if (transp == kvl::TranspPhotocell1)
        linePhotocellIdx[line] = idx;
}

void TDM_gara::HideRepeatedPhotocell(int line, int64_t us) {
    const auto& set = r_.setup;
    if (set.hideFC <= 0)
        return;
    // Noted before the comparison, and whatever its outcome, because a photocell firing later is
    // measured against it.
    lineTranspUs[line] = us;
    if (!linePhotocellIdx[line].isEmpty() && linePhotocellUs[line] != 0 &&
        std::llabs(us - linePhotocellUs[line]) < int64_t(set.hideFC) * 1000) {
        QSqlQuery& q = st_->hideFC;
        q.bindValue(QStringLiteral(":idx"), linePhotocellIdx[line]);
        exec(q, "Q_hideFC");
        // Forgotten once hidden, so a second transponder close behind does not update the same row
        // again.
        linePhotocellIdx[line].clear();
        linePhotocellUs[line] = 0;
    }
}

bool TDM_gara::OnOwnPursuitLoop(const TDatiDecoder& p, int slot) {
    auto& g = r_.gara;
    auto& e = g.entries[slot];
    // The added one keeps 0 free to mean that no loop is set yet: decoder 0, input 0 becomes 1,
    // and decoder 1, input 0 becomes 11.
    const int here = p.nDeco * 10 + p.input + 1;
    if (e.pursuitLoop == 0) {
        int first = 0, second = 0;
        IsLoopFunction(nullptr, kvl::lfStartFinish, &second, &first);
        // A loop is kept as its input code plus one, as `here` is: "d" and "d.1" (code
        // d*10) are input 0, "d.2" (code d*10+1) is input 1, and so on.
        ++first;
        ++second;
        int other = -1;
        for (int i = 0; i < kMaxEntries; ++i)
            if (i != slot && g.entries[i].idNome != 0 && g.entries[i].pursuitLoop != 0) {
                other = i;
                break;
            }
        // The first entry to cross takes the loop it is on, and the next gets the other one
        // wherever it crosses. With "1 2" assigned the loops are 11 and 21: if the first entry
        // took 21, the second gets 11, and its crossing of 21 is not a lap. The choice is made
        // once per entry.
        if (other >= 0)
            e.pursuitLoop = g.entries[other].pursuitLoop == first ? second : first;
        else
            e.pursuitLoop = here;
    }
    return here == e.pursuitLoop;
}

double TDM_gara::NoteLinePassing(int slot, const TDatiDecoder& p, bool pitLap) {
    auto& e = r_.gara.entries[slot];
    const int64_t us = int64_t(p.usRx);
    if (!pitLap)
        e.zoneSpeed.fill(0);
    e.hits = int16_t(p.hits);
    e.strength = int16_t(p.strength);
    e.batLow = p.batLow;
    e.lastTick = kvl::TickCount();
    e.passingInWork = true;
    e.sectorRefUs = us;
    e.pitState = pitLap ? 3 : 0;

    // Taken before lastCrossUs is overwritten, or it would come out as 0. Crossings at 50,000,000
    // and 83,000,000 us give 33,000 ms; a time that runs backwards counts as 0.
    int64_t invalidLapMs = UsToMs(e.lastCrossUs, us);
    e.lastCrossUs = us;
    if (invalidLapMs < 0)
        invalidLapMs = 0;
    return MsToDays(invalidLapMs);
}

bool TDM_gara::DecodersDark() {
    auto& g = r_.gara;
    // hideDecoder is in seconds: with 5, passings up to and including 5000 ms after darkTick are
    // dark. The tick is then reset to 0, because the 32-bit counter wraps and an old value could
    // look recent again.
    if (g.darkTick != 0 &&
        kvl::TickDiff(kvl::TickCount(), g.darkTick) <= uint32_t(r_.setup.hideDecoder) * 1000u)
        return true;
    g.darkTick = 0;
    return false;
}

void TDM_gara::AddLapOutOfRace(int slot, int transp, int kind, double invalidLap, int64_t us) {
    const auto& g = r_.gara;
    auto& e = r_.gara.entries[slot];
    const bool wup = g.currentFlag == kvl::lkWarmup;
    ++e.lapsInv;
    AddLapRow(slot, transp, {.wup = wup, .invalid = true}, QString(), kind, e.lapsInv, invalidLap,
              us);
    if (wup && !e.finished) {
        e.lastLapInv = invalidLap;
        // A warm-up entry without a position goes to the end of the list on its first crossing:
        // after positions 1 to 7 it gets 8. Later crossings leave its position alone.
        if (e.position == 0)
            e.position = NextFreePosition();
        if (invalidLap < e.bestLapInv || e.bestLapInv == 0)
            e.bestLapInv = invalidLap;
    }
}

bool TDM_gara::AddCutLap(int slot, int transp, int kind, int64_t lapMs, int64_t us) {
    auto& e = r_.gara.entries[slot];
    // With a minimum of 10 s a lap of 4,000 ms is cut and one of exactly 10,000 ms is not. An
    // entry that has not started is exempt, since its first crossing may come soon after the
    // start. Moving lapStartUs means the next lap is measured from this crossing; the cut time
    // still counts in totalTime, which runs from entryStartUs.
    if (HasStarted(e) && lapMs < DaysToMs(r_.gara.tMinimo)) {
        ++e.lapsInv;
        AddLapRow(slot, transp, {.invalid = true}, QStringLiteral("Cut"), kind, e.lapsInv,
                  MsToDays(lapMs), us);
        e.cut = true;
        e.lapStartUs = us;
        return true;
    }
    e.cut = false;
    e.passingInWork = false;
    return false;
}

void TDM_gara::AddFirstStintRow(int slot) {
    const auto& e = r_.gara.entries[slot];
    // For a team entry whose driver is not known, this writes a driver-change row with driver, lap
    // and time all 0. Callers run it ahead of the entry's first lap row, so it gets the lower
    // prog.
    if (r_.gara.has(kvl::hoTeamRace) && !e.changeRowWritten && e.idPilotaT == 0)
        AddLapRow(slot, 0, {}, QString(), kvl::lkChangeDriver, 0, 0, 0);
}

bool TDM_gara::OpenEntryRace(int slot, int transp, int kind, int64_t us, int64_t& lapMs) {
    // True means the crossing was used up as an opening and its row is written; false sends it on
    // to CountLap as the end of a lap.
    auto& g = r_.gara;
    auto& e = g.entries[slot];
    // The crossing that opens (or, after a new green flag, reopens) the entry's race is no lap.
    const auto openingRow = [&] {
        bool invalid = false;
        // An entry that opens its race only under the finish flag is finished at once, and its row
        // is marked invalid.
        if (g.currentFlag == kvl::lkFinishFlag) {
            e.finished = true;
            e.dnf = false;
            invalid = true;
        }
        AddLapRow(slot, transp, {.invalid = invalid}, QString(), kind, 0, MsToDays(lapMs), us);
    };
    if (e.awaitFirstPassing) {
        e.awaitFirstPassing = false;
        if (e.lapStarted) {
            // Restart: the first crossing after a new green flag starts a new lap count.
            openingRow();
            e.lapStartUs = us;
            e.lapsInv = 0;
            UpdateStandings();
            return true;
        }
    }
    // After a grid start there is no opening crossing, and an entry already opened needs none.
    if (g.has(kvl::hoGridStart) || e.lapStarted)
        return false;

    e.entryStartUs = us;
    AddFirstStintRow(slot);
    const int64_t minimoMs = DaysToMs(g.tMinimo);
    const int64_t tMs = UsToMs(g.firstStartUs, us);
    // With a minimum of 20 s, a first crossing 12 s after the start opens the race. One after 25 s
    // does so too, unless hoPitLaneStart is set: then it ends a lap of 25 s.
    if (minimoMs == 0 || tMs < minimoMs || !g.has(kvl::hoPitLaneStart)) {
        // The first crossing of an individual start opens the entry's race.
        openingRow();
        e.startLapTime = MsToDays(lapMs);
        e.lapStarted = true;
        e.lapStartUs = us;
        e.lapsInv = 0;
        UpdateStandings();
        return true;
    }
    // Started from the pit lane: the first crossing closes a full lap.
    e.entryStartUs = g.firstStartUs + 2000;
    // These are the 2 ms by which entryStartUs was put after the start. For a crossing at 25,000
    // ms the total comes to 24,998 ms, and the two add up to the whole time.
    e.startLapTime = MsToDays(2);
    e.lapStarted = true;
    e.pitLaneStartLap = true;
    // Replaces the interval since lapStartUs, so CountLap books the whole time since the start as
    // the lap.
    lapMs = tMs;
    return false;
}

void TDM_gara::CountLap(int slot, const TDatiDecoder& p, int kind, int64_t lapMs, bool pitLap) {
    auto& g = r_.gara;
    auto& e = g.entries[slot];
    const int64_t us = int64_t(p.usRx);
    const bool gridStart = g.has(kvl::hoGridStart);
    e.lapStartUs = us;

    // A totalTime of 0 marks the first crossing after a grid start. This block and uncountedFirst
    // below both rely on it, so they have to stay above the line that sets totalTime.
    if (gridStart && e.totalTime == 0) {
        e.entryStartUs = g.firstStartUs;
        AddFirstStintRow(slot);
        if (g.has(kvl::hoFirstLapNotCounted)) {
            lapMs = UsToMs(g.firstStartUs, us);
            const int64_t minimoMs = DaysToMs(g.tMinimo);
            if (minimoMs != 0 && minimoMs <= lapMs && g.has(kvl::hoPitLaneStart))
                e.pitLaneStartLap = true;
        }
    }

    // The short run from the grid to the line is not a lap: laps stays 0 while totalTime is set,
    // so the next crossing becomes lap 1. A first interval long enough to be a pit lane start is
    // counted after all.
    const bool uncountedFirst =
        gridStart && g.has(kvl::hoFirstLapNotCounted) && e.totalTime == 0 && !e.pitLaneStartLap;
    if (!uncountedFirst)
        ++e.laps;
    const double lap = MsToDays(lapMs);
    // Invalid rows number on from the last counted lap: after lap 5 the next invalid crossing is
    // 6.
    e.lapsInv = e.laps;
    e.lastLap = lap;
    // Measured from the entry's start rather than summed from its laps, so cut and invalid
    // stretches are included and rounding does not pile up.
    e.totalTime = MsToDays(UsToMs(e.entryStartUs, us));
    if (e.laps + e.lapCorrection > g.laps)
        g.laps = e.laps + e.lapCorrection;

    // The first counted lap after a grid start is not held against the limits. A limit of 0 is
    // switched off.
    if (lapMs != 0 && (e.laps > 1 || !gridStart)) {
        if (g.tMin != 0 && lapMs < DaysToMs(g.tMin))
            e.tooFast = true;
        if (g.tMax != 0 && lapMs > DaysToMs(g.tMax))
            e.tooSlow = true;
    }

    // The order matters from here on. AddBestLap needs the new lap count, the standings need the
    // new totals and best lap, and the gaps look entries up by their new positions. The row is
    // written last because AddLapRow stores the entry's position.
    CheckRaceEnd(slot, p);
    AddBestLap(slot, lap);
    UpdateStandings();
    UpdateAllGaps(slot);
    if (!pitLap)
        CheckDoubleLap(slot);

    AddLapRow(slot, p.transp, {}, QString(), kind, e.laps, lap, us);

    // Cleared only after AddLapRow has stored them in the row, so the next lap starts empty; the
    // Prev fields keep the values of the lap just closed.
    e.sector1Prev = e.sector1;
    e.sector1 = 0;
    e.speed1Prev = e.speed1;
    e.speed1 = 0;
}

} // namespace kvltime
