/*
 * Carries SIGTERM and SIGINT out of signal context through a local socket pair. The handler writes
 * to one end, and a QSocketNotifier on the other end runs the callback from the event loop, where
 * ordinary code may be called.
 */
#include "TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace kvl {

namespace {

// The handler only writes a byte; the notifier reads it on the main thread.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char c = 1;
    // write() is async-signal-safe, unlike Qt calls or memory allocation.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

} // namespace

void OnTerminationSignal(std::function<void()> handler) {
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        qWarning("Cannot watch for termination signals");
        return;
    }
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [handler = std::move(handler)] {
                         char c = 0;
                         // Each activation takes one byte; left unread, it would keep the notifier
                         // firing.
                         [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
                         handler();
                     });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
}

} // namespace kvl
