/*
 * Lets Qt's SQL classes work on a remote engine by turning their driver and result calls into
 * request messages. A RemoteDriver opens the session and shares its RemoteClient with the results
 * it creates, each of which names its statement by a number from the driver. Statements go through
 * run(), which takes the first rows from the same reply; fetch() asks for further batches as the
 * caller moves on. The client's generation tells a result whether its statement belongs to the
 * present connection or must be prepared again.
 */
#include "Common/db/remote/RemoteDriver.h"

#include "Common/util/TextUtil.h"

#include <QDateTime>
#include <QSqlDriverCreator>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlResult>
#include <QUuid>

#include <deque>
#include <mutex>

namespace kvl {

using remote::Op;
using remote::WireWriter;

namespace {

// The value a local connection would store for a bound value, computed here because date-times are
// written as this PC's local time, not the server's. Null in any of its forms is null.
QVariant BindForm(const QVariant& v) {
    // Keeps the type of the null, so the other end still sees a null of the bound type.
    if (!v.isValid() || v.isNull())
        return QVariant(v.metaType());
    switch (v.typeId()) {
    case QMetaType::QString:
        // In Qt 6 a QVariant holding a null QString does not itself count as null, so the inner
        // value is asked; the byte array below is treated alike.
        return v.toString().isNull() ? QVariant(QMetaType::fromType<QString>()) : v;
    case QMetaType::QByteArray:
        return v.toByteArray().isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : v;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Milliseconds are always written, as in 2024-05-01T12:30:00.000, so texts of the same
        // form also sort by time. An invalid date-time becomes a null text.
        return dt.isValid() ? QVariant(dt.toString(Qt::ISODateWithMs))
                            : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        return t.isValid() ? QVariant(t.toString(QStringLiteral("hh:mm:ss.zzz")))
                           : QVariant(QMetaType::fromType<QString>());
    }
    case QMetaType::QDate: {
        return v.toDate().isNull() ? QVariant(QMetaType::fromType<QString>())
                                   : QVariant(v.toString());
    }
    case QMetaType::QUuid:
        return v.toUuid().isNull() ? QVariant(QMetaType::fromType<QString>())
                                   : QVariant(v.toString());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v;
    default:
        return QVariant(v.toString());
    }
}

// One statement and a window of its rows: rows_ holds the rows from index base_ onwards, and
// serverDone_ says that no more will follow. The client is shared, so a result that outlives its
// driver can still call it; on a closed client its posts are dropped.
class RemoteResult : public QSqlResult {
public:
    RemoteResult(const RemoteDriver* driver, std::shared_ptr<RemoteClient> client, quint32 id)
        : QSqlResult(driver), client_(std::move(client)), id_(id) {}

    ~RemoteResult() override {
        if (onServer())
            client_->post(WireWriter(Op::Free).u32(id_));
    }

protected:
    bool reset(const QString& sql) override {
        clearRows();
        preparedSql_.clear();
        WireWriter req(Op::ExecDirect);
        req.u32(id_).u8(quint8(numericalPrecisionPolicy())).u32(remote::kFirstBatchRows).text(sql);
        const bool ok = run(req);
        // The server keeps a directly executed statement only while rows of it are left to fetch
        // (it is freed with this result); executed again, it is prepared anew from its text.
        preparedSql_ = sql;
        // 0 when nothing is left to fetch. That covers statements without rows and refused ones
        // too, because run() then leaves serverDone_ as clearRows() set it.
        generation_ = serverDone_ ? 0 : client_->generation();
        return ok;
    }

    bool prepare(const QString& sql) override {
        clearRows();
        preparedSql_ = sql;
        return prepareOnServer();
    }

    bool exec() override {
        clearRows();
        // A statement from an earlier connection, or one run directly to its end, is prepared
        // again from preparedSql_, so a query object survives a reconnect.
        if (!onServer() && !prepareOnServer())
            return false;
        // Sent by position alone, so the order of boundValues() has to match the placeholders in
        // the text.
        QVariantList values;
        values.reserve(boundValues().size());
        for (const QVariant& v : boundValues())
            values.append(BindForm(v));
        WireWriter req(Op::ExecPrepared);
        req.u32(id_)
            .u8(quint8(numericalPrecisionPolicy()))
            .u32(remote::kFirstBatchRows)
            .values(values);
        return run(req);
    }

    QVariant data(int field) override {
        const QVariantList* row = current();
        return row && field >= 0 && field < row->size() ? row->at(field) : QVariant();
    }

    // A missing row or a column out of range counts as null, in line with data(), which returns an
    // invalid value for it.
    bool isNull(int field) override {
        const QVariantList* row = current();
        return !row || field < 0 || field >= row->size() || row->at(field).isNull();
    }

    bool fetch(int i) override {
        // Rows before base_ have been dropped and cannot be fetched again.
        if (!isActive() || !isSelect() || i < 0 || i < base_)
            return false;
        // One batch may not reach row i, so batches are loaded until it is in the window or the
        // rows run out. The position changes only on success.
        while (i >= base_ + int(rows_.size())) {
            if (serverDone_ || !fetchMore())
                return false;
        }
        // Forward-only results keep memory low by dropping the rows passed: with base_ 0, fetch(5)
        // removes rows 0 to 4 and sets base_ to 5, after which fetch(3) fails.
        if (isForwardOnly()) {
            while (base_ < i) {
                rows_.pop_front();
                ++base_;
            }
        }
        setAt(i);
        return true;
    }

    bool fetchFirst() override { return fetch(0); }

    bool fetchLast() override {
        if (!isActive() || !isSelect())
            return false;
        // The last row is known only once all have arrived, so this loads the whole rest into
        // memory, even for a forward-only result.
        while (!serverDone_) {
            if (!fetchMore())
                return false;
        }
        // With base_ 0 and 120 rows this is 119; an empty result gives -1 and so false.
        const int last = base_ + int(rows_.size()) - 1;
        return last >= 0 && fetch(last);
    }

    // Tells Qt that the size is unknown, since rows arrive in batches and the total is not sent
    // ahead.
    int size() override { return -1; }
    int numRowsAffected() override { return rowsAffected_; }
    QSqlRecord record() const override { return isSelect() ? record_ : QSqlRecord(); }
    QVariant lastInsertId() const override { return lastInsertId_; }

    // Ends the row set but not the statement: Finish is posted where the destructor posts Free,
    // and generation_ is kept. The message is needed only while rows are outstanding.
    void detachFromResultSet() override {
        if (!serverDone_ && onServer())
            client_->post(WireWriter(Op::Finish).u32(id_));
        serverDone_ = true;
        rows_.clear();
    }

private:
    // Compares numbers and does not ask whether the socket is alive. A statement prepared under
    // generation 3 stays valid here until a new open() makes it 4; on a broken connection the next
    // call reports the error.
    bool onServer() const { return generation_ != 0 && generation_ == client_->generation(); }

    // Qt's positions before the first and after the last row are negative, so they end up as null
    // here like a row outside the window.
    const QVariantList* current() const {
        const int i = at() - base_;
        return i >= 0 && i < int(rows_.size()) ? &rows_[size_t(i)] : nullptr;
    }

    // Run before each execution so that nothing of the previous one shows through if the new one
    // fails. serverDone_ starts as true, and only a reply with rows can clear it.
    void clearRows() {
        setAt(QSql::BeforeFirstRow);
        rows_.clear();
        base_ = 0;
        serverDone_ = true;
        rowsAffected_ = -1;
        lastInsertId_ = QVariant();
        record_ = QSqlRecord();
    }

    bool prepareOnServer() {
        // Cleared first, so a failed preparation leaves the result marked as unprepared and the
        // next exec() tries again.
        generation_ = 0;
        const auto reply = client_->call(WireWriter(Op::Prepare).u32(id_).text(preparedSql_));
        if (!reply.ok) {
            setLastError(reply.error);
            return false;
        }
        generation_ = client_->generation();
        return true;
    }

    bool run(const WireWriter& request) {
        auto reply = client_->call(request);
        if (!reply.ok) {
            setLastError(reply.error);
            setActive(false);
            return false;
        }
        try {
            remote::WireReader& in = *reply.body;
            const bool select = in.boolean();
            rowsAffected_ = in.i32();
            lastInsertId_ = in.value();
            // The record must be read before the rows, because readRows() takes the column count
            // from it.
            if (select) {
                record_ = in.record();
                readRows(in);
            }
            in.expectEnd();
            // Set only once the whole reply has parsed. The result becomes active last, and
            // fetch() refuses to work until then.
            setSelect(select);
        } catch (const remote::ProtocolError&) {
            client_->close();
            setLastError(QSqlError(QStringLiteral("The database server sent a malformed reply"),
                                   QString(), QSqlError::ConnectionError));
            setActive(false);
            return false;
        }
        setActive(true);
        return true;
    }

    // Appends a batch to the window. Rows carry no column count of their own: with 3 columns and n
    // = 2, six values follow and then the flag that says whether the rows are complete.
    void readRows(remote::WireReader& in) {
        const quint32 n = in.u32();
        const int columns = record_.count();
        for (quint32 r = 0; r < n; ++r) {
            QVariantList row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c)
                row.append(in.value());
            rows_.push_back(std::move(row));
        }
        serverDone_ = in.boolean();
    }

    bool fetchMore() {
        auto reply = client_->call(WireWriter(Op::Fetch).u32(id_).u32(remote::kFetchBatchRows));
        if (!reply.ok) {
            setLastError(reply.error);
            // Stops later fetches from asking again after a failure; rows already in the window
            // stay reachable.
            serverDone_ = true;
            return false;
        }
        try {
            readRows(*reply.body);
            reply.body->expectEnd();
        } catch (const remote::ProtocolError&) {
            client_->close();
            setLastError(QSqlError(QStringLiteral("The database server sent a malformed reply"),
                                   QString(), QSqlError::ConnectionError));
            serverDone_ = true;
            return false;
        }
        return true;
    }

    std::shared_ptr<RemoteClient> client_;
    const quint32 id_;
    quint64 generation_ = 0; // connection on which the server holds this statement
    QString preparedSql_;
    std::deque<QVariantList> rows_;
    int base_ = 0; // index of rows_.front()
    bool serverDone_ = true;
    int rowsAffected_ = -1;
    QVariant lastInsertId_;
    QSqlRecord record_;
};

// Finds a positive number in a list such as "KVL_CONNECT_TIMEOUT=8000; KVL_REPLY_TIMEOUT=x": the
// first name gives 8000, the second its default. Names match in either case, and the first usable
// entry wins, as unusable ones are passed over.
int OptionValue(const QString& options, const QString& name, int def) {
    for (const QString& part : options.split(u';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(u'=');
        if (eq > 0 && part.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int v = part.mid(eq + 1).trimmed().toInt(&ok);
            if (ok && v > 0)
                return v;
        }
    }
    return def;
}

} // namespace

void RegisterRemoteDriver() {
    static std::once_flag once;
    // Registering a name again makes Qt delete the earlier creator, so it is done once per
    // process, whichever thread comes first.
    std::call_once(once, [] {
        QSqlDatabase::registerSqlDriver(QString::fromLatin1(kRemoteDriverName),
                                        new QSqlDriverCreator<RemoteDriver>);
    });
}

QSqlDatabase OpenRemoteDatabase(const QString& connectionName, const QString& address,
                                const EngineLogin& login, const QString& database) {
    RegisterRemoteDriver();
    const ServerAddress where = SplitServerAddress(address.trimmed());
    QString error;
    {
        // The inner block ends the life of this handle before removeDatabase() runs, since Qt
        // expects no handle to a connection that is being removed. The error text is copied out
        // for the same reason.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QString::fromLatin1(kRemoteDriverName), connectionName);
        db.setHostName(where.hostOrIp());
        db.setPort(where.port > 0 ? where.port : kEngineServerPort);
        db.setDatabaseName(database);
        db.setUserName(login.user);
        db.setPassword(login.password);
        if (db.open())
            return db;
        error = db.lastError().text();
    }
    QSqlDatabase::removeDatabase(connectionName);
    throw Error(error);
}

RemoteDriver::RemoteDriver(QObject* parent)
    : QSqlDriver(parent), client_(std::make_shared<RemoteClient>()) {}

// Results may still hold the client, so it is closed here and does not wait for the last of them
// to go.
RemoteDriver::~RemoteDriver() {
    client_->close();
}

// Named placeholders are not claimed, so Qt rewrites them as positional ones before prepare() sees
// the text. The result size is not claimed either, which fits size() returning -1.
bool RemoteDriver::hasFeature(DriverFeature feature) const {
    switch (feature) {
    case Transactions:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case LowPrecisionNumbers:
    case FinishQuery:
        return true;
    default:
        return false;
    }
}

bool RemoteDriver::open(const QString& db, const QString& user, const QString& password,
                        const QString& host, int port, const QString& connectOptions) {
    if (isOpen())
        close();
    RemoteOptions o;
    o.host = host.isEmpty() ? QStringLiteral("127.0.0.1") : host;
    // Qt passes -1 when no port was set; that, 0 and numbers such as 70000 fall back to the
    // default port.
    o.port = port > 0 && port <= 65535 ? quint16(port) : kEngineServerPort;
    o.login = {user, password};
    o.database = db.isEmpty() ? QStringLiteral("Korvalin") : db;
    o.connectTimeoutMs =
        OptionValue(connectOptions, QStringLiteral("KVL_CONNECT_TIMEOUT"), o.connectTimeoutMs);
    o.replyTimeoutMs =
        OptionValue(connectOptions, QStringLiteral("KVL_REPLY_TIMEOUT"), o.replyTimeoutMs);
    try {
        client_->open(o);
    } catch (const Error& e) {
        setLastError(QSqlError(e.message(), QString(), QSqlError::ConnectionError));
        setOpenError(true);
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void RemoteDriver::close() {
    client_->close();
    setOpen(false);
    setOpenError(false);
}

QSqlResult* RemoteDriver::createResult() const {
    // A fresh number for each result keeps the statements of several open queries on one
    // connection apart.
    return new RemoteResult(this, client_, ++nextStatement_);
}

bool RemoteDriver::simpleCall(Op op) {
    const auto reply = client_->call(WireWriter(op));
    if (!reply.ok) {
        setLastError(reply.error);
        return false;
    }
    return true;
}

bool RemoteDriver::beginTransaction() {
    return simpleCall(Op::Begin);
}

bool RemoteDriver::commitTransaction() {
    return simpleCall(Op::Commit);
}

bool RemoteDriver::rollbackTransaction() {
    return simpleCall(Op::Rollback);
}

// A failed call looks like a database without tables, and record() and primaryIndex() likewise
// return empty objects: these methods are const and cannot set the driver's last error.
QStringList RemoteDriver::tables(QSql::TableType type) const {
    auto reply = client_->call(WireWriter(Op::Tables).u8(quint8(type)));
    try {
        return reply.ok ? reply.body->texts() : QStringList();
    } catch (const remote::ProtocolError&) {
        return {};
    }
}

QSqlRecord RemoteDriver::record(const QString& table) const {
    auto reply = client_->call(WireWriter(Op::Record).text(table));
    try {
        return reply.ok ? reply.body->record() : QSqlRecord();
    } catch (const remote::ProtocolError&) {
        return {};
    }
}

QSqlIndex RemoteDriver::primaryIndex(const QString& table) const {
    auto reply = client_->call(WireWriter(Op::PrimaryIndex).text(table));
    try {
        return reply.ok ? reply.body->index() : QSqlIndex();
    } catch (const remote::ProtocolError&) {
        return QSqlIndex();
    }
}

// Quoted as the local engine quotes names, so generated SQL reads the same on both.
QString RemoteDriver::escapeIdentifier(const QString& identifier, IdentifierType type) const {
    // A name already in quotes is left alone, so quoting twice does no harm. The size test keeps a
    // bare pair of quotes from passing as a quoted name.
    if (identifier.size() > 2 && identifier.startsWith(u'"') && identifier.endsWith(u'"'))
        return identifier;
    QString res = identifier;
    // Must come before the dots are handled, or the quotes added there would be doubled as well.
    res.replace(u'"', QStringLiteral("\"\""));
    // Only a table name is split at its dots: main.race becomes "main"."race", while as a field
    // name it stays one identifier, "main.race".
    if (type == TableName)
        res.replace(u'.', QStringLiteral("\".\""));
    return u'"' + res + u'"';
}

} // namespace kvl
