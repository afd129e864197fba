/*
 * Builds the station server's objects in dependency order, runs the Qt event loop and shuts
 * everything down again. The data module is created first because the windows, both network
 * servers and the logic hold references to it. The logic comes last, since it needs the servers
 * and a source of prompts, and is then handed back to the window. Scripted mode swaps only that
 * source of prompts, so commands on standard input run the same actions as the menu. The exit code
 * is 2 for a rejected port option, kExitNotStarted when the single-copy check fails, and otherwise
 * the event loop's result.
 */
#include "ServerProgram.h"

#include "Server/core/MainLogic.h"
#include "Server/core/StationLink.h"
#include "Server/core/TDataB.h"
#include "Server/core/TDataNet.h"
#include "Server/ui/TFormMain.h"
#include "Server/ui/TFormSetup.h"

#include "Common/ui/ProgramStart.h"
#include "Common/util/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>

namespace kvlserver {

namespace {

const QString Title = QStringLiteral("KVLServer");

// The window's prompts, with the file dialogs answered by the line read on standard input and
// the boxes written to standard output.
class ScriptedPrompts : public MainPrompts {
public:
    explicit ScriptedPrompts(MainPrompts& window) : window_(window) {}
    // Set from each input line before its action runs. It is empty when the line names no file,
    // which is also what the real dialogs return on Cancel.
    QString file;

    QString OpenFileName(const QString&, const QString&, const QString&) override { return file; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return file; }
    void Information(const QString& text) override { print(text); }
    void Error(const QString& text) override { print(text); }
    // These three still reach the real window, so a scripted run can stop at a modal box here.
    bool ConfirmShutdown(const QString& text) override { return window_.ConfirmShutdown(text); }
    bool RunSetup() override { return window_.RunSetup(); }
    void Warning(const QString& text) override { window_.Warning(text); }

private:
    static void print(const QString& text) {
        QString line = text;
        // Line breaks become spaces so that each box is one line for whoever reads the output.
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("KVLServer box: %s\n", line.toLocal8Bit().constData());
        // Output to a pipe is block-buffered, so without the flush the reader could wait for a box
        // already reported.
        std::fflush(stdout);
    }
    MainPrompts& window_;
};

} // namespace

int RunServerProgram(int& argc, char** argv) {
    QApplication app(argc, argv);
    // The window hides to the tray: only Exit and the session's end stop the program.
    kvl::ui::StartTrayProgram(app, Title);

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Station server of the remote timing posts: notices to the management "
                       "program, exchange files, dynamic address update."));
    cli.addHelpOption();
    cli.addOptions({
        {"notice-port", "Port of the notice server (default 5134).", "port"},
        {"station-port", "Port of the posts' data link (default 2212).", "port"},
        {"stdin-actions", "Read \"import FILE\" and \"export FILE\" lines on standard input "
                          "(tests)."},
    });
    cli.process(app);
    // Both variables start with the defaults that hold when the option is absent. A refused value
    // ends the program before the database or a socket is touched.
    quint16 port = kvl::LinkPortStation;
    quint16 stationPort = kvl::station::kStationPort;
    if (!kvl::ui::ReadPortOption(cli, QStringLiteral("notice-port"), 0, Title, port) ||
        !kvl::ui::ReadPortOption(cli, QStringLiteral("station-port"), 0, Title, stationPort))
        return 2;

    // Declared at function level so that it lives until the program returns. The check follows the
    // option parsing, so --help also answers while another copy runs.
    kvl::SingleInstance instance(Title);
    if (!kvl::ui::AcquireOnlyCopy(instance, Title, true))
        return kvl::kExitNotStarted;

    TDataB dataB;
    // Boxes of the data modules never stop the program: the servers keep serving while one is open.
    dataB.SetErrorPresenter([](const QString& text) { kvl::ui::ShowErrorAside(Title, text); });
    // Called after the error presenter is set, so errors raised while the database opens already
    // go through it.
    dataB.DataBCreate();
    TFormSetup setup(dataB);
    TFormMain form(dataB, setup);
    TDataNet dataNet(dataB, port);
    StationLink link(dataB, stationPort);
    const bool scripted = cli.isSet(QStringLiteral("stdin-actions"));
    ScriptedPrompts scriptedPrompts(form);
    // The cast gives both branches the common type MainPrompts&; without it the conditional has
    // two unrelated class types and does not compile.
    MainLogic logic(dataB, dataNet, scripted ? static_cast<MainPrompts&>(scriptedPrompts) : form,
                    &link);
    // The logic takes the window as its prompts, so the window has to exist first and receives the
    // logic in this second step. SetLogic also runs the logic's FormCreate, so both servers must
    // already be built.
    form.SetLogic(&logic);
    kvl::ui::EndWithWindow(app, form, [&logic] { logic.SetEndSession(); });

    std::unique_ptr<QSocketNotifier> stdinNotifier;
    // The descriptor itself, unbuffered: a line left in a buffer would wait for the next one.
    QFile in;
    if (scripted && in.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        stdinNotifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        // One line is read per activation; further waiting lines keep the descriptor readable and
        // activate the notifier again.
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, [&] {
            const QByteArray raw = in.readLine();
            // Empty means end of input, as a blank line still holds its line break. A closed input
            // stays readable, so without disabling the notifier it would fire without end.
            if (raw.isEmpty()) {
                stdinNotifier->setEnabled(false);
                return;
            }
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            // The first space splits the line and later ones stay in the name: "import my
            // data.txt" gives the verb "import" and the file "my data.txt".
            const QString verb = line.section(QLatin1Char(' '), 0, 0);
            scriptedPrompts.file = line.section(QLatin1Char(' '), 1).trimmed();
            if (verb == u"import") {
                logic.ACT_importaExecute();
            } else if (verb == u"export") {
                logic.ACT_esportaExecute();
            } else if (verb == u"clock") {
                // The minutes are captured by value because the next line overwrites the file
                // text. "clock 90" puts the link's clock 5400 s ahead of the real one, and it
                // keeps running from there; text that is not a number gives 0.
                link.SetClock([minutes = scriptedPrompts.file.toLongLong()] {
                    return QDateTime::currentDateTime().addSecs(minutes * 60);
                });
            } else if (verb == u"reap") {
                logic.showTimer();
            } else if (verb == u"sessions") {
                // What the window shows of the data link.
                std::printf("KVLServer sessions: %s | %s\n",
                            logic.sessionCountText().toLocal8Bit().constData(),
                            logic.sessionLines().join(u'|').toLocal8Bit().constData());
                std::fflush(stdout);
            }
        });
    }

    form.show();
    setup.SetStationLink(&link); // the key is read or made at the first show
    // The ports are asked from the servers, not taken from the options, so a caller that passed 0
    // learns which port was chosen.
    std::printf("KVLServer ports: notices %u\n", unsigned(dataNet.serverPort()));
    std::printf("KVLServer station port: %u\n", unsigned(link.serverPort()));
    std::fflush(stdout);
    const int rc = app.exec();
    // Both servers work on the data module, so they stop before it is closed.
    link.Stop();
    dataNet.SetServerActive(false);
    dataB.DataBDestroy();
    return rc;
}

} // namespace kvlserver
