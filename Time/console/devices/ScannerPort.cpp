/*
 * Runs a serial barcode scanner on a thread of its own. The constructor starts the thread and
 * waits until the port is open or has failed; Execute then alternates between sending what Write
 * queued and reading, and ScannerLines cuts the bytes into lines. Each line goes through relay_ to
 * the constructing thread, and the reader stands still until the callback returns. Destruction
 * sets stop_ and joins the thread.
 */
#include "ScannerPort.h"

#include "Common/util/WindowMessage.h"
#include "Decoders/ComPorts.h"

#include <QSerialPort>
#include <QThread>

#include <future>

namespace kvltime {

namespace {

constexpr int kBaud = 9600;
constexpr int kReadWaitMs = 50;
// The code of the line hand-over on the scanner's own port.
constexpr int kScannerLine = kvl::WM_USER + 1;

} // namespace

QByteArray ScannerPageBytes(const QString& text, int kind) {
    QByteArray page("\x12");
    if (kind == 1) {
        page += "\x1b[2J\x1b[0m\x1b#7";
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The literal is split since E is a hex digit and would otherwise be taken into the
            // escape before it.
            if (i > 0)
                page += "\x1b"
                        "E";
            page += lines[i].left(15).leftJustified(15).toLatin1();
        }
    } else {
        page += "\x1b[2J\x1b[7m\x1b#4";
        // Shorter text is padded on the left, "NOT FOUND" with 12 blanks; longer text is not cut.
        page += text.rightJustified(21).toLatin1();
        page += " \x1b[2q";
    }
    page += '\r';
    return page;
}

// line_ and overflow_ live on between calls, so a line may arrive in several pieces. A CR with
// nothing before it gives an empty line.
QStringList ScannerLines::Feed(const QByteArray& bytes) {
    QStringList lines;
    for (const char c : bytes) {
        if (c == '\r') {
            if (!overflow_)
                lines << QString::fromLatin1(line_);
            line_.clear();
            overflow_ = false;
        } else if (c == '\n') {
            continue;
        } else if (line_.size() >= kLineLimit) {
            // 256 characters still fit; the next one drops the line, and the rest is skipped until
            // the CR clears overflow_.
            overflow_ = true;
            line_.clear();
        } else if (!overflow_) {
            line_.append(c);
        }
    }
    return lines;
}

ScannerPort::ScannerPort(int comPort, std::function<void(const QString&)> onLine)
    : relay_(std::make_unique<kvl::MessagePort>(
          [onLine = std::move(onLine)](const kvl::WindowMessage& m) -> qintptr {
              if (m.code == kScannerLine && onLine)
                  onLine(m.payload.toString());
              return 0;
          })) {
    const QString path = kvl::decoders::ComPorts::PathFor(comPort);
    std::promise<void> opened;
    std::future<void> ready = opened.get_future();
    // The port belongs to the reader thread: it is opened, used and closed there.
    thread_.reset(QThread::create([this, path, comPort, &opened] {
        QSerialPort port(path);
        const bool ok = !path.isEmpty() && port.open(QIODevice::ReadWrite) &&
                        port.setBaudRate(kBaud) && port.setDataBits(QSerialPort::Data8) &&
                        port.setParity(QSerialPort::NoParity) &&
                        port.setStopBits(QSerialPort::OneStop) &&
                        port.setFlowControl(QSerialPort::NoFlowControl);
        if (!ok) {
            // error_ is written before the promise is set, so the constructing thread finds it
            // complete after its wait.
            error_ =
                QStringLiteral("Error opening COM (%1).\n%2")
                    .arg(comPort)
                    .arg(path.isEmpty() ? QStringLiteral("Invalid Handle!") : port.errorString());
            opened.set_value();
            return;
        }
        port.clearError();
        open_ = true;
        opened.set_value();
        Execute(port);
        port.close();
    }));
    thread_->start();
    // The thread uses the local promise by reference, so the constructor must not leave before
    // this.
    ready.wait();
}

ScannerPort::~ScannerPort() {
    stop_ = true;
    // The reader may wait for the main thread, which is here: its hand-over is cancelled.
    thread_->wait();
}

void ScannerPort::Write(const QByteArray& bytes) {
    if (!open_)
        return;
    QMutexLocker l(&writeMutex_);
    pending_ += bytes;
}

void ScannerPort::Execute(QSerialPort& port) {
    ScannerLines lines;
    while (!stop_) {
        QByteArray out;
        {
            QMutexLocker l(&writeMutex_);
            // Swapping keeps the lock short: Write does not wait for the slow port.
            out.swap(pending_);
        }
        if (!out.isEmpty()) {
            port.write(out);
            while (port.bytesToWrite() > 0 && port.waitForBytesWritten(kReadWaitMs) && !stop_) {
            }
        }
        // Bytes may have come in during the write above, so a wait without news still goes on to
        // read what is buffered.
        if (!port.waitForReadyRead(kReadWaitMs) && port.bytesAvailable() == 0) {
            // A port in error answers at once: no busy loop while it stays so.
            if (port.error() != QSerialPort::NoError && port.error() != QSerialPort::TimeoutError)
                QThread::msleep(kReadWaitMs);
            port.clearError();
            continue;
        }
        for (const QString& line : lines.Feed(port.read(4096))) {
            kvl::WindowMessage m;
            m.code = kScannerLine;
            m.payload = line;
            kvl::sendMessage(relay_.get(), m, &stop_);
        }
    }
}

} // namespace kvltime
