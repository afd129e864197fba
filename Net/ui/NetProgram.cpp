/*
 * Runs the program from start to exit code. The order matters: options are read before the
 * single-copy check, the data module must open before the window is built on it, and the language
 * is set in between. The window works on references to the data and link modules, so both are
 * declared before it and outlive it. After the message loop the link is stopped first and the data
 * module is closed last.
 */
#include "NetProgram.h"

#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/TFormMain.h"

#include "Common/ui/ProgramStart.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TerminationSignal.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>

namespace kvlnet {

namespace {

const QString Title = QStringLiteral("KVLNet");

} // namespace

int RunNetProgram(int& argc, char** argv) {
    QApplication app(argc, argv);
    kvl::ui::StartWindowedProgram(app, Title);
    // The board's designed faces, served by the fonts of the setup.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    // Qt uses a substitute when the named family is not installed; BoardLabel, for one, asks for
    // Tahoma.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Results board: follows the live race through the relay."));
    cli.addHelpOption();
    cli.addOptions({
        {"relay-port", "Port of the relay's timing link (default 5132).", "port"},
        {"print-board", "Write what each link state and message changed to standard output."},
    });
    // Ends the process itself for --help or an unknown option, so neither case reaches the
    // single-copy check below.
    cli.process(app);
    quint16 port = TDataNet::DefaultPort;
    if (!kvl::ui::ReadPortOption(cli, QStringLiteral("relay-port"), 1, Title, port))
        return 2;

    kvl::SingleInstance instance(Title);
    if (!kvl::ui::AcquireOnlyCopy(instance, Title, true))
        return kvl::kExitNotStarted;

    TDataB dataB;
    QString error;
    // On failure the reason goes to standard error, and StartFailure handles the rest through
    // these callbacks and supplies the exit code.
    if (!dataB.DataBCreate(&error)) {
        std::fprintf(stderr, "KVLNet: %s\n", qUtf8Printable(error));
        StartFailureUi ui;
        ui.ask = [](const QString& caption) -> std::optional<QString> {
            bool ok = false;
            const QString text =
                QInputDialog::getText(nullptr, caption, caption, QLineEdit::Normal, QString(), &ok);
            // Cancel gives nullopt, while OK on an empty field gives an empty string, so the two
            // stay distinct.
            return ok ? std::optional<QString>(text) : std::nullopt;
        };
        ui.warn = [](const QString& text) { QMessageBox::warning(nullptr, Title, text); };
        ui.error = [](const QString& text) { QMessageBox::critical(nullptr, Title, text); };
        return TDataB::StartFailure(ui);
    }
    // Any value outside 1 to 3, such as 0, leaves the language as it is.
    if (dataB.settings.language >= 1 && dataB.settings.language <= 3)
        kvl::SetLanguage(dataB.settings.language);

    TDataNet dataNet(port);
    TFormMain form(dataB, dataNet);
    form.showError = [&form](const QString& text) { QMessageBox::critical(&form, Title, text); };
    if (cli.isSet(QStringLiteral("print-board"))) {
        form.trace = [](const QString& line) {
            std::printf("KVLNet %s\n", line.toUtf8().constData());
            // Flushed line by line, so a program reading through a pipe sees each change at once.
            std::fflush(stdout);
        };
        form.trace(QStringLiteral("database connected"));
    }
    // A termination signal closes the window like a user would, so the shutdown steps after the
    // loop can still run.
    kvl::OnTerminationSignal([&form] { form.close(); });
    if (QScreen* screen = app.primaryScreen())
        form.setGeometry(screen->geometry());
    form.show();
    if (!form.FormShow())
        return 0;
    const int rc = app.exec();
    dataNet.StopTimeLink();
    dataB.DataBDestroy();
    return rc;
}

} // namespace kvlnet
