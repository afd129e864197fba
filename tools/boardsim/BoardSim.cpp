/*
 * Simulates the board on one of two transports, picked in Listen by options_.framed: a QTcpServer
 * with a login and framed messages, or libmodbus sockets watched by QSocketNotifier. Both work on
 * the same inputs_ and outputs_ arrays, and requests pass through NoteRequest and output changes
 * through NoteOutputs, which report by Say to onLine. Everything runs in event loop callbacks on
 * one thread, so the state needs no lock. Client records are removed from inside their own
 * signals, which is why notifiers and sockets are deleted later rather than at once.
 */
#include "BoardSim.h"

#include "Decoders/BoardFrameReader.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <modbus/modbus.h>

#include <cerrno>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvl::boardsim {

using kvl::decoders::BoardFrameReader;

namespace {
// Applies only while no line end has arrived: a client that sends more than this without CR LF is
// dropped, which bounds loginLine.
constexpr qsizetype kMaxLoginLine = 256;
}

QString HexLine(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// Holds the state of both transports, of which Listen fills only one. The other half stays null or
// empty, and the destructor checks for that.
struct BoardSim::Impl {
    // Modbus TCP
    modbus_t* ctx = nullptr;
    modbus_mapping_t* mapping = nullptr;
    int serverFd = -1;
    std::unique_ptr<QSocketNotifier> serverNotifier;
    struct ModbusClient {
        int fd;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    std::vector<ModbusClient> modbusClients;

    // framed
    std::unique_ptr<QTcpServer> server;
    struct FramedClient {
        QPointer<QTcpSocket> socket;
        QByteArray loginLine;
        bool loggedIn = false;
        // One reader per client, because a frame can be split over several reads and the pieces of
        // two clients must not mix.
        BoardFrameReader reader{0x55, 0xAA};
    };
    // The socket handlers keep raw FramedClient pointers, so each record has its own allocation
    // and does not move when the vector grows.
    std::vector<std::unique_ptr<FramedClient>> framedClients;

    // Stops the notifier before the descriptor is closed, since the system may give the same
    // number to the next connection. An unknown fd changes nothing.
    void CloseModbusClient(int fd) {
        for (auto it = modbusClients.begin(); it != modbusClients.end(); ++it)
            if (it->fd == fd) {
                // Called from the notifier's own signal: it goes once the signal returned.
                it->notifier->setEnabled(false);
                it->notifier.release()->deleteLater();
                modbusClients.erase(it);
                ::close(fd);
                return;
            }
    }
};

BoardSim::BoardSim(Options options) : options_(std::move(options)), impl_(new Impl) {}

BoardSim::~BoardSim() {
    DropClients();
    if (impl_->ctx) {
        impl_->serverNotifier.reset();
        if (impl_->serverFd >= 0)
            ::close(impl_->serverFd);
        // The context may still hold the descriptor of the last client served, which DropClients
        // has already closed.
        modbus_set_socket(impl_->ctx, -1);
        modbus_free(impl_->ctx);
    }
    if (impl_->mapping)
        modbus_mapping_free(impl_->mapping);
}

// On failure the reason is written through `error` without a check, so the pointer must not be
// null. What a failed Modbus start has already allocated stays in impl_ and is freed by the
// destructor.
bool BoardSim::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (options_.framed) {
        impl_->server = std::make_unique<QTcpServer>();
        if (!impl_->server->listen(address, port)) {
            *error = impl_->server->errorString();
            return false;
        }
        port_ = impl_->server->serverPort();
        QObject::connect(impl_->server.get(), &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting clients, so the queue is
            // emptied.
            while (QTcpSocket* s = impl_->server->nextPendingConnection()) {
                ++connections_;
                auto client = std::make_unique<Impl::FramedClient>();
                client->socket = s;
                Impl::FramedClient* c = client.get();
                impl_->framedClients.push_back(std::move(client));
                Say(QStringLiteral("client connected"));
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, c] {
                    QByteArray data = c->socket->readAll();
                    if (!c->loggedIn) {
                        c->loginLine += data;
                        const qsizetype end = c->loginLine.indexOf("\r\n");
                        if (end < 0) {
                            if (c->loginLine.size() > kMaxLoginLine)
                                c->socket->abort();
                            return;
                        }
                        if (QString::fromUtf8(c->loginLine.left(end)) != options_.password) {
                            Say(QStringLiteral("login refused"));
                            // abort() emits disconnected, and that handler erases the record `c`
                            // points to. The return has to follow at once, with no further use of
                            // c.
                            c->socket->abort();
                            return;
                        }
                        c->loggedIn = true;
                        ++logins_;
                        Say(QStringLiteral("login ok"));
                        // Bytes behind the login may already belong to a frame. For "abc\r\n"
                        // followed by a frame, end is 3 and mid(5) starts at the frame's first
                        // byte, which goes to the reader below.
                        data = c->loginLine.mid(end + 2);
                        c->loginLine.clear();
                        // Input 1 is bit 0, so inputs 1 and 3 give 0x05. A new client gets the
                        // present state straight after its login, without waiting for a change.
                        uint8_t bits = 0;
                        for (int k = 0; k < 8; ++k)
                            bits = static_cast<uint8_t>(bits | (inputs_[k] ? 1 << k : 0));
                        c->socket->write(kvl::decoders::BoardInputFrame(bits));
                    }
                    for (const QByteArray& f : c->reader.Feed(data)) {
                        // Recorded before the checks, so frames with a bad sum or another type
                        // also appear in Requests().
                        NoteRequest(f);
                        if (kvl::decoders::BoardFrameSum(f) != static_cast<uint8_t>(f.back())) {
                            Say(QStringLiteral("bad sum"));
                            continue;
                        }
                        // Six bytes precede the data and the sum follows it, so 7 is the shortest
                        // length that can be taken apart. Only type 0x0B sets outputs.
                        if (f.size() < 7 || static_cast<uint8_t>(f.at(5)) != 0x0B)
                            continue;
                        const auto before = outputs_;
                        const QByteArray data = f.mid(6, f.size() - 7);
                        // Eight outputs per byte, lowest bit first: output 10 has i = 9 and is bit
                        // 1 of the second data byte. A frame with one data byte sets outputs 1-8
                        // and leaves 9-16 as they were.
                        for (int i = 0; i < 16 && i / 8 < data.size(); ++i)
                            outputs_[i] = (static_cast<uint8_t>(data.at(i / 8)) >> (i % 8)) & 1;
                        NoteOutputs(before);
                    }
                });
                QObject::connect(s, &QTcpSocket::disconnected, this, [this, c] {
                    Say(QStringLiteral("client gone"));
                    auto& list = impl_->framedClients;
                    for (auto it = list.begin(); it != list.end(); ++it)
                        if (it->get() == c) {
                            // The socket is still emitting this signal, so it is deleted later.
                            // The erase invalidates the iterator, hence the break.
                            c->socket->deleteLater();
                            list.erase(it);
                            break;
                        }
                });
            }
        });
        return true;
    }

    const QByteArray ip = (address == QHostAddress::Any || address == QHostAddress::AnyIPv4)
                              ? QByteArray("0.0.0.0")
                              : address.toString().toLatin1();
    impl_->ctx = modbus_new_tcp(ip.constData(), port);
    // 16 coils for the outputs, 8 discrete inputs and no registers. libmodbus answers a request
    // outside these ranges with an exception by itself.
    impl_->mapping = modbus_mapping_new(16, 8, 0, 0);
    if (!impl_->ctx || !impl_->mapping) {
        *error = QString::fromLocal8Bit(modbus_strerror(errno));
        return false;
    }
    impl_->serverFd = modbus_tcp_listen(impl_->ctx, 4);
    if (impl_->serverFd < 0) {
        *error = QString::fromLocal8Bit(modbus_strerror(errno));
        return false;
    }
    // With port 0 the system picks the port, so the real one is read back from the socket, in
    // network byte order.
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ::getsockname(impl_->serverFd, reinterpret_cast<sockaddr*>(&bound), &len);
    port_ = ntohs(bound.sin_port);
    impl_->serverNotifier =
        std::make_unique<QSocketNotifier>(impl_->serverFd, QSocketNotifier::Read);
    QObject::connect(impl_->serverNotifier.get(), &QSocketNotifier::activated, this, [this] {
        int listening = impl_->serverFd;
        const int fd = modbus_tcp_accept(impl_->ctx, &listening);
        if (fd < 0)
            return;
        ++connections_;
        Say(QStringLiteral("client connected"));
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] {
            uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
            // One context serves all the clients, so it is pointed at this client before the
            // receive. The reply below uses the same setting, as nothing else runs in between.
            modbus_set_socket(impl_->ctx, fd);
            const int rc = modbus_receive(impl_->ctx, query);
            // A closed connection and a failed receive both end here, and both drop the client.
            if (rc < 0) {
                Say(QStringLiteral("client gone"));
                impl_->CloseModbusClient(fd);
                return;
            }
            if (rc == 0)
                return;
            NoteRequest(QByteArray(reinterpret_cast<const char*>(query), rc));
            // The TCP header is 7 bytes long, so the function code is query[7].
            const int function = query[modbus_get_header_length(impl_->ctx)];
            // 0x05 writes one coil and 0x0F several. Refusing before modbus_reply keeps the
            // mapping, and so the outputs, unchanged.
            if (options_.refuseWrites && (function == 0x05 || function == 0x0F)) {
                modbus_reply_exception(impl_->ctx, query, MODBUS_EXCEPTION_ILLEGAL_FUNCTION);
                return;
            }
            const auto before = outputs_;
            // modbus_reply reads and writes only the mapping, so the inputs are copied in before
            // it and the coils copied out after it.
            for (int k = 0; k < 8; ++k)
                impl_->mapping->tab_input_bits[k] = inputs_[k] ? 1 : 0;
            modbus_reply(impl_->ctx, query, rc, impl_->mapping);
            for (int i = 0; i < 16; ++i)
                outputs_[i] = impl_->mapping->tab_bits[i] != 0;
            NoteOutputs(before);
        });
        impl_->modbusClients.push_back({fd, std::move(notifier)});
    });
    return true;
}

void BoardSim::SetInput(int input, bool on) {
    if (input < 1 || input > 8)
        return;
    inputs_[input - 1] = on;
    if (!options_.framed)
        return; // a Modbus client asks for them
    uint8_t bits = 0;
    for (int k = 0; k < 8; ++k)
        bits = static_cast<uint8_t>(bits | (inputs_[k] ? 1 << k : 0));
    for (auto& c : impl_->framedClients)
        if (c->loggedIn && c->socket)
            c->socket->write(kvl::decoders::BoardInputFrame(bits));
}

bool BoardSim::Output(int output) const {
    return output >= 1 && output <= 16 && outputs_[output - 1];
}

uint16_t BoardSim::Outputs() const {
    // Outputs 1 and 16 on give 0x8001.
    uint16_t mask = 0;
    for (int i = 0; i < 16; ++i)
        if (outputs_[i])
            mask = static_cast<uint16_t>(mask | (1 << i));
    return mask;
}

// The framed list is emptied and the handlers are disconnected before abort(), because the
// disconnected handler would otherwise run in the middle of the loop. Framed clients dropped here
// therefore give no "client gone" line.
void BoardSim::DropClients() {
    while (!impl_->modbusClients.empty())
        impl_->CloseModbusClient(impl_->modbusClients.front().fd);
    auto framed = std::move(impl_->framedClients);
    impl_->framedClients.clear();
    for (auto& c : framed)
        if (c->socket) {
            QObject::disconnect(c->socket, nullptr, this, nullptr);
            c->socket->abort();
            c->socket->deleteLater();
        }
}

void BoardSim::Say(const QString& line) {
    if (onLine)
        onLine(line);
}

void BoardSim::NoteRequest(const QByteArray& bytes) {
    requests_.push_back(bytes);
    Say(QStringLiteral("< ") + HexLine(bytes));
}

// Reports differences only: a write that repeats the present state gives no line.
void BoardSim::NoteOutputs(const std::array<bool, 16>& before) {
    for (int i = 0; i < 16; ++i)
        if (outputs_[i] != before[i])
            Say(QStringLiteral("out %1 %2").arg(i + 1).arg(outputs_[i] ? 1 : 0));
}

} // namespace kvl::boardsim
