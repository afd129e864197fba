/*
 * Feeds the race state to the clients of the timing link and hands their requests to the console
 * window as race commands. Engine notices, the timer and direct calls end in a Send method, which
 * formats the current state into lines, and send() wraps those under a message name and gives them
 * to the server for broadcasting. Only a reference to the race records is held, so a message shows
 * the state at the moment of the call, and the records must outlive this object. The competitor
 * messages are the exception: they read the database instead.
 */
#include "TDataNet.h"

#include "RaceCommand.h"
#include "RaceDataMessages.h"
#include "RaceDataValues.h"

#include "Common/link/LinkProtocol.h"
#include "Common/util/TickCount.h"
#include "Common/util/TimeConv.h"
#include "Common/util/WindowMessage.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <exception>
#include <vector>

namespace kvltime {

namespace {

// Takes the configuration by value, adds to that copy and returns it, so the caller's settings for
// address and port stay as given. Each entry in `commands` ties a client's message name to the
// race command the window receives for it.
kvl::LinkServerConfig WithRaceCommands(kvl::LinkServerConfig c) {
    c.messageCode = WM_RACE_COMMAND;
    c.connectedParam = rcClientConnected;
    c.disconnectedParam = rcClientDisconnected;
    c.commands.insert(QStringLiteral("L2DB_AGG"), rcLoop2Updates);
    c.commands.insert(QStringLiteral("EVENT_STATUS"), rcEventStatus);
    c.commands.insert(QStringLiteral("NEW_NAME"), rcForwardCompetitor);
    c.commands.insert(QStringLiteral("CMD_FLAG"), rcDisplayCommand);
    // The second-loop station: told before its login reply, sent the database after it.
    c.kindNotices.append(
        {QStringLiteral("LOOP2"), rcLoop2Connected, rcSendDbToLoop2, rcLoop2Disconnected});
    return c;
}

} // namespace

TDataNet::TDataNet(RaceRecords& records, const QSqlDatabase& db, kvl::LinkServerConfig config,
                   QObject* parent)
    : QObject(parent), r_(records), db_(db),
      server_(std::make_unique<kvl::LinkServer>(WithRaceCommands(std::move(config)))) {
    // Single shot: Timer1Timer starts it again when its work is done, so a slow round delays the
    // next one instead of letting timeouts pile up.
    timer1_.setSingleShot(true);
    timer1_.setInterval(kRaceDataIntervalMs);
    connect(&timer1_, &QTimer::timeout, this, &TDataNet::Timer1Timer);
    timer1_.start();
}

// The order matters: the timer must not fire during the shutdown, and the port is cleared before
// the stop so that disconnects caused by stopping have no window to report to.
TDataNet::~TDataNet() {
    timer1_.stop();
    server_->setNotifyPort(nullptr);
    server_->stop();
}

void TDataNet::SetServerActive(bool active) {
    server_->setActive(active);
}
bool TDataNet::serverActive() const {
    return server_->isActive();
}
quint16 TDataNet::serverPort() const {
    return server_->serverPort();
}

// The port is used by two senders, the timer here and the server, so both are switched together.
// It isn't owned: pass null before the port is destroyed, or the next tick uses a dangling
// pointer.
void TDataNet::SetNotifyWindow(kvl::MessagePort* port) {
    notify_ = port;
    server_->setNotifyPort(port);
}

void TDataNet::SetLogWriter(kvl::LinkServer::LogWriter writer) {
    server_->setLogWriter(std::move(writer));
}

int TDataNet::ClientCount() const {
    return server_->clientCount();
}

void TDataNet::Broadcast(const QStringList& lines) {
    server_->broadcast(lines);
}

void TDataNet::send(const QString& name, const QStringList& body) {
    Broadcast(kvl::LinkMessageLines(name, body));
}

// The warm-up tick goes first and the race data after it; without a window the data still goes
// out.
void TDataNet::Timer1Timer() {
    if (notify_)
        kvl::sendMessage(notify_, {WM_RACE_COMMAND, rcWarmupTick, 0, {}});
    SendRaceData();
    timer1_.start();
}

void TDataNet::SendStateChange(int state) {
    send(kStateChange, StateChangeBody(r_.gara.idBatt, state));
}

// Sends the whole field, not just the entry that moved, so a client that missed a message is up to
// date after the next one. Nothing is sent unless a race is loaded and is running, waiting or
// finished. With slot 7 and time 0.0007, only the record of slot 7 gets that tf, and its ch
// follows markChanged; the others get 0.0 and false.
void TDataNet::SendNewLaps(int slot, bool markChanged, double time) {
    const type_gara& g = r_.gara;
    if (g.idBatt.isEmpty() || !(g.inCorso || g.inAttesa || g.fineGara))
        return;
    try {
        std::vector<DriverValues> drivers;
        // Unused slots are left out, but `drv` keeps the slot index, so positions in the list and
        // slot numbers can differ.
        for (int i = 0; i < kMaxEntries; ++i)
            if (g.entries[i].used())
                drivers.push_back(DriverOf(g, i, markChanged && i == slot, i == slot ? time : 0.0));
        send(kNewLapsJs,
             {NewLapsJson(drivers, RaceHeaderOf(g, kvl::TickCount(), elapsedFromFirstStart_))});
    } catch (const std::exception&) {
        // Not sent; the next change of the standings sends the whole field again.
    }
}

void TDataNet::SendRaceEnd() {
    send(kRaceEnd, {});
}

// Unlike SendNewLaps this has no check for a loaded race, so clients hear from the timer between
// races too.
void TDataNet::SendRaceData() {
    try {
        send(kRaceDataJs,
             {RaceDataJson(RaceHeaderOf(r_.gara, kvl::TickCount(), elapsedFromFirstStart_),
                           RaceStatusOf(r_))});
    } catch (const std::exception&) {
        // Not sent; the timer sends it again in a second.
    }
}

void TDataNet::SendOutputs(uint32_t mask) {
    send(kOutputs, {OutputsLine(mask)});
}

// One line per used entry; with no entries the message still goes out, with an empty body.
void TDataNet::SendPitState() {
    QStringList body;
    for (const type_pilota& e : r_.gara.entries)
        if (e.used())
            body << PitStateLine(e.idNome, e.pitTime, e.pitInUs, e.pitOutUs, e.pitStops);
    send(kPitState, body);
}

void TDataNet::SendDriverTimes() {
    QStringList body;
    for (const type_pilota& e : r_.gara.entries)
        if (e.used())
            body << DriverTimesLine(e.idNome, e.stintTime, e.driverTime, e.stint, e.totStint);
    send(kDriverTimes, body);
}

void TDataNet::SendDriverChange(int teamId, int memberId, const QString& memberName) {
    send(kDriverChange, {DriverChangeLine(r_.gara.idBatt, teamId, memberId, memberName)});
}

void TDataNet::SendEventStatusOk(const QString& raceId) {
    send(kEventStatusOk, {EventStatusOkLine(raceId)});
}

void TDataNet::SendDuration() {
    send(kDuration, {DurationLine(r_.gara.gDurata, r_.gara.tDurata)});
}

void TDataNet::SendMinimum(bool recalculated) {
    send(kMinimum, {MinimumLine(r_.gara.tMinimo, recalculated)});
}

void TDataNet::SendDbReady() {
    send(kDbReady, {});
}

void TDataNet::SendLoop2Load(const QString& raceId) {
    send(kLoop2Load, {Loop2LoadLine(raceId)});
}

void TDataNet::SendLoop2Start() {
    send(kLoop2Start, {});
}

void TDataNet::SendLoop2Warmup() {
    send(kLoop2Warmup, {Loop2WarmupLine(r_.gara.tWup)});
}

void TDataNet::SendLoop2ManualPassing(int transponder) {
    send(kLoop2Manual, {Loop2ManualLine(transponder)});
}

// For {5, 3, 5} the look-up gets the array [5,3]; if only 3 is in nomi, a single message for 3 is
// sent. A failed query sends nothing.
void TDataNet::SendLoop2NewNames(const QList<int>& competitorIds) {
    QList<int> ids;
    // The set only answers whether an id was seen; the list beside it keeps the order of the
    // request, which a QSet would lose.
    QSet<int> seen;
    QJsonArray named;
    for (int id : competitorIds)
        if (!seen.contains(id)) {
            seen.insert(id);
            ids.append(id);
            named.append(id);
        }
    if (ids.isEmpty())
        return;
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral(
            "SELECT idx FROM nomi WHERE idx IN (SELECT value FROM json_each(:ids))")))
        return;
    // All ids travel as one JSON text in one parameter, so the statement stays the same for any
    // number of them and doesn't run into SQLite's limit on bound variables.
    q.bindValue(QStringLiteral(":ids"),
                QString::fromUtf8(QJsonDocument(named).toJson(QJsonDocument::Compact)));
    if (!q.exec())
        return;
    QSet<int> existing;
    while (q.next())
        existing.insert(q.value(0).toInt());
    for (int id : std::as_const(ids))
        if (existing.contains(id))
            SendLoop2NewName(id);
}

void TDataNet::SendLoop2NewName(int competitorId) {
    // Q_nome: the competitor with one row per transponder, main transponder first.
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT nomi.*, linkTransp.transp AS linkTransp_transp FROM nomi "
                                  "LEFT OUTER JOIN linkTransp ON nomi.idx = linkTransp.idNome "
                                  "WHERE nomi.idx = :idNome ORDER BY linkTransp.prog")))
        return;
    q.bindValue(QStringLiteral(":idNome"), competitorId);
    // No row means there is no such competitor. The outer join gives one row even without
    // transponders, so those competitors still pass.
    if (!q.exec() || !q.next())
        return;
    CompetitorValues c;
    const QSqlRecord rec = q.record();
    c.id = q.value(QStringLiteral("idx")).toInt();
    // A column absent from the table still adds an empty string: texts are matched to names by
    // position, and skipping one would shift all that follow.
    for (const QString& column : NewNameTextColumns())
        c.texts << (rec.indexOf(column) >= 0 ? q.value(column).toString() : QString());
    const QDate born = kvl::FromStoredDate(q.value(QStringLiteral("natoil")).toString());
    if (born.isValid())
        c.natoil = int32_t(kvl::DateTimeToDays(QDateTime(born, QTime(0, 0))));
    c.display = q.value(QStringLiteral("display")).toInt();
    c.numGara = q.value(QStringLiteral("numGara")).toString();
    c.flTeam = q.value(QStringLiteral("flTeam")).toBool();
    c.flNoTempi = q.value(QStringLiteral("flNoTempi")).toBool();
    c.verificato = q.value(QStringLiteral("verificato")).toBool();
    // The query already stands on its first row, hence do-while; a plain while (q.next()) would
    // lose the main transponder. The competitor's own fields must be read before this loop, which
    // moves past the last row. The transponder is null when the join found none.
    do {
        const QVariant t = q.value(QStringLiteral("linkTransp_transp"));
        if (!t.isNull())
            c.transponders << t.toInt();
    } while (q.next());
    send(kLoop2NewName, {NewNameJson(c)});
}

// The four observer methods from here on only pass the engine's notices to the matching Send
// method, so they run in the engine's own call and read the state as it is then.
void TDataNet::RaceStarted() {
    SendStateChange(scRaceStarted);
}

void TDataNet::NewLaps(int slot, bool changed, double lapTime) {
    SendNewLaps(slot, changed, lapTime);
}

void TDataNet::PitStateChanged() {
    SendPitState();
}

void TDataNet::DriverChanged(int teamId, int driverId, const QString& name) {
    SendDriverChange(teamId, driverId, name);
}

} // namespace kvltime
