/*
 * Starts the relay from its command line and runs it until the window closes. Options are checked
 * first, then the single-instance lock is taken, and the data modules, the logic and the window
 * are built on one another by reference. Errors found while opening the database appear as boxes
 * that do not block. After the message loop the network stops before the database closes.
 */
#include "SappProgram.h"

#include "ServerApp/core/RelayModules.h"
#include "ServerApp/ui/TFormMain.h"

#include "Common/ui/ProgramStart.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TerminationSignal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <cstdio>
#include <optional>

namespace kvlsapp {

namespace {

// An absent option gives the default, a bad value gives nullopt. The range is checked before the
// cast, which would wrap: 70000 would become port 4464.
std::optional<quint16> portOption(const QCommandLineParser& cli, const QString& name, quint16 def) {
    if (!cli.isSet(name))
        return def;
    bool ok = false;
    const uint port = cli.value(name).toUInt(&ok);
    if (!ok || port > 65535)
        return std::nullopt;
    return quint16(port);
}

// Boxes never stop the program: the relay keeps serving while one is open. A terminal that
// started the program sees the text too.
void showBox(const QString& text) {
    std::fprintf(stderr, "KVLSapp: %s\n", text.toLocal8Bit().constData());
    // The box is on the heap because show() returns at once; it deletes itself when closed.
    auto* box =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("KVLSapp"), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

} // namespace

int RunSappProgram(int& argc, char** argv) {
    QApplication app(argc, argv);
    kvl::ui::StartWindowedProgram(app, QStringLiteral("KVLSapp"));
    // The window hides to the tray: only Exit and the self-close rule end the program.
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Relays the timing link, answers race-data requests and serves the race database."));
    cli.addHelpOption();
    cli.addOptions({
        {"relay-port", "Port of the relay (default 5132).", "port"},
        {"data-port", "Port of the race-data service (default 5131).", "port"},
        {"time-port", "Port of KVLTime's timing link (default 5133).", "port"},
        {"db-port", "Port of the database server (default 12010).", "port"},
    });
    // For --help or an unknown option this call ends the process itself, before the lock is tried,
    // so help works while another relay runs.
    cli.process(app);
    NetPorts ports;
    const auto relay = portOption(cli, QStringLiteral("relay-port"), ports.relay);
    const auto data = portOption(cli, QStringLiteral("data-port"), ports.data);
    const auto time = portOption(cli, QStringLiteral("time-port"), ports.time);
    const auto db = portOption(cli, QStringLiteral("db-port"), kvl::kEngineServerPort);
    if (!relay || !data || !time || !db) {
        std::fputs("KVLSapp: a port is a number from 0 to 65535 (see --help)\n", stderr);
        return 2;
    }
    ports = {*relay, *data, *time};

    // One relay per installation; the management program finds it by this lock.
    kvl::SingleInstance instance(QStringLiteral("KVLSapp"));
    // The lock is held until the function returns, and it is taken before a database or port is
    // opened.
    if (!instance.tryAcquire()) {
        std::fprintf(stderr, "KVLSapp: %s\n",
                     instance.refusal(QStringLiteral("KVLSapp")).toLocal8Bit().constData());
        return kvl::kExitNotStarted;
    }

    TDataB dataB(*db);
    // Must precede DataBCreate, which may already have an error to show.
    dataB.SetErrorPresenter(showBox);
    dataB.DataBCreate();
    TDataNet dataNet(dataB, ports);
    RelayModules modules(dataB, dataNet);
    // Set before the window exists, because its constructor and its first show already drive the
    // logic.
    modules.started = [&] {
        std::printf("KVLSapp ports: relay %u, race data %u, database server %u\n",
                    unsigned(dataNet.relayPort()), unsigned(dataNet.dataPort()),
                    unsigned(dataB.serverPort()));
        // Output to a pipe is buffered, so without the flush a waiting reader would not get the
        // ports yet.
        std::fflush(stdout);
    };
    MainLogic logic(dataB, modules);
    TFormMain form(dataB, logic);
    QObject::connect(&form, &TFormMain::closed, &app, &QCoreApplication::quit);
    // A termination signal takes the same path as the Exit action, so the shutdown below still
    // runs.
    kvl::OnTerminationSignal([&form] { form.ACT_exit->trigger(); });
    form.show();
    const int rc = app.exec();
    // The network goes first, as it holds a reference to dataB.
    dataNet.Stop();
    dataB.DataBDestroy();
    return rc;
}

} // namespace kvlsapp
