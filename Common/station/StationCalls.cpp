/*
 * Answers the requests of one post on the station link and works on the station's database for it.
 * handle() decodes a payload, insists on one accepted Hello before anything else, and passes the
 * request on to read a table or to write or delete rows of posto. Each answer is an Outcome: the
 * frames to send, whether to close the link, and whether rows were changed. The greeting is
 * remembered from call to call; a breach of the protocol closes the link, while a refused or
 * failed table call only gets an error reply.
 */
#include "Common/station/StationCalls.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace kvl::station {

namespace {

// With close left false the post hears why the call was refused and may go on with the next one.
StationCalls::Outcome fail(const QString& text, bool close = false) {
    StationCalls::Outcome o;
    o.frames << ErrorReply(text);
    o.close = close;
    return o;
}

// Does not double a quote inside the name, so pass only names matched against a fixed list or read
// from the engine, as the callers here do.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The column kind of a declared engine type.
Kind kindOfType(const QString& declared) {
    // Looks for parts of the declared name, integers first: BIGINT gives Integer, NUMERIC(10,2)
    // Real, VARCHAR(38) or no declared type Text.
    const QString t = declared.toUpper();
    if (t.contains(u"INT") || t.contains(u"BOOL"))
        return Kind::Integer;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") || t.contains(u"NUM"))
        return Kind::Real;
    return Kind::Text;
}

// These columns are declared Integer in PostoColumns; CheckPostoRow narrows them to 0 and 1.
bool isBoolColumn(const QString& c) {
    return c == u"invalid" || c == u"manu" || c == u"toSend" || c == u"batLow";
}

} // namespace

// identity is the name the post must give in its Hello, and sessionId goes back in the reply to
// it.
StationCalls::StationCalls(std::shared_ptr<Session> db, QString connectionName, QString identity,
                           quint32 sessionId)
    : db_(std::move(db)), connectionName_(std::move(connectionName)),
      identity_(std::move(identity)), sessionId_(sessionId) {}

// The tables a post may read, matched with their exact case. The name from the request goes into
// the SQL text, so pull() must check it here first. posto is not among them: a post writes to it
// but cannot pull it.
const QStringList& StationCalls::PullTables() {
    static const QStringList tables = {QStringLiteral("batt"), QStringLiteral("linkBatt"),
                                       QStringLiteral("nomi"), QStringLiteral("linkTransp"),
                                       QStringLiteral("imposta")};
    return tables;
}

// The columns of posto a post may send, with the kinds their values must have. upsert() refuses a
// call that names any other, so a new column has to be added here before a post can fill it.
const QList<Column>& StationCalls::PostoColumns() {
    static const QList<Column> columns = {
        {QStringLiteral("idx"), Kind::Text},         {QStringLiteral("prog"), Kind::Integer},
        {QStringLiteral("idBatt"), Kind::Text},      {QStringLiteral("idNome"), Kind::Integer},
        {QStringLiteral("transp"), Kind::Integer},   {QStringLiteral("tipo"), Kind::Integer},
        {QStringLiteral("settore"), Kind::Integer},  {QStringLiteral("giro"), Kind::Integer},
        {QStringLiteral("usRx"), Kind::Integer},     {QStringLiteral("corrT"), Kind::Integer},
        {QStringLiteral("orario"), Kind::Text},      {QStringLiteral("hits"), Kind::Integer},
        {QStringLiteral("strength"), Kind::Integer}, {QStringLiteral("volt"), Kind::Real},
        {QStringLiteral("temp"), Kind::Integer},     {QStringLiteral("invalid"), Kind::Integer},
        {QStringLiteral("manu"), Kind::Integer},     {QStringLiteral("toSend"), Kind::Integer},
        {QStringLiteral("nota"), Kind::Text},        {QStringLiteral("batLow"), Kind::Integer},
    };
    return columns;
}

const QStringList& StationCalls::PostoColumnNames() {
    static const QStringList names = [] {
        QStringList out;
        for (const Column& c : PostoColumns())
            out << c.name;
        return out;
    }();
    return names;
}

// The variant must hold a string, not merely something that converts to one. The form is 38
// characters: 32 digits, 4 hyphens and 2 braces. Lower-case letters are refused.
bool StationCalls::IsIdx(const QVariant& v) {
    static const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return v.typeId() == QMetaType::QString && guid.match(v.toString()).hasMatch();
}

// Gives the first reason to refuse the row, or an empty string. The row must have a value for each
// column, and the names must have been checked before: one that PostoColumns lacks would pass here
// as Text.
QString StationCalls::CheckPostoRow(const QStringList& columns, const Row& row) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& c = columns[i];
        const QVariant& v = row[i];
        if (c == u"idx") {
            if (!IsIdx(v))
                return QStringLiteral("idx is not a braced upper-case GUID");
            continue;
        }
        // Null is accepted in any column but idx, which was dealt with above.
        const Kind kind = KindOf(v);
        if (kind == Kind::Null)
            continue;
        Kind want = Kind::Text;
        for (const Column& pc : PostoColumns())
            if (pc.name == c)
                want = pc.kind;
        // An integer fits a Real column, so volt may come as 12 or 12.5, but giro as 12.5 is
        // refused.
        const bool fits = kind == want || (want == Kind::Real && kind == Kind::Integer);
        if (!fits)
            return QStringLiteral("%1 is not of its kind").arg(c);
        if (isBoolColumn(c) && v.toLongLong() != 0 && v.toLongLong() != 1)
            return QStringLiteral("%1 is not 0 or 1").arg(c);
        if (c == u"nota" && v.toString().size() > kMaxNota)
            return QStringLiteral("nota is longer than %1 characters").arg(kMaxNota);
        // 38 is also the length of the braced form IsIdx accepts, but the form itself is not
        // checked here.
        if (c == u"idBatt" && v.toString().size() > 38)
            return QStringLiteral("idBatt is longer than 38 characters");
        if (c == u"orario" && !QDateTime::fromString(v.toString(), Qt::ISODateWithMs).isValid())
            return QStringLiteral("orario is not a date and time");
    }
    return {};
}

QSqlDatabase StationCalls::database() {
    return db_->database(connectionName_);
}

StationCalls::Outcome StationCalls::handle(const QByteArray& payload) {
    Request r;
    try {
        r = DecodeRequest(payload);
    } catch (const Error& e) {
        // A payload that cannot be decoded closes the link, unlike an Error thrown later by a
        // call.
        return fail(e.message(), true);
    }
    // Hello goes ahead of the greeting check, which would otherwise refuse the very first call;
    // hello() itself refuses a second one.
    if (r.call == Call::Hello)
        return hello(r);
    if (!greeted_)
        return fail(QStringLiteral("Hello first"), true);
    try {
        switch (r.call) {
        case Call::PullTable:
            return pull(r);
        case Call::UpsertPosto:
            return upsert(r);
        case Call::DeletePosto:
            return remove(r);
        default:
            return fail(QStringLiteral("Not a call of the station link"), true);
        }
    } catch (const Error& e) {
        // A call that throws, as on a database error, costs the post only that call: the link
        // stays open.
        return fail(e.message());
    }
}

StationCalls::Outcome StationCalls::hello(const Request& r) {
    if (greeted_)
        return fail(QStringLiteral("Hello twice"), true);
    if (r.version != kVersion)
        return fail(QStringLiteral("The station speaks version %1 of the link, the post %2")
                        .arg(kVersion)
                        .arg(r.version),
                    true);
    if (r.postName != identity_)
        return fail(QStringLiteral("The post's name is not the name of its key"), true);
    // Set only after the checks have passed, so a refused Hello opens the way to no other call.
    greeted_ = true;
    Outcome o;
    o.frames << HelloReply(sessionId_);
    return o;
}

StationCalls::Outcome StationCalls::pull(const Request& r) {
    if (!PullTables().contains(r.table))
        return fail(QStringLiteral("Table %1 is not served by the station link").arg(r.table));
    QSqlDatabase db = database();
    // The table's columns as the engine declares them; blobs never travel.
    QList<Column> served;
    {
        // In the rows of table_info, value 1 is the column's name and value 2 its declared type.
        QSqlQuery info(db);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(r.table))))
            throw DbError::fromSql(info.lastError());
        while (info.next()) {
            const QString type = info.value(2).toString();
            if (!type.toUpper().contains(u"BLOB"))
                served << Column{info.value(1).toString(), kindOfType(type)};
        }
    }
    QList<Column> columns;
    // No columns in the request means all the served ones, in the table's order.
    if (r.columns.isEmpty()) {
        columns = served;
    } else {
        for (const QString& name : r.columns) {
            // Case is ignored in the match, but the engine's spelling goes into the SQL and the
            // reply. The order of the request is kept, and a name given twice is sent twice.
            const auto it = std::find_if(served.begin(), served.end(), [&](const Column& c) {
                return c.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == served.end())
                return fail(QStringLiteral("Column %1 of table %2 is not served by the station "
                                           "link")
                                .arg(name, r.table));
            columns << *it;
        }
    }
    QStringList names;
    for (const Column& c : columns)
        names << quoted(c.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), quoted(r.table));
    // Transponders of no competitor stay at the station.
    if (r.table == u"linkTransp")
        sql += QStringLiteral(" WHERE idNome > 0");
    QSqlQuery q(db);
    // The rows are read once from first to last, so Qt need not cache the result.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError::fromSql(q.lastError());
    Outcome o;
    // The columns go out ahead of the rows, whose values follow the same order.
    o.frames << ColumnsReply(columns);
    QList<Row> batch;
    while (q.next()) {
        Row row;
        row.reserve(columns.size());
        for (qsizetype i = 0; i < columns.size(); ++i)
            row << ToWire(q.value(int(i)));
        batch << row;
        if (batch.size() == kBatchRows) {
            o.frames << RowsReply(batch, false);
            batch.clear();
        }
    }
    // The last frame is sent even when it is empty, as it carries the end mark: exactly kBatchRows
    // rows give one full frame and then an empty one, and an empty table gives just the empty one.
    o.frames << RowsReply(batch, true);
    return o;
}

StationCalls::Outcome StationCalls::upsert(const Request& r) {
    if (r.rows.size() > kMaxRows)
        return fail(QStringLiteral("At most %1 rows per call").arg(kMaxRows));
    QSet<QString> seen;
    // An unknown or repeated column refuses the whole call, whereas a bad value further down
    // rejects only its row.
    for (const QString& c : r.columns) {
        const bool known = std::any_of(PostoColumns().begin(), PostoColumns().end(),
                                       [&](const Column& pc) { return pc.name == c; });
        if (!known)
            return fail(QStringLiteral("Column %1 of table posto is not served by the station "
                                       "link")
                            .arg(c));
        if (seen.contains(c))
            return fail(QStringLiteral("Column %1 given twice").arg(c));
        seen.insert(c);
    }
    // idx is the key the ON CONFLICT clause works on: it decides between a new row and an update.
    if (!seen.contains(QStringLiteral("idx")))
        return fail(QStringLiteral("The rows of posto need their idx"));

    // Every row written is marked for the management program, whatever the post sent.
    QStringList columns = r.columns;
    // Taken out here because the column is added below with a fixed 1; left in, it would be named
    // twice in the INSERT.
    columns.removeAll(QStringLiteral("toSend"));
    // For idx and giro this gives the names "idx","giro","toSend", the values ?,?,1 and the
    // updates "giro" = excluded."giro","toSend" = 1. Columns the post leaves out keep their values
    // in a row that exists. With idx alone the update list still has toSend, so the SQL stays
    // valid.
    QStringList names, params, updates;
    for (const QString& c : columns) {
        names << quoted(c);
        params << QStringLiteral("?");
        if (c != u"idx")
            updates << QStringLiteral("%1 = excluded.%1").arg(quoted(c));
    }
    names << quoted(QStringLiteral("toSend"));
    params << QStringLiteral("1");
    updates << QStringLiteral("\"toSend\" = 1");
    const QString sql =
        QStringLiteral("INSERT INTO posto (%1) VALUES (%2) ON CONFLICT (idx) DO UPDATE SET %3")
            .arg(names.join(u','), params.join(u','), updates.join(u','));

    QList<Rejected> rejected;
    QList<qsizetype> good;
    for (qsizetype i = 0; i < r.rows.size(); ++i) {
        // Checked against the columns as sent, so a bad toSend rejects the row although its value
        // is never written.
        const QString why = CheckPostoRow(r.columns, r.rows[i]);
        if (why.isEmpty()) {
            good << i;
        } else {
            // The idx is sent back as given if it is text, even in a wrong form, and as an empty
            // string otherwise.
            const QVariant& idx = r.rows[i][r.columns.indexOf(QStringLiteral("idx"))];
            rejected << Rejected{KindOf(idx) == Kind::Text ? idx.toString() : QString(), why};
        }
    }
    // The good rows share one transaction, and none is opened when all were rejected. A row that
    // fails in the engine throws before the commit, and the post gets an error in place of the
    // counts.
    if (!good.isEmpty()) {
        QSqlDatabase db = database();
        kvl::Transaction t(db);
        QSqlQuery q(db);
        if (!q.prepare(sql))
            throw DbError::fromSql(q.lastError());
        for (const qsizetype i : good) {
            // Counts only the bound values: with idx, toSend, giro the values of idx and giro go
            // to places 0 and 1.
            int p = 0;
            for (qsizetype c = 0; c < r.columns.size(); ++c)
                if (r.columns[c] != u"toSend")
                    q.bindValue(p++, r.rows[i][c]);
            if (!q.exec())
                throw DbError::fromSql(q.lastError());
        }
        t.commit();
    }
    Outcome o;
    // Counts rows accepted, not rows of the table: the same idx twice in a call updates the row
    // again and counts as two.
    o.frames << WriteReply(int(good.size()), rejected);
    o.applied = !good.isEmpty();
    return o;
}

StationCalls::Outcome StationCalls::remove(const Request& r) {
    if (r.idx.size() > kMaxRows)
        return fail(QStringLiteral("At most %1 rows per call").arg(kMaxRows));
    QSqlDatabase db = database();
    QList<Rejected> rejected;
    int deleted = 0;
    // The lookups and deletions run in one transaction, so an idx given twice is deleted once and
    // then rejected as not found.
    kvl::Transaction t(db);
    QSqlQuery find(db), del(db);
    if (!find.prepare(QStringLiteral("SELECT manu FROM posto WHERE idx = ?")) ||
        !del.prepare(QStringLiteral("DELETE FROM posto WHERE idx = ?")))
        throw DbError::fromSql(find.lastError().isValid() ? find.lastError() : del.lastError());
    for (const QString& idx : r.idx) {
        if (!IsIdx(idx)) {
            rejected << Rejected{idx, QStringLiteral("idx is not a braced upper-case GUID")};
            continue;
        }
        find.bindValue(0, idx);
        if (!find.exec())
            throw DbError::fromSql(find.lastError());
        const bool found = find.next();
        // A null manu reads as false, so such a passing is kept.
        const bool manual = found && find.value(0).toBool();
        // Ends the SELECT before the DELETE and the next lookup; its value has to be read before
        // this.
        find.finish();
        if (!found) {
            rejected << Rejected{idx, QStringLiteral("no such passing")};
            continue;
        }
        // Passings of a decoder are deleted at the station only.
        if (!manual) {
            rejected << Rejected{idx, QStringLiteral("not a manual passing")};
            continue;
        }
        del.bindValue(0, idx);
        if (!del.exec())
            throw DbError::fromSql(del.lastError());
        ++deleted;
    }
    t.commit();
    Outcome o;
    o.frames << WriteReply(deleted, rejected);
    // Rejected rows alone leave applied false, as nothing in the table has changed.
    o.applied = deleted > 0;
    return o;
}

} // namespace kvl::station
