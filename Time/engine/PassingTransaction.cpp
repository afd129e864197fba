// One passing, one transaction: the commit of a passing's rows, the undo of a passing that could
// not be stored, the announcements held back until the commit, the report of every database
// failure, the engine's statement cache and the bound on the write-ahead log.

#include "TDM_gara.h"

#include "Common/db/BoundStatement.h"
#include "Common/db/Script.h"
#include "Common/db/SqlFunctions.h"
#include "Common/db/WalCheckpointer.h"
#include "Common/util/Error.h"
#include "Common/util/MessageLog.h"
#include "Common/util/Translation.h"

#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace kvltime {

namespace {

// Past this much, the background checkpointer is asked to copy the log whole, so that the next
// commit starts it again: a race of any length keeps it at a few MB. A log that grows on to
// kWalLastResort times this much all the same has the committing thread wait for a round.
constexpr qint64 kWalLimitBytes = 6 * 1024 * 1024;
// Only commits with no gap between them as long as a checkpoint round (a replay; in a race the
// passings come far apart and a round takes a few ms) grow the log past its limit: this bound
// keeps such a burst from growing it without end.
constexpr int kWalLastResort = 4;

QString EngineText(const QSqlQuery& q) {
    const QSqlError e = q.lastError();
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// The same text, not only an equal one: one data block. A text kept aside shares its block with
// the live one until either changes, so a pointer comparison tells whether it changed.
bool SameText(const QString& a, const QString& b) {
    return a.data_ptr().data() == b.data_ptr().data() && a.size() == b.size();
}

using T = type_pilotaTesti;
constexpr QString T::*kEntryTexts[] = {
    &T::numGara, &T::nome,  &T::nick,   &T::classe, &T::categ, &T::user1,       &T::user2,
    &T::naz,     &T::mezzo, &T::gruppo, &T::team,   &T::club,  &T::campoQValue, &T::lastGiriIdx};
static_assert(sizeof(T) == std::size(kEntryTexts) * sizeof(QString), "a text of a slot is missing");

// Makes `to` hold the texts of `from`, copying only those that are not already the same.
void CopyChangedTexts(type_pilotaTesti& to, const type_pilotaTesti& from) {
    for (QString T::*text : kEntryTexts)
        if (!SameText(to.*text, from.*text))
            to.*text = from.*text;
}

} // namespace

// What a passing may change besides the rows: the race record, the slots in use (and the free
// slot a new transponder would take) and the engine's own members. A slot's numbers are copied
// whole; its texts rarely change (a lap row's id, a new entry's names), so the copy kept from the
// last passing is brought up to date text by text, and only the changed ones cost a copy.
struct TDM_gara::Undo {
    type_garaHead head;
    int kept = 0;
    std::vector<type_pilotaNum> numbers;
    std::vector<type_pilotaTesti> texts;
    bool reloadRecalc = false;
    int32_t lastProg = 0;
    QString progRaceId;
    QString lastPassingIdx;
    int32_t lastHits = 0, lastStrength = 0;
    bool lastBatLow = false;
    std::array<int64_t, 2> lineTranspUs{}, linePhotocellUs{};
    std::array<QString, 2> linePhotocellIdx;

    void take(const TDM_gara& m) {
        const type_gara& g = m.r_.gara;
        head = g;
        int n = kMaxEntries;
        while (n > 0 && !g.entries[n - 1].used())
            --n;
        kept = std::min(n + 1, kMaxEntries);
        numbers.resize(size_t(kept));
        if (texts.size() < size_t(kept))
            texts.resize(size_t(kept));
        for (int i = 0; i < kept; ++i) {
            numbers[size_t(i)] = g.entries[size_t(i)];
            CopyChangedTexts(texts[size_t(i)], g.entries[size_t(i)]);
        }
        reloadRecalc = m.r_.reloadRecalc;
        lastProg = m.lastProg;
        progRaceId = m.progRaceId;
        lastPassingIdx = m.lastPassingIdx;
        lastHits = m.lastHits;
        lastStrength = m.lastStrength;
        lastBatLow = m.lastBatLow;
        lineTranspUs = m.lineTranspUs;
        linePhotocellUs = m.linePhotocellUs;
        linePhotocellIdx = m.linePhotocellIdx;
    }
    void restore(TDM_gara& m) const {
        type_gara& g = m.r_.gara;
        static_cast<type_garaHead&>(g) = head;
        for (int i = 0; i < kept; ++i) {
            static_cast<type_pilotaNum&>(g.entries[size_t(i)]) = numbers[size_t(i)];
            CopyChangedTexts(g.entries[size_t(i)], texts[size_t(i)]);
        }
        m.r_.reloadRecalc = reloadRecalc;
        m.lastProg = lastProg;
        m.progRaceId = progRaceId;
        m.lastPassingIdx = lastPassingIdx;
        m.lastHits = lastHits;
        m.lastStrength = lastStrength;
        m.lastBatLow = lastBatLow;
        m.lineTranspUs = lineTranspUs;
        m.linePhotocellUs = linePhotocellUs;
        m.linePhotocellIdx = linePhotocellIdx;
    }
};

// Keeps the log of the engine's connection short. Once it has grown past the limit, the background
// checkpointer is asked for a round at once: it copies what is left on its own thread, and the
// first commit after it writes the log again from its start. Only a log that reaches the last
// resort all the same (a reader holding the restart back, or commits so close together that no
// round ends between two of them) makes the committing thread wait for a round, between passings.
class TDM_gara::WalLimit {
public:
    WalLimit(sqlite3* db, kvl::WalCheckpointer* checkpointer, qint64 limitBytes)
        : db_(db), checkpointer_(checkpointer) {
        sqlite3_stmt* st = nullptr;
        int pageSize = 4096;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        frameBytes_ = pageSize + 24;
        limitFrames_ = int(limitBytes / frameBytes_);
        lastFrames_ = kWalLastResort * limitFrames_;
        nextAsk_ = limitFrames_;
        nextCopy_ = lastFrames_;
        // A log started again is cut back on disk to the most it grows to between two restarts,
        // not to the limit itself: a file that has to grow again makes each commit that grows it
        // write the file's size and blocks too, at the price of another round trip to the disk.
        const QByteArray limit =
            "PRAGMA journal_size_limit = " + QByteArray::number(kWalLastResort * limitBytes);
        sqlite3_exec(db_, limit.constData(), nullptr, nullptr, nullptr);
        sqlite3_wal_hook(db_, &WalLimit::hook, this);
    }
    ~WalLimit() { sqlite3_wal_hook(db_, nullptr, nullptr); }
    WalLimit(const WalLimit&) = delete;
    WalLimit& operator=(const WalLimit&) = delete;

    void afterCommit() {
        if (frames_ >= nextCopy_) {
            // Between passings, so the round copies the log whole unless a reader still in it
            // holds it back: then again when the log has grown by another quarter of the limit.
            checkpointer_->roundNow();
            nextCopy_ = frames_ + std::max(1, limitFrames_ / 4);
            return;
        }
        if (frames_ < nextAsk_)
            return;
        checkpointer_->requestRound();
        // Asked again when the log has grown by another tenth and still not started again.
        nextAsk_ = frames_ + std::max(1, limitFrames_ / 10);
    }
    qint64 bytes() const { return qint64(frames_) * frameBytes_; }

private:
    static int hook(void* self, sqlite3*, const char*, int frames) {
        auto* me = static_cast<WalLimit*>(self);
        if (frames < me->frames_) { // the log was started again
            me->nextAsk_ = me->limitFrames_;
            me->nextCopy_ = me->lastFrames_;
        }
        me->frames_ = frames;
        return SQLITE_OK;
    }

    sqlite3* db_;
    kvl::WalCheckpointer* checkpointer_;
    qint64 frameBytes_ = 4120;
    int limitFrames_ = 0;
    int lastFrames_ = 0;
    int frames_ = 0;
    int nextAsk_ = 0;
    int nextCopy_ = 0;
};

void TDM_gara::setUpCommit() {
    undo_ = std::make_shared<Undo>();
    if (!checkpointer_)
        return;
    try {
        walLimit_ =
            std::make_shared<WalLimit>(kvl::SqliteHandle(db_), checkpointer_.get(), kWalLimitBytes);
    } catch (const kvl::Error&) {
        // Not a local file: the log is the server's business.
    }
}

qint64 TDM_gara::walBytes() const {
    return walLimit_ ? walLimit_->bytes() : 0;
}

// --- reports ---

void TDM_gara::failed(const QString& statement, const QString& text) {
    ++dbErrors_;
    if (inPassing_) {
        if (failedStatement_.isEmpty()) {
            failedStatement_ = statement;
            failedText_ = text;
        }
        return;
    }
    report(statement, text, nullptr);
}

void TDM_gara::failed(const char* statement, const QSqlQuery& q) {
    failed(QString::fromLatin1(statement), EngineText(q));
}

void TDM_gara::report(const QString& statement, const QString& text, const TDatiDecoder* p) {
    QString line;
    if (p)
        //% "Database error in %1: %2. The passing of transponder %3 (decoder %4, input %5, decoder
        // time %6 us) was not stored and is kept for a replay."
        line = qtTrId("lapengine.passingNotStored")
                   .arg(statement, text)
                   .arg(p->transp)
                   .arg(p->nDeco)
                   .arg(p->input)
                   .arg(qint64(p->usRx));
    else
        //% "Database error in %1: %2"
        line = qtTrId("lapengine.dbError").arg(statement, text);
    if (messageLog_)
        messageLog_->add(line);
    observer_->DatabaseFailed(statement, text);
}

// --- running statements ---

bool TDM_gara::exec(QSqlQuery& q, const char* statement) {
    if (passingFailed())
        return false;
    if (q.exec())
        return true;
    failed(statement, q);
    return false;
}

bool TDM_gara::exec(kvl::BoundStatement& s, const char* statement) {
    if (passingFailed())
        return false;
    if (s.exec())
        return true;
    failed(QString::fromLatin1(statement), s.errorText());
    return false;
}

QSqlQuery* TDM_gara::run(const char* statement, const QString& sql, Values values, bool* row) {
    if (passingFailed())
        return nullptr;
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        QSqlQuery q(db_);
        if (!q.prepare(sql)) {
            failed(statement, q);
            return nullptr;
        }
        it = cache_.emplace(sql, std::move(q)).first;
    }
    QSqlQuery& q = it->second;
    for (const auto& [name, value] : values)
        q.bindValue(QString::fromLatin1(name), value);
    if (!q.exec()) {
        failed(statement, q);
        return nullptr;
    }
    if (row)
        *row = q.next();
    return &q;
}

bool TDM_gara::script(const char* statement, const std::function<bool()>& body) {
    const int errorsBefore = dbErrors_;
    // A body that gives up on a step nobody has reported yet.
    const auto unreported = [&] {
        if (dbErrors_ == errorsBefore)
            //% "the script did not complete"
            failed(QString::fromLatin1(statement), qtTrId("lapengine.scriptIncomplete"));
    };
    if (inPassing_) {
        if (passingFailed())
            return false;
        try {
            if (body())
                return true;
        } catch (const kvl::Error& e) {
            failed(QString::fromLatin1(statement), e.message());
            return false;
        }
        unreported();
        return false;
    }
    try {
        kvl::Transaction t(db_);
        if (!body()) {
            unreported();
            return false;
        }
        t.commit();
        return true;
    } catch (const kvl::Error& e) {
        failed(QString::fromLatin1(statement), e.message());
        return false;
    }
}

// --- one passing, one transaction ---

bool TDM_gara::BeginPassing(const TDatiDecoder& p) {
    if (inPassing_)
        EndPassing();
    passing_ = p;
    failedStatement_.clear();
    failedText_.clear();
    pending_.clear();
    QSqlQuery& begin = inBatch_ ? savepoint_ : begin_;
    if (!begin.exec()) {
        ++dbErrors_;
        report(QString::fromLatin1(inBatch_ ? "SAVEPOINT" : "BEGIN"), EngineText(begin), &p);
        unstored_.append(p);
        return false;
    }
    inPassing_ = true;
    undo_->take(*this);
    return true;
}

void TDM_gara::AbandonPassing(const QString& what, const QString& text) {
    if (inPassing_)
        failed(what, text);
}

bool TDM_gara::EndPassing() {
    if (!inPassing_)
        return false;
    if (!passingFailed())
        exec(inBatch_ ? release_ : commit_, inBatch_ ? "RELEASE" : "COMMIT");
    if (passingFailed()) {
        if (inBatch_) {
            rollbackTo_.exec();
            release_.exec();
        } else {
            rollback_.exec(); // fails harmlessly when the database has rolled back already
        }
        inPassing_ = false;
        undo_->restore(*this);
        pending_.clear();
        unstored_.append(passing_);
        report(failedStatement_, failedText_, &passing_);
        return false;
    }
    inPassing_ = false;
    const auto announcements = std::move(pending_);
    pending_.clear();
    for (const auto& f : announcements)
        f();
    if (walLimit_ && !inBatch_)
        walLimit_->afterCommit();
    return true;
}

void TDM_gara::Announce(std::function<void()> f) {
    if (inPassing_)
        pending_.push_back(std::move(f));
    else
        f();
}

QList<TDatiDecoder> TDM_gara::TakeUnstoredPassings() {
    return std::exchange(unstored_, {});
}

bool TDM_gara::BeginBatch() {
    if (inBatch_ || inPassing_)
        return false;
    if (!begin_.exec()) {
        failed("BEGIN", begin_);
        return false;
    }
    inBatch_ = true;
    return true;
}

bool TDM_gara::CommitBatch() {
    if (!inBatch_ || inPassing_)
        return false;
    inBatch_ = false;
    if (!commit_.exec()) {
        failed("COMMIT", commit_);
        rollback_.exec();
        return false;
    }
    if (walLimit_)
        walLimit_->afterCommit();
    return true;
}

} // namespace kvltime
