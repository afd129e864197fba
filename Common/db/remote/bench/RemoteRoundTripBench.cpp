// Round trip of a one-row query on a remote session against the same query on a local one, and of
// a durable single-row insert both ways, over loopback. Beside them, a bare request and reply of
// the same sizes between two threads on plain blocking sockets: what loopback itself costs. Last,
// the latency of a lap edit and a board refresh with sixteen sessions at work.

#include "Common/db/Script.h"
#include "Common/db/bench/BenchDatabase.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteSession.h"
#include "Common/util/Error.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Times the same SQL through two sessions on one database: the local session itself, and a remote
// session logged in to an in-process server that serves that local session. The database
// benchmarks share one lazily built instance, and the statement loops take a plain QSqlDatabase,
// so a Local and a Remote timing differ by the path taken and not by the statement. Rows that one
// benchmark inserts stay for those that follow. The bare socket benchmark uses none of this and
// gives a floor for the remote figures.
struct Served {
    kvlbench::BenchDatabase database;
    // Members are built in this order and destroyed in reverse: local is taken from database, so
    // database comes first, and remote goes before the server it talks to.
    std::shared_ptr<kvl::LocalSession> local = database.session;
    std::unique_ptr<kvl::EngineServer> server;
    std::unique_ptr<kvl::RemoteSession> remote;

    Served() {
        kvl::Exec(local->database(),
                  "INSERT INTO nomi (cognome, numGara) VALUES ('Ascari', '  5')");
        kvl::EngineServerOptions so;
        so.address = QHostAddress::LocalHost;
        // Port 0 lets the system choose a free port. The real one is read from serverPort() after
        // start(), so the remote session is made last.
        so.port = 0;
        so.session = local;
        so.login = {"Administrator", "bench"};
        server = std::make_unique<kvl::EngineServer>(so);
        server->start();
        remote = std::make_unique<kvl::RemoteSession>(kvl::RemoteSession::forAddress(
            QStringLiteral("127.0.0.1:%1").arg(server->serverPort()), so.login));
    }
};

Served& Shared() {
    // Built on the first call. C++ makes simultaneous first callers wait for it, so the sixteen
    // load threads may arrive together.
    static Served s;
    return s;
}

void OneRow(benchmark::State& state, const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.prepare("SELECT cognome, numGara FROM nomi WHERE idx = ?")) {
        state.SkipWithError(q.lastError().text().toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        // exec() resets the position that addBindValue fills, so each pass binds the first
        // placeholder again.
        q.addBindValue(1);
        if (!q.exec() || !q.next()) {
            state.SkipWithError(q.lastError().text().toStdString().c_str());
            return;
        }
        benchmark::DoNotOptimize(q.value(0));
    }
    state.SetItemsProcessed(state.iterations());
}

void Insert(benchmark::State& state, const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.prepare("INSERT INTO passaggi (nDeco, transp, tempo, usRx) VALUES (1, ?, ?, ?)");
    qint64 n = 0;
    for (auto _ : state) {
        q.addBindValue(1234567);
        // n is read here and raised in the next statement: the first pass binds 0.0 and 1000, the
        // second 1/86400 and 2000.
        q.addBindValue(double(n) / 86400.0);
        q.addBindValue(++n * 1000);
        if (!q.exec()) {
            state.SkipWithError(q.lastError().text().toStdString().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OneRowQueryLocal(benchmark::State& state) {
    OneRow(state, Shared().local->database());
}
void BM_OneRowQueryRemote(benchmark::State& state) {
    OneRow(state, Shared().remote->database());
}
void BM_DurableInsertLocal(benchmark::State& state) {
    Insert(state, Shared().local->database());
}
void BM_DurableInsertRemote(benchmark::State& state) {
    Insert(state, Shared().remote->database());
}

// Sixteen management programs at once, each saving a lap edit in a transaction and refreshing a
// board of the last 20 passings: what one of them waits for while the other fifteen do the same.
void BM_RemoteEditAndRefreshUnderLoad(benchmark::State& state) {
    // Asked for on the benchmark's own thread, because a QtSql connection may be used only by the
    // thread that opened it.
    QSqlDatabase db = Shared().remote->database();
    const int client = state.thread_index();
    QSqlQuery board(db);
    board.prepare("SELECT transp, tempo FROM passaggi ORDER BY usRx DESC LIMIT 20");
    int round = 0;
    try {
        for (auto _ : state) {
            kvl::Transaction t(db);
            kvl::Exec(db, "INSERT INTO giri (idBatt, prog, transp, tempo) VALUES (:b, :p, :t, :s)",
                      {{"b", QStringLiteral("{B%1}").arg(client)},
                       {"p", ++round},
                       {"t", client},
                       {"s", round / 86400.0}});
            t.commit();
            if (!board.exec())
                throw kvl::Error(board.lastError().text());
            // Fetching to the end puts the delivery of the rows into the measured latency.
            while (board.next()) {
            }
        }
    } catch (const kvl::Error& e) {
        state.SkipWithError(e.message().toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

// A request of 23 bytes answered by 111, as the one-row query's.
void BM_BareLoopbackRoundTrip(benchmark::State& state) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in a is still zero, so bind lets the system pick one; getsockname writes it back
    // into a, which the connect below uses.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread server([&] {
        const int s = ::accept(listener, nullptr, nullptr);
        const int one = 1;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        char request[23], reply[111] = {};
        // TCP may deliver a message in pieces, so MSG_WAITALL waits for all 23 bytes. A closed
        // connection or an error gives another count and ends the loop.
        while (!stop && ::recv(s, request, sizeof request, MSG_WAITALL) == sizeof request)
            ::send(s, reply, sizeof reply, MSG_NOSIGNAL);
        ::close(s);
    });
    const int c = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        state.SkipWithError("no loopback connection");
    } else {
        char request[23] = {}, reply[111];
        for (auto _ : state) {
            ::send(c, request, sizeof request, MSG_NOSIGNAL);
            if (::recv(c, reply, sizeof reply, MSG_WAITALL) != sizeof reply) {
                state.SkipWithError("lost the loopback connection");
                break;
            }
        }
    }
    // The flag alone cannot wake a thread blocked in recv. The shutdown after it does, and so must
    // come before the join.
    stop = true;
    ::shutdown(c, SHUT_RDWR);
    ::close(c);
    server.join();
    ::close(listener);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BareLoopbackRoundTrip);
BENCHMARK(BM_OneRowQueryLocal);
BENCHMARK(BM_OneRowQueryRemote);
BENCHMARK(BM_DurableInsertLocal);
BENCHMARK(BM_DurableInsertRemote);
// Real time is used because a client mostly waits for the server, and waiting does not show as CPU
// time.
BENCHMARK(BM_RemoteEditAndRefreshUnderLoad)->Threads(16)->UseRealTime();

} // namespace
