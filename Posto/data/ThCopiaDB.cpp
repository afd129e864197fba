/*
 * Copies tables from the station into the post's database and sends the post's passings and
 * deletions back, on a thread with its own database connection. run calls Step over and over:
 * state 1 waits for a command or for pending passings, 101 to 103 copy tables, 110 uploads, and 2
 * closes the link and returns to 1. Other threads hand in commands and station data under lock_,
 * while the link and the local connection belong to the worker. Results and errors go to the owner
 * as window messages.
 */
#include "ThCopiaDB.h"

#include "TDataB.h"

#include "Common/db/Script.h"
#include "Common/station/StationCalls.h"
#include "Common/util/TickCount.h"

#include <QMutexLocker>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kvlposto {

using kvl::station::Client;
using kvl::station::Row;

namespace {

// The local table's columns that travel (blobs never do).
QStringList localColumns(const QSqlDatabase& db, const QString& table) {
    // A type counts as a blob when it contains BLOB in any case; a column declared without a type
    // stays in. An unknown table gives an empty list.
    QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"),
                            {{QStringLiteral("t"), table}});
    QStringList out;
    while (q.next())
        if (!q.value(1).toString().toUpper().contains(u"BLOB"))
            out << q.value(0).toString();
    return out;
}

} // namespace

ThCopiaDB::ThCopiaDB(kvl::MessagePort* owner, kvl::LocalSession& session, Station station,
                     ThCopiaConfig config)
    : owner_(owner), session_(session), config_(config),
      connectionName_(QStringLiteral("sessione1")), station_(std::move(station)) {
    // Started last, since run reads the station and the configuration at once. The session is held
    // by reference and must outlive the thread.
    start();
}

ThCopiaDB::~ThCopiaDB() {
    // Without the flag run would never leave its loop and wait would block. It is tested between
    // steps, so a step under way is finished first.
    stop_ = true;
    wait();
}

void ThCopiaDB::SetServerHost(const QString& host) {
    QMutexLocker l(&lock_);
    // An open link is not touched; the new host counts from the next time ConnectServer has to
    // open one.
    station_.host = host;
}

void ThCopiaDB::SetStation(const Station& station) {
    QMutexLocker l(&lock_);
    station_ = station;
}

ThCopiaDB::Station ThCopiaDB::station() {
    QMutexLocker l(&lock_);
    return station_;
}

void ThCopiaDB::PostCommand(int command) {
    QMutexLocker l(&lock_);
    commands_.push_back(command);
}

void ThCopiaDB::Post(int message, quintptr wParam, qintptr lParam) {
    if (owner_)
        kvl::postMessage(owner_, {message, wParam, lParam, {}});
}

void ThCopiaDB::ShowStatus(const QString& text) {
    if (!owner_ || text.isEmpty())
        return;
    QString shown;
    // The state goes in front of the text, so "batterie" in state 101 shows as "101 - batterie";
    // "off" leaves the text empty and so clears the display.
    if (text != u"off")
        shown = state_ != 0 ? QStringLiteral("%1 - %2").arg(state_.load()).arg(text) : text;
    kvl::sendMessage(owner_, {WM_POST_STATUS, 7, 0, shown}, &stop_);
}

void ThCopiaDB::Report(int code, const QString& text) {
    if (owner_)
        kvl::sendMessage(owner_, {WM_COPY_CALL, 1, code, text}, &stop_);
}

void ThCopiaDB::run() {
    // Opened here and not in the constructor, because a Qt database connection may be used only in
    // the thread that created it; CloseLocal at the end of run follows the same rule.
    OpenLocal();
    ConnectServer(true);
    if (station().host.isEmpty())
        ShowStatus(QStringLiteral("No server"));
    else if (!client_)
        ShowStatus(QStringLiteral("Errore!!"));
    while (!stop_) {
        QThread::msleep(config_.idleSleepMs);
        // Step returns 2 from state 1 with no command held, so one command is taken at a time and
        // the others stay queued while a copy or upload runs.
        if (Step() != 2)
            continue;
        int next = 0;
        {
            QMutexLocker l(&lock_);
            if (!commands_.empty()) {
                next = commands_.front();
                commands_.pop_front();
            }
        }
        if (next)
            command_ = next;
        else
            QThread::msleep(50);
    }
    client_.reset();
    CloseLocal();
}

bool ThCopiaDB::OpenLocal() {
    try {
        const QSqlDatabase db = session_.database(connectionName_);
        // Reading posto proves that the table can be used, not merely that the connection opens.
        kvl::Exec(db, QStringLiteral("SELECT 1 FROM posto LIMIT 1"));
        localOpen_ = true;
        if (!localConnected_) {
            localConnected_ = true;
            reportLocalFailure_ = true;
            Post(WM_POST_STATUS, 6, 1);
        }
    } catch (const kvl::Error& e) {
        localOpen_ = false;
        // One report per outage: the flag is cleared here and set again by the next successful
        // opening, so the periodic retries don't flood the log.
        if (reportLocalFailure_) {
            reportLocalFailure_ = false;
            Report(402, e.message());
        }
    }
    return localOpen_;
}

void ThCopiaDB::CloseLocal() {
    session_.closeDatabase(connectionName_);
    localOpen_ = false;
}

bool ThCopiaDB::ConnectServer(bool open) {
    if (!open) {
        if (client_) {
            client_.reset();
            Post(WM_POST_STATUS, 5, 0);
        }
        return false;
    }
    if (client_ && client_->isOpen())
        return true;
    client_.reset();
    // A copy, so that lock_ is not held while the link is being opened and callers of SetStation
    // don't wait for the network.
    const Station s = station();
    if (s.host.isEmpty())
        return false;
    auto c = std::make_unique<Client>(s.host, config_.stationPort, s.postName, s.key);
    try {
        c->open();
    } catch (const kvl::Error& e) {
        // As with the local database, a station that stays unreachable is reported once until a
        // link succeeds.
        if (reportServerFailure_) {
            reportServerFailure_ = false;
            Report(401, e.message());
        }
        return false;
    }
    client_ = std::move(c);
    reportServerFailure_ = true;
    Post(WM_COPY_PROGRESS, 5, 1);
    return true;
}

bool ThCopiaDB::HasPending() {
    const QSqlDatabase db = session_.database(connectionName_);
    // LIMIT applies to the whole UNION ALL, so one row from either table is enough for a valid
    // value.
    return kvl::Value(db, QStringLiteral("SELECT 1 FROM posto WHERE toSend = TRUE UNION ALL "
                                         "SELECT 1 FROM postoDel LIMIT 1"))
        .isValid();
}

int ThCopiaDB::Step() {
    // While the database is closed nothing else runs and commands stay queued. The loss is posted
    // once, and opening is tried again after more than periodMs; a timer of 0 means that the wait
    // has not begun.
    if (!localOpen_) {
        if (localConnected_)
            Post(WM_POST_STATUS, 6, 0);
        localConnected_ = false;
        if (!localTimer_)
            localTimer_ = kvl::TickCount();
        if (kvl::TickDiff(kvl::TickCount(), localTimer_) > config_.periodMs) {
            OpenLocal();
            localTimer_ = 0;
        }
        return 0;
    }
    // RunStep sets state_ to 2 before its step works, so this copy is what lets the error report
    // name the state in which the failure arose.
    const int state = state_;
    try {
        switch (state) {
        case 1:
            if (command_ == 0) {
                if (!uploadTimer_)
                    uploadTimer_ = kvl::TickCount();
                // After each check the timer restarts, so rows that the station refused, which
                // keep toSend, are offered again about one period later.
                if (kvl::TickDiff(kvl::TickCount(), uploadTimer_) > config_.periodMs) {
                    uploadTimer_ = 0;
                    if (HasPending())
                        state_ = 110;
                }
                return 2;
            }
            if (!ConnectServer(true)) {
                ShowStatus(QStringLiteral("Err. DS"));
                if (command_ == CmdHeats)
                    Post(WM_COPY_PROGRESS, 2, 1);
            } else {
                if (owner_)
                    kvl::sendMessage(owner_, {WM_COPY_CALL, 2, 0, {}}, &stop_);
                if (command_ == CmdDrivers)
                    state_ = 102;
                else if (command_ == CmdHeats)
                    state_ = 101;
                else if (command_ == CmdSettings)
                    state_ = 103;
            }
            // Cleared on failure too: a command that finds no station is dropped, not retried. For
            // the heats the owner then gets progress 2 with 1, where a copy that has run posts 2
            // with 0.
            command_ = 0;
            return 0;
        case 2:
            ConnectServer(false);
            ShowStatus(QStringLiteral("off"));
            state_ = 1;
            return 0;
        case 101:
            return RunStep(QStringLiteral("batterie"), &ThCopiaDB::CopyHeats, 2, 411);
        case 102:
            return RunStep(QStringLiteral("Concorrenti"), &ThCopiaDB::CopyDrivers, 1, 412);
        case 103:
            return RunStep(QStringLiteral("Impostazioni"), &ThCopiaDB::CopySettings, 4, 413);
        case 110:
            return RunStep(QStringLiteral("Passaggi"), &ThCopiaDB::SendPassings, 3, 410);
        default:
            // Any other state counts up until it meets a case, as 0 does to reach 1.
            state_ = state + 1;
            return 0;
        }
    } catch (const kvl::Error& e) {
        Report(400, QStringLiteral("%1 %2").arg(state).arg(e.message()));
        ConnectServer(false);
        CloseLocal();
        state_ = 1;
        return 0;
    }
}

int ThCopiaDB::RunStep(const QString& status, QString (ThCopiaDB::*step)(), quintptr progress,
                       int errorCode) {
    ShowStatus(status);
    // Set before the step, so that a failed step also leads to the closing of the link. ShowStatus
    // comes earlier because it displays state_.
    state_ = 2;
    const QString error = (this->*step)();
    Post(WM_COPY_PROGRESS, progress, 0);
    if (!error.isEmpty())
        Report(errorCode, error);
    return 0;
}

QString ThCopiaDB::CopyTables(const QList<QPair<QString, QString>>& tablesAndErrors,
                              const QString& failurePrefix) {
    try {
        const QSqlDatabase db = session_.database(connectionName_);
        QList<QStringList> columns;
        QList<Client::Table> pulled;
        // All tables are pulled before the lock is taken and anything is deleted: a link lost at
        // the second table leaves both as they were, and a slow transfer doesn't hold up an
        // import.
        for (const auto& [table, error] : tablesAndErrors) {
            columns << localColumns(db, table);
            try {
                if (!client_)
                    throw kvl::Error(QStringLiteral("No link with the station"));
                pulled << client_->pullTable(table, columns.last());
            } catch (const kvl::Error& e) {
                Report(405, e.message());
                ConnectServer(false);
                return error;
            }
        }
        // The old rows go only with the new ones in place: one transaction for the whole step,
        // never interleaved with an import of the station's file.
        const QMutexLocker locker(&TDataB::TablesLock());
        // Declared after the lock, so the transaction ends before the lock is released.
        kvl::Transaction tx(db);
        for (qsizetype t = 0; t < tablesAndErrors.size(); ++t) {
            const QString& table = tablesAndErrors[t].first;
            kvl::Exec(db, QStringLiteral("DELETE FROM \"%1\"").arg(table));
            QStringList names, marks;
            for (const QString& c : columns[t]) {
                names << QStringLiteral("\"%1\"").arg(c);
                marks << QStringLiteral("?");
            }
            // Prepared once per table and bound by position, so the cells of a pulled row must
            // stand in the order of columns[t]. Blob columns are not named and take their
            // defaults.
            QSqlQuery insert(db);
            if (!insert.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                    .arg(table, names.join(u','), marks.join(u','))))
                throw kvl::Error(insert.lastError().text());
            for (const Row& row : pulled[t].rows) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    insert.bindValue(int(i), row[i]);
                if (!insert.exec())
                    throw kvl::Error(insert.lastError().text());
            }
        }
        tx.commit();
        return QString();
    } catch (const kvl::Error& e) {
        return failurePrefix + e.message();
    }
}

// The text beside a table is returned when its pull fails, the last one when the local database
// fails: "Copy Batt" against "Copy batt " and the reason.
QString ThCopiaDB::CopyHeats() {
    return CopyTables({{QStringLiteral("linkBatt"), QStringLiteral("Copy linkBatt")},
                       {QStringLiteral("batt"), QStringLiteral("Copy Batt")}},
                      QStringLiteral("Copy batt "));
}

QString ThCopiaDB::CopyDrivers() {
    return CopyTables({{QStringLiteral("linkTransp"), QStringLiteral("Copy linkTransp")},
                       {QStringLiteral("nomi"), QStringLiteral("Copy nomi")}},
                      QStringLiteral("Copy nomi "));
}

QString ThCopiaDB::CopySettings() {
    return CopyTables({{QStringLiteral("imposta"), QStringLiteral("Copy imposta")}},
                      QStringLiteral("Copy imposta "));
}

QString ThCopiaDB::SendPassings() {
    try {
        // State 110 is entered without a check of the link, unlike the copies, so it is opened
        // here.
        if (!ConnectServer(true))
            throw kvl::Error(QStringLiteral("No link with the station at %1").arg(station().host));
        const QSqlDatabase db = session_.database(connectionName_);
        const QStringList columns = kvl::station::StationCalls::PostoColumnNames();
        QList<Row> rows;
        QList<qint64> revs;
        {
            // rev is read behind the named columns, at index columns.size(), and kept apart from
            // the row because the station doesn't get it. The block ends the query before the
            // transfer, so no read stays open on the database meanwhile.
            QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT %1, rev FROM posto WHERE toSend = "
                                                       "TRUE ORDER BY idBatt, prog")
                                            .arg(columns.join(u',')));
            while (q.next()) {
                Row row;
                for (int i = 0; i < columns.size(); ++i)
                    row << kvl::station::ToWire(q.value(i));
                rows << row;
                revs << q.value(int(columns.size())).toLongLong();
            }
        }
        // Runs after the rows are read and before the first is sent, the gap in which a passing
        // can still change.
        if (uploadHook_)
            uploadHook_();
        const int idxColumn = int(columns.indexOf(QStringLiteral("idx")));
        // Were kMaxRows 100, 250 rows would go as 100, 100 and 50. Each batch is marked as soon as
        // it is answered, so a link lost in the third leaves the first two done.
        for (qsizetype at = 0; at < rows.size(); at += kvl::station::kMaxRows) {
            const QList<Row> batch = rows.mid(at, kvl::station::kMaxRows);
            const Client::Written w = client_->upsertPosto(columns, batch);
            QSet<QString> refused;
            for (const auto& r : w.rejected) {
                refused.insert(r.idx);
                Report(404, QStringLiteral(" %1: %2").arg(r.idx, r.reason));
            }
            // A row changed while it travelled keeps toSend: its revision moved on.
            kvl::Transaction tx(db);
            for (qsizetype i = 0; i < batch.size(); ++i) {
                const QString idx = batch[i][idxColumn].toString();
                if (refused.contains(idx))
                    continue;
                // A row read at rev 5 and changed to rev 6 meanwhile matches nothing here and goes
                // again with the next upload. Refused rows are skipped above and keep toSend as
                // well.
                kvl::Exec(db,
                          QStringLiteral("UPDATE posto SET toSend = FALSE WHERE idx = :idx AND "
                                         "rev = :rev"),
                          {{QStringLiteral("idx"), idx}, {QStringLiteral("rev"), revs[at + i]}});
            }
            tx.commit();
        }
        QStringList deleted;
        {
            // Deletions follow the passings, and a request leaves postoDel after the station has
            // answered its batch; if the call throws, the batch stays for the next upload.
            QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT idx FROM postoDel ORDER BY idx"));
            while (q.next())
                deleted << q.value(0).toString();
        }
        for (qsizetype at = 0; at < deleted.size(); at += kvl::station::kMaxRows) {
            const QStringList batch = deleted.mid(at, kvl::station::kMaxRows);
            const Client::Written w = client_->deletePosto(batch);
            // A refusal is final (no such row, not a manual one): the request goes all the same.
            for (const auto& r : w.rejected)
                Report(404, QStringLiteral(" %1: %2").arg(r.idx, r.reason));
            kvl::Transaction tx(db);
            for (const QString& idx : batch)
                kvl::Exec(db, QStringLiteral("DELETE FROM postoDel WHERE idx = :idx"),
                          {{QStringLiteral("idx"), idx}});
            tx.commit();
        }
        return QString();
    } catch (const kvl::Error& e) {
        Report(404, QLatin1Char(' ') + e.message());
        ConnectServer(false);
        // RunStep reports the returned text once more under the step's own code, 410.
        return QStringLiteral("Copy giri\n") + e.message();
    }
}

} // namespace kvlposto
