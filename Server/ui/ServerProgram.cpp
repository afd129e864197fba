#include "ServerProgram.h"

#include "Server/core/MainLogic.h"
#include "Server/core/TDataB.h"
#include "Server/core/TDataNet.h"
#include "Server/ui/TFormMain.h"
#include "Server/ui/TFormSetup.h"

#include "Common/util/SingleInstance.h"
#include "Common/util/TerminationSignal.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cstdio>
#include <optional>

namespace kvlserver {

namespace {

const QString Title = QStringLiteral("KVLServer");

// Boxes of the data modules never stop the program: the servers keep serving while one is open.
// A terminal that started the program sees the text too.
void showBox(const QString& text) {
    std::fprintf(stderr, "KVLServer: %s\n", text.toLocal8Bit().constData());
    auto* box = new QMessageBox(QMessageBox::Critical, Title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

// The window's prompts, with the file dialogs answered by the line read on standard input and
// the boxes written to standard output.
class ScriptedPrompts : public MainPrompts {
public:
    explicit ScriptedPrompts(MainPrompts& window) : window_(window) {}
    QString file;

    QString OpenFileName(const QString&, const QString&, const QString&) override { return file; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return file; }
    void Information(const QString& text) override { print(text); }
    void Error(const QString& text) override { print(text); }
    bool ConfirmShutdown(const QString& text) override { return window_.ConfirmShutdown(text); }
    bool RunSetup() override { return window_.RunSetup(); }
    void Warning(const QString& text) override { window_.Warning(text); }

private:
    static void print(const QString& text) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        std::printf("KVLServer box: %s\n", line.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    MainPrompts& window_;
};

} // namespace

int RunServerProgram(int& argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(Title);
    app.setOrganizationName(QStringLiteral("Tarnwick"));
    // The window hides to the tray: only Exit and the session's end stop the program.
    app.setQuitOnLastWindowClosed(false);

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Station server of the remote timing posts: notices to the management "
                       "program, exchange files, dynamic address update."));
    cli.addHelpOption();
    cli.addOptions({
        {"notice-port", "Port of the notice server (default 5134).", "port"},
        {"stdin-actions", "Read \"import FILE\" and \"export FILE\" lines on standard input "
                          "(tests)."},
    });
    cli.process(app);
    quint16 port = kvl::LinkPortStation;
    if (cli.isSet(QStringLiteral("notice-port"))) {
        bool ok = false;
        const uint p = cli.value(QStringLiteral("notice-port")).toUInt(&ok);
        if (!ok || p > 65535) {
            std::fputs("KVLServer: a port is a number from 0 to 65535 (see --help)\n", stderr);
            return 2;
        }
        port = quint16(p);
    }

    kvl::SingleInstance instance(Title);
    if (!instance.tryAcquire()) {
        std::fprintf(stderr, "KVLServer: %s\n", instance.refusal(Title).toLocal8Bit().constData());
        QMessageBox::warning(nullptr, Title, instance.refusal(Title));
        return 0;
    }

    TDataB dataB;
    dataB.SetErrorPresenter(showBox);
    dataB.DataBCreate();
    TFormSetup setup(dataB);
    TFormMain form(dataB, setup);
    TDataNet dataNet(dataB, port);
    const bool scripted = cli.isSet(QStringLiteral("stdin-actions"));
    ScriptedPrompts scriptedPrompts(form);
    MainLogic logic(dataB, dataNet, scripted ? static_cast<MainPrompts&>(scriptedPrompts) : form);
    form.SetLogic(&logic);
    QObject::connect(&form, &TFormMain::closed, &app, &QCoreApplication::quit);
    // The desktop session ends: the window closes without a question.
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [&](QSessionManager&) { logic.SetEndSession(); });
#endif
    // SIGTERM is how a desktop session ends a program: no question then.
    kvl::OnTerminationSignal([&] {
        logic.SetEndSession();
        form.close();
    });

    std::unique_ptr<QSocketNotifier> stdinNotifier;
    QFile in;
    if (scripted && in.open(stdin, QIODevice::ReadOnly)) {
        stdinNotifier = std::make_unique<QSocketNotifier>(0, QSocketNotifier::Read);
        QObject::connect(stdinNotifier.get(), &QSocketNotifier::activated, [&] {
            const QByteArray raw = in.readLine();
            if (raw.isEmpty()) {
                stdinNotifier->setEnabled(false);
                return;
            }
            const QString line = QString::fromLocal8Bit(raw).trimmed();
            const QString verb = line.section(QLatin1Char(' '), 0, 0);
            scriptedPrompts.file = line.section(QLatin1Char(' '), 1).trimmed();
            if (verb == u"import")
                logic.ACT_importaExecute();
            else if (verb == u"export")
                logic.ACT_esportaExecute();
        });
    }

    form.show();
    std::printf("KVLServer ports: notices %u\n", unsigned(dataNet.serverPort()));
    std::fflush(stdout);
    const int rc = app.exec();
    dataNet.SetServerActive(false);
    dataB.DataBDestroy();
    return rc;
}

} // namespace kvlserver
