#pragma once

// The statements with which the console edits the laps of the loaded race and the competitors of
// the race by hand, under their data-module names. Values are bound; every failure throws
// kvl::DbError. The scripts (S_) run in one transaction each, or join the caller's open
// kvl::Transaction as a savepoint; a script that inserts or deletes giri rows leaves the lap
// engine's cached last prog to its caller to clear.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <vector>

namespace kvltime {

// The passing id of a row made by hand.
extern const QString kNilGuid;

// One row of giri as the editing commands read it.
struct GiriRecord {
    QString idx;
    QString idPass;
    QString nota;
    int32_t prog = 0;
    int32_t idNome = 0;
    int32_t tipo = 0;
    int32_t giro = 0;
    int32_t transp = 0;
    int32_t idPilotaT = 0;
    double tempo = 0;
    double corrT = 0;
    int64_t usRx = 0;
    bool invalid = false;
    bool invalidMan = false;
    bool noTime = false;
    bool manu = false;
};

// A competitor row of nomi with its main transponder.
struct NomeRecord {
    int32_t idx = 0;
    QString cognome, nome, nick, numGara, classe, categ, user1, user2, naz, mezzo, gruppo, team,
        club;
    int32_t display = 0;
    bool flNoTempi = false;
    bool flTeam = false;
};

class EditStatements {
public:
    explicit EditStatements(const QSqlDatabase& db) : db_(db) {}
    const QSqlDatabase& database() const { return db_; }

    // --- reading rows ---
    std::optional<GiriRecord> Q_giro(const QString& idx) const;
    // The competitor's first row of kind at most `tipo` after `prog`.
    std::optional<GiriRecord> Q_findNextUp(const QString& idBatt, int idNome, int tipo,
                                           int prog) const;
    // The competitor's last row of kind at most `tipo` at or before `prog`.
    std::optional<GiriRecord> Q_findNextDn(const QString& idBatt, int idNome, int tipo,
                                           int prog) const;
    // The first row of the race with that prog.
    std::optional<GiriRecord> Q_giroProg(const QString& idBatt, int prog) const;
    // Rows of kind at most 1 of a competitor (0: of every competitor), by competitor and prog.
    std::vector<GiriRecord> Q_tempi0(const QString& idBatt, int idNome) const;
    // The competitor's lap rows that count for its best laps, fastest first.
    std::vector<GiriRecord> Q_loadGiriBest(const QString& idBatt, int idNome) const;
    // Lap rows (giro > 1, not invalid) of a competitor of kind `tipo`, by prog, each with
    // whether its time reaches `threshold` (day fraction).
    std::vector<std::pair<GiriRecord, bool>> Q_verDoppi(const QString& idBatt, int idNome, int tipo,
                                                        double threshold) const;
    // The number of the competitor's rows of kind at most `tipo`.
    int Q_findTranspGiri(const QString& idBatt, int idNome, int tipo) const;
    // usRx of the raw passing, nullopt when there is none.
    std::optional<int64_t> Q_usPass(const QString& idPass) const;

    // --- writing rows ---
    void Q_invalidaManIdx(bool invalid, const QString& idx) const;
    void Q_invalidaIdx(bool invalid, const QString& idx) const;
    void S_corrTempoA(double tempo, const QString& idx) const;
    void Q_modIdGiro(double tempo, int idNome, bool invalid, const QString& idx) const;
    // noTime inverted, nota written.
    void Q_noTime(const QString& nota, const QString& idx) const;
    void Q_cambioPilotaT(int idPilota, const QString& idx) const;
    // tempo = tempo - corrT + value, corrT = value, nota = the note unless null.
    void S_giroENota(const QString& idx, double value, const QVariant& nota) const;
    // Rows at or after `prog` move one place down; a manual row is inserted at `prog`.
    void S_insGiroMan(const QString& idBatt, int prog, int tipo, int64_t usRx, int idNome,
                      double tempo, int transp) const;
    // The manual or correction row `idx` at `prog` is deleted and later rows move up; false when
    // it was not there.
    bool S_delGiroMan(const QString& idBatt, int prog, const QString& idx) const;
    void S_insBandiera(const QString& idBatt, int prog, int tipo, int64_t usRx) const;
    void S_spostaGiro(const QString& idx, int64_t usRx) const;
    // The driving member of the team's open driver-change row (the last with tempo 0).
    void Q_aggiornaPilota(int idPilota, const QString& idBatt, int idTeam, int tipo) const;
    // Driver-change rows of a team: their number, those of `idPilota` and their time.
    struct Stints {
        int stint = 0;
        double tempo = 0;
        int totStint = 0;
    };
    Stints S_stint(const QString& idBatt, int idNome, int tipo, int idPilota) const;

    // --- competitors and transponders ---
    std::vector<int32_t> Q_transpNome(int idNome) const;
    std::optional<NomeRecord> Q_nome(int idNome) const;
    // Competitors (teams when `soloTeam`) of a team, or of any team when it is empty, by race
    // number then surname.
    std::vector<NomeRecord> Q_nomi(bool soloTeam, const QString& team) const;
    // Members of a team but one, by surname.
    std::vector<NomeRecord> Q_findTeam(const QString& team, int noIdNome) const;
    // Registered owners (id above 0) of a transponder.
    std::vector<int32_t> Q_findTransp(int transp) const;
    // The lowest negative competitor id of linkTransp, 0 when none.
    int Q_nextTranspNeg() const;
    void Q_setGhost(bool ghost, int idNome) const;
    void Q_delTransp(int transp, int idNome) const;
    void Q_cambioGiri(int idNomeN, const QString& idBatt, int transp, int idNomeO) const;
    // The competitor's photocell and keyboard rows (transponders 1..maxFC) back to offsId - transp.
    void Q_cambioFC(int offsId, const QString& idBatt, int maxFC, int idNome) const;
    void S_addTransp(const QString& idBatt, int idNomeN, int idNomeO, int transp) const;
    void S_dissociaNome(const QString& idBatt, int idNomeN, int idNomeO, int transp) const;
    void S_cambioGiro(const QString& idBatt, const QString& idGiro, int idNomeN, int idNomeO,
                      int transp, bool flDel) const;
    void S_delNomeGara(const QString& idBatt, int idNome) const;
    // A placeholder competitor of a transponder of nobody, registered and put in the race.
    void S_addPlaceholder(const QString& idBatt, int idNome, int transp) const;

private:
    QSqlDatabase db_;
};

} // namespace kvltime
