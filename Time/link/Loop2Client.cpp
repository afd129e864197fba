#include "Loop2Client.h"

#include "Common/util/WindowMessage.h"

#include <array>
#include <utility>

namespace kvltime {

namespace {

const QString kLoop2Updates = QStringLiteral("L2DB_AGG");

} // namespace

std::optional<RaceCommand> Loop2Command(const QString& messageName) {
    // In the order the messages are compared; the reader drops a message whose closing line is
    // not its own.
    static const std::array<std::pair<const char*, RaceCommand>, 10> table{{
        {"DB_PRONTO", rcDbReceived},
        {"L2_LOAD", rcLoadRace},
        {"L2_START", rcStartRace},
        {"L2_WARMUP", rcWarmup},
        {"FINE_GARA", rcEndRace},
        {"L2_MANUL", rcManualPassing},
        {"L2_NEW_NAME", rcNewCompetitor},
        {"CH_DURA", rcChangeDuration},
        {"CH_MINIMO", rcChangeMinimum},
        {"CAMBIO_PILOTA", rcTeamDriverChange},
    }};
    for (const auto& [name, command] : table)
        if (messageName == QLatin1String(name))
            return command;
    return std::nullopt;
}

Loop2Client::Loop2Client(quint16 port)
    : port_(port), link_(kvl::LinkClientOptions{.kind = QStringLiteral("LOOP2"),
                                                .loginFormat = kvl::LoginFormat::LfJoined}) {
    kvl::LinkClient::Handlers h;
    h.loginReply = [this](const kvl::LoginReply& reply) {
        if (reply.found && reply.code == kvl::LinkLoginOk) {
            deliver(rcLinkUp, nullptr);
            return;
        }
        // The main station sends a refused client nothing: the status stays as it was.
        if (log_)
            log_(QStringLiteral("Loop-2 login refused by %1: RO %2 %3")
                     .arg(host_)
                     .arg(reply.code)
                     .arg(reply.text));
    };
    h.message = [this](const kvl::LinkMessage& m) {
        const auto command = Loop2Command(m.name);
        if (!command)
            return;
        // These three are signals; the others hand their body lines over.
        const bool signal =
            *command == rcDbReceived || *command == rcStartRace || *command == rcEndRace;
        deliver(*command, signal ? nullptr : &m.body);
    };
    link_.setHandlers(h);
}

Loop2Client::~Loop2Client() {
    StopLoop2Link();
}

void Loop2Client::deliver(int code, const QStringList* body) {
    kvl::MessagePort* window = window_;
    if (!window)
        return;
    // Waits until the console has carried the command out; stopping the link cancels the wait.
    kvl::sendMessage(window, {WM_RACE_COMMAND, quintptr(code), reinterpret_cast<qintptr>(body), {}},
                     link_.cancelFlag());
}

void Loop2Client::StartLoop2Link(const QString& address, kvl::MessagePort* window) {
    link_.stop();
    window_ = window;
    host_ = address.trimmed();
    if (!host_.isEmpty())
        link_.start(host_, port_);
}

void Loop2Client::StopLoop2Link() {
    link_.stop();
}

bool Loop2Client::SendLoop2Updates() {
    QMutexLocker lock(&pendingMutex_);
    // The link sends nothing but this block: one still queued is the pending one.
    if (link_.queuedCount() > 0)
        return link_.isActive();
    return link_.queueMessage(kvl::LinkMessageLines(kLoop2Updates));
}

} // namespace kvltime
