#pragma once

// The barcode scanner on its serial port (9600 baud, 8N1, no flow control). A reader thread splits
// what the scanner sends into lines at each CR and hands every line to the main thread
// synchronously; the pages for the scanner's terminal are written by the same thread.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QSerialPort;
class QThread;

namespace kvl {
class MessagePort;
}

namespace kvltime {

// Lines of the scanner: each ends at a CR; a line feed is dropped. A line longer than the limit
// is no scan: it is dropped whole, up to its CR.
class ScannerLines {
public:
    static constexpr int kLineLimit = 256;
    QStringList Feed(const QByteArray& bytes);

private:
    QByteArray line_;
    bool overflow_ = false;
};

// The bytes of one page for the scanner's terminal: DC2, the page, CR. Kind 1 clears the screen
// and writes each line of `text` (split at "\n") padded or cut to 15 characters; any other kind
// writes `text` right-aligned in 21 characters in reverse video and lights indicator 2.
QByteArray ScannerPageBytes(const QString& text, int kind);

class ScannerPort {
public:
    // Opens COM `comPort` (see ComPorts); `onLine` runs on the constructing thread for every line
    // received, while the reader waits for it.
    ScannerPort(int comPort, std::function<void(const QString&)> onLine);
    ~ScannerPort();
    ScannerPort(const ScannerPort&) = delete;
    ScannerPort& operator=(const ScannerPort&) = delete;

    bool IsOpen() const { return open_; }
    // Why the port could not be opened.
    QString ErrorText() const { return error_; }
    // Queued for the port; dropped when it is not open.
    void Write(const QByteArray& bytes);

private:
    void Execute(QSerialPort& port);

    std::unique_ptr<kvl::MessagePort> relay_;
    QMutex writeMutex_;
    QByteArray pending_;
    std::atomic<bool> open_{false};
    std::atomic<bool> stop_{false};
    QString error_;
    std::unique_ptr<QThread> thread_;
};

} // namespace kvltime
