#pragma once
// boardsim's board: a real TCP server with 16 outputs and 8 inputs that speaks Modbus TCP
// (through libmodbus) or the framed protocol with its login line. It runs on the thread that
// creates it, driven by that thread's event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kvl::boardsim {

struct Options {
    bool framed = false;
    bool refuseWrites = false; // Modbus: answer writes with an exception
    QString password;          // framed: the login line expected
};

class BoardSim : public QObject {
public:
    explicit BoardSim(Options options);
    ~BoardSim() override;

    // Listens on `address`:`port` (0 = any free port); false with the reason in `error`.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return port_; }

    // Input 1-8; a framed board reports the inputs to its clients at once.
    void SetInput(int input, bool on);
    bool Output(int output) const; // 1-16
    // Output n in bit n - 1.
    uint16_t Outputs() const;

    // What the clients sent: one Modbus request, or one framed output frame, each whole.
    const std::vector<QByteArray>& Requests() const { return requests_; }
    int Connections() const { return connections_; }
    int Logins() const { return logins_; }
    // Closes every client connection (the board is still listening).
    void DropClients();

    // Receives each line the simulator reports (requests in hex, output changes, logins).
    std::function<void(const QString&)> onLine;

private:
    struct Impl;
    void Say(const QString& line);
    void NoteRequest(const QByteArray& bytes);
    void NoteOutputs(const std::array<bool, 16>& before);

    Options options_;
    quint16 port_ = 0;
    std::array<bool, 16> outputs_{};
    std::array<bool, 8> inputs_{};
    std::vector<QByteArray> requests_;
    int connections_ = 0;
    int logins_ = 0;
    std::unique_ptr<Impl> impl_;
};

QString HexLine(const QByteArray& bytes);

} // namespace kvl::boardsim
