/*
 * Creates the program's objects as locals of one function, connects them and runs the message
 * loop. The data objects come first, then the windows and their logic, then the three publishers,
 * which dataNet receives once each has run its FormCreate. Locals are destroyed in reverse order,
 * so an object goes before those passed to its constructor; keep that in mind when moving a
 * declaration. After the loop the links are undone by hand before the destructors run.
 */
#include "WebProgram.h"

#include "Web/data/MainLogic.h"
#include "Web/data/TDataB.h"
#include "Web/data/TDataNet.h"
#include "Web/publish/TFRM_T2R2023.h"
#include "Web/publish/TFRM_time2Race.h"
#include "Web/publish/TFRM_writeXML.h"
#include "Web/ui/TFormMain.h"
#include "Web/ui/TFormSetup.h"

#include "Common/ui/ProgramStart.h"
#include "Common/util/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

namespace kvlweb {

namespace {

const QString Title = QStringLiteral("KVLWeb");

void print(const QString& line) {
    std::printf("KVLWeb %s\n", line.toLocal8Bit().constData());
    // Output to a pipe is buffered in blocks, so without the flush a script would see these lines
    // late.
    std::fflush(stdout);
}

// The window's logic with every notification also written out, for tests and scripted runs.
class PrintingLogic : public MainLogic {
public:
    using MainLogic::MainLogic;
    void RaceFeed(quintptr code, const QStringList* lines) override {
        // Written before the base class acts, so the line appears even if handling it takes long
        // or opens a dialog.
        print(QStringLiteral("feed %1").arg(code));
        MainLogic::RaceFeed(code, lines);
    }
    void NetLink(quintptr code, qintptr lParam) override {
        print(QStringLiteral("link %1 %2").arg(code).arg(lParam));
        MainLogic::NetLink(code, lParam);
    }
};

} // namespace

int RunWebProgram(int& argc, char** argv) {
    QApplication app(argc, argv);
    // Minimised the window hides in the tray: only Exit, a saved setup and the session's end stop
    // the program.
    kvl::ui::StartTrayProgram(app, Title);

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Results publisher: follows the live race through the relay."));
    cli.addHelpOption();
    cli.addOptions({
        {"link-port", "Port of the relay's timing link (default 5132).", "port"},
        {"print-feed", "Write every race-feed and link notification to standard output."},
    });
    cli.process(app);
    quint16 port = TDataNet::DefaultPort;
    if (!kvl::ui::ReadPortOption(cli, QStringLiteral("link-port"), 1, Title, port))
        return 2;

    // Taken before any data object exists, so a copy that may not run leaves without having opened
    // the database.
    kvl::SingleInstance instance(Title);
    if (!kvl::ui::AcquireOnlyCopy(instance, Title, true))
        return kvl::kExitNotStarted;

    TDataB dataB;
    dataB.SetErrorPresenter([](const QString& text) { kvl::ui::ShowErrorAside(Title, text); });
    dataB.DataBCreate();
    TDataNet dataNet(dataB, port);
    TFormSetup setup(dataB);
    TFormMain form(dataB, setup);
    const bool printing = cli.isSet(QStringLiteral("print-feed"));
    std::unique_ptr<MainLogic> logic = printing
                                           ? std::make_unique<PrintingLogic>(dataB, dataNet, form)
                                           : std::make_unique<MainLogic>(dataB, dataNet, form);
    // The window and its logic need each other: the logic takes the form as its prompts, so the
    // form is built first and gets the pointer afterwards.
    form.SetLogic(logic.get());

    // The hidden forms, in the order of the start: the FTP page, the local page, the uploads.
    TFRM_time2Race time2Race(dataB, dataNet.model());
    time2Race.window = logic.get();
    time2Race.FormCreate();
    // Holds time2Race by reference, which works because the dialog is only used while the loop
    // runs.
    setup.onRemoteName = [&time2Race](const QString& name) { time2Race.SetRemoteName(name); };
    TFRM_writeXML writeXML(dataB, dataNet.model());
    writeXML.FormCreate();
    TFRM_T2R2023 t2r(dataB, dataNet.model());
    t2r.onDuration = [&form](int which, const QString& text) {
        form.SetUploadDuration(which, text);
    };
    t2r.FormCreate();
    dataNet.SetReceivers(&time2Race, &writeXML, &t2r);
    kvl::ui::EndWithWindow(app, form, [&logic] { logic->SetEndSession(); });

    form.show();
    if (printing)
        print(dataB.databaseConnected() ? QStringLiteral("database connected")
                                        : QStringLiteral("database not connected"));
    const int rc = app.exec();
    dataNet.StopTimeLink();
    // The publishers are destroyed before dataNet, so their pointers are taken out of it first.
    dataNet.SetReceivers(nullptr, nullptr, nullptr);
    dataB.DataBDestroy();
    return rc;
}

} // namespace kvlweb
