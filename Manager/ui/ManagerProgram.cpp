/*
 * Starts the program for one role and runs it until the main window's message loop ends. The ports
 * and the single-copy check come first, then the splash and the database module, whose failure
 * ends the start before any page exists. The network module, main window, dialogs and pages follow
 * in dependency order, joined by setters and lambdas. Most of them are locals of one function that
 * refer to each other, so declaration order decides both what is ready when and what is destroyed
 * first.
 */
#include "ManagerProgram.h"

#include "Manager/data/SappControl.h"
#include "Manager/data/StartFailure.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"
#include "Manager/ui/HeatListActions.h"
#include "Manager/ui/PageDialogs.h"
#include "Manager/ui/PrinterChoice.h"
#include "Manager/ui/TFormAutoBat.h"
#include "Manager/ui/TFormAutoFin.h"
#include "Manager/ui/TFormBatt.h"
#include "Manager/ui/TFormFoto.h"
#include "Manager/ui/TFormGT.h"
#include "Manager/ui/TFormGara.h"
#include "Manager/ui/TFormGiriTempo.h"
#include "Manager/ui/TFormImportaNomi.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormMerge.h"
#include "Manager/ui/TFormNomi.h"
#include "Manager/ui/TFormPenalita.h"
#include "Manager/ui/TFormSetup.h"
#include "Manager/ui/TFormStampe.h"
#include "Manager/ui/TFormTools.h"

#include "Common/link/LinkProtocol.h"
#include "Common/report/ui/WidgetReportOutput.h"
#include "Common/ui/ProgramStart.h"
#include "Common/ui/TfStartApp.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>

#include "Manager/net/EventStatusWait.h"
#include "Manager/net/TDataNet.h"

namespace kvlmanager {

namespace {

// Counted from just before the splash is created, so the time spent loading is part of it.
constexpr quint32 SplashMinimumMs = 3000;
constexpr int PassingMessageMs = 2500;

// These boxes have no parent because they are used when the start fails, before the main window is
// built.
StartFailureUi dialogs(const QString& title) {
    StartFailureUi ui;
    ui.ask = [](const QString& caption, const QString& prompt,
                const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, text, &ok);
        // Keeps Cancel apart from an empty answer confirmed with OK.
        return ok ? std::optional<QString>(answer) : std::nullopt;
    };
    ui.warn = [title](const QString& text) { QMessageBox::warning(nullptr, title, text); };
    ui.error = [title](const QString& text) { QMessageBox::critical(nullptr, title, text); };
    return ui;
}

// The relay's and the station server's ports; tests run their own peers on free ports.
bool ReadNetPorts(QApplication& app, const QString& programName, quint16& relay, quint16& station) {
    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {"relay-port", "Port of KVLSapp's relay on this PC (default 5132).", "port"},
        {"station-port", "Port of KVLServer's station link (default 5134).", "port"},
    });
    // Ends the process itself for the help option or an unknown option, so the lines after it see
    // only a valid command line.
    cli.process(app);
    // The station port is not looked at when the relay port is refused; either refusal makes the
    // caller return 2.
    return kvl::ui::ReadPortOption(cli, QStringLiteral("relay-port"), 1, programName, relay) &&
           kvl::ui::ReadPortOption(cli, QStringLiteral("station-port"), 1, programName, station);
}

// The main window starts and stops the network data module's links.
class NetLinks : public LinkControl {
public:
    explicit NetLinks(TDataNet& net) : net_(net) {}
    void StartTimeLink(const QString& host, kvl::MessagePort* receiver) override {
        net_.StartTimeLink(host, receiver);
    }
    void StartStationLink(const QString& host, kvl::MessagePort* receiver) override {
        net_.StartStationLink(host, receiver);
    }
    void StopTimeLink() override { net_.StopTimeLink(); }
    void StopStationLink() override { net_.StopStationLink(); }

private:
    // Not owned: the module must outlive this adapter, so it is declared before it in
    // RunManagerProgram.
    TDataNet& net_;
};

} // namespace

// Returns 2 for a refused port, kExitNotStarted when this is not the only copy or the database
// start fails, 0 after the server address question, and otherwise the message loop's own code.
int RunManagerProgram(int& argc, char** argv, Role role) {
    QApplication app(argc, argv);
    const QString programName =
        role == Role::Secretary ? QStringLiteral("KVLSecretary") : QStringLiteral("KVLManager");
    const QString title = TDataB::ApplicationTitle(role);
    kvl::ui::StartWindowedProgram(app, programName);
    quint16 relayPort = kvl::LinkPortRelay;
    quint16 stationPort = kvl::LinkPortStation;
    if (!ReadNetPorts(app, programName, relayPort, stationPort))
        return 2;
    // The name depends on the role, so the two programs are checked separately. The object stays
    // alive until this function returns.
    kvl::SingleInstance instance(programName);
    if (!kvl::ui::AcquireOnlyCopy(instance, title))
        return kvl::kExitNotStarted;

    const quint32 started = kvl::TickCount();
    auto* splash = new kvl::ui::TfStartApp(title);
    splash->show();
    // The message loop is not running yet, so the splash is painted by hand before the database
    // work occupies this thread.
    splash->repaint();
    app.processEvents();

    TDataB dataB(role);
    // The active window is looked up at each error, so the same presenter serves before and after
    // the main window exists.
    dataB.SetErrorPresenter([](const QString& title, const QString& text) {
        QMessageBox::critical(QApplication::activeWindow(), title, text);
    });
    // "Database creation..." and "Creation completed!" on a first start: a box that closes itself.
    QPointer<QMessageBox> passing;
    dataB.SetPassingMessage([&](const QString& text) {
        if (!passing) {
            passing = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
            // Closing deletes the box and the QPointer turns null, so a later message builds a new
            // one, while a message arriving earlier reuses the open box.
            passing->setAttribute(Qt::WA_DeleteOnClose);
            passing->setModal(false);
        }
        passing->setText(text);
        passing->show();
        passing->raise();
        // The box is also the timer's context: if the user closes it first, the pending call is
        // dropped with it.
        QTimer::singleShot(PassingMessageMs, passing.data(), &QWidget::close);
        app.processEvents();
    });
    try {
        dataB.DataBCreate();
    } catch (const ServerAddressMissing&) {
        // A planned restart, not a failure.
        splash->hide();
        AskServerAddress(dataB, dialogs(title));
        splash->close();
        return 0;
    } catch (const std::exception& e) {
        splash->hide();
        // A kvl::Error carries its text as a QString; other exceptions offer only what(), read
        // here as UTF-8.
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        HandleStartFailure(dataB, error ? error->message() : QString::fromUtf8(e.what()),
                           dialogs(title));
        splash->close();
        return kvl::kExitNotStarted;
    }

    TDataNet dataNet(role == Role::Secretary ? QStringLiteral("SECRETARY")
                                             : QStringLiteral("MANAGER"));
    // Set before the main window receives the adapter that can start the links.
    dataNet.setPorts(relayPort, stationPort);
    NetLinks links(dataNet);

    EventStatusWait eventStatus(dataNet);
    eventStatus.restoreCursor = [] {
        // Override cursors form a stack and each restore removes one entry. After two nested waits
        // the loop runs twice, until none is left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    };

    // The pages keep references to these: they live longer than the main window.
    SystemSappControl sapp(dataB);
    SystemPrinterChoice printers;
    TFormMain main(dataB);
    main.SetLinkControl(&links);
    main.SetEventStatusWait(&eventStatus);
    // Installed only now because the warning needs the main window as its parent.
    eventStatus.warnNoAnswer = [&main] {
        //% "Results not received!"
        QMessageBox::warning(&main, QString(), qtTrId("datab.IDS06"));
    };

    // The result dialogs, made once and reused: the members of each keep their values.
    TFormMerge merge(dataB, &main);
    main.SetMergeDialog(&merge);
    const CopyHeatFn copyHeat = [&main](const QString& idBatt, const QString& newName) {
        return main.CopyHeat(idBatt, newName);
    };
    TFormAutoBat autoBat(dataB, &main);
    autoBat.SetHeatCopier(copyHeat);
    main.SetAutoHeatsDialog(&autoBat);
    TFormAutoFin autoFin(dataB, &main);
    autoFin.SetHeatCopier(copyHeat);
    main.SetAutoFinalsDialog(&autoFin);

    // The prints: their data module, the windows they show and the main window's results print.
    try {
        StampeCore::InstallTemplates(dataB.dataFolder);
    } catch (const kvl::Error& e) {
        // A failed template installation is reported and the start goes on.
        dataB.LogError(4, e.message(), true, qtTrId("stampe.IDS11").arg(QString()));
    }
    TDMstampa dmStampa(dataB);
    kvl::report::WidgetReportOutput reportOutput(&main);
    StampeCore::Hooks printHooks;
    // Calls must come in pairs: each true pushes a cursor and each false pops one.
    printHooks.hourglass = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    printHooks.progress = [&main](int value) { main.SetProgress(value); };
    printHooks.waitEventStatus = [&eventStatus](const QString& heat) {
        return eventStatus.WaitEventStatus(heat);
    };
    StampeCore stampe(dataB, dmStampa, reportOutput, printHooks);
    // One object serves as the prints page, the main window's results printer and the team prints
    // of the competitors page, so it is built before that page.
    auto* printsPage = new TFormStampe(dataB, main, stampe, dmStampa);
    main.SetPage(TFormMain::pgStampe, printsPage);
    main.SetPrintsPage(printsPage);

    auto* nomi = new TFormNomi(dataB, main, &dataNet);
    nomi->SetTeamPrints(printsPage);
    main.SetPage(TFormMain::pgNomi, nomi);
    // The database is fetched through a function at the time of use instead of being handed over
    // once. The dialog precedes the two forms that take it by reference.
    TFormGT gt([&dataB] { return dataB.database(); }, dataB.loopTypeNames, &main);
    main.SetPage(TFormMain::pgGara, new TFormGara(dataB, main, gt));
    // The heat editor, with the result dialogs its results grid opens.
    TFormPenalita penalita([&dataB] { return dataB.database(); }, gt, &main);
    TFormGiriTempo giriTempo(&main);
    auto* batt = new TFormBatt(dataB, main, penalita, giriTempo);
    main.SetPage(TFormMain::pgBatt, batt);
    main.SetHeatEditor(batt);
    main.SetPage(TFormMain::pgSetup, new TFormSetup(dataB, main, sapp, printers));
    main.SetPage(TFormMain::pgTools, new TFormTools(dataB, main, sapp, &dataNet));
    main.SetPage(TFormMain::pgImportaNomi, new TFormImportaNomi(dataB, main));
    // The webcam of "Nuova Foto"; KORVALIN_TEST_CAMERA=1 adds a generated picture to its inputs.
    TFormFoto foto(dataB, SystemCamera(qEnvironmentVariable("KORVALIN_TEST_CAMERA") == u"1"),
                   &main);
    // Set afterwards, since the camera form is created later than the page that uses it.
    nomi->SetPhotoCapture(foto.Capture());

    // The actions below capture this by reference, so it has to stay in scope until the message
    // loop returns.
    const PageDialogs heatListDialogs = PageDialogs::Standard(&main);
    main.InstallHeatListActions([&] { ExportHeatListAction(dataB, heatListDialogs); },
                                [&] {
                                    // True also covers an import in which some rows failed, so the
                                    // heats that did get in appear in the tree.
                                    if (ImportHeatListAction(dataB, heatListDialogs))
                                        main.LoadRaceTree();
                                });

    const quint32 elapsed = kvl::TickDiff(kvl::TickCount(), started);
    // A start that took 1200 ms waits 1800 more in a local event loop, which keeps windows
    // responsive. From 3000 ms on there is no wait, and the test also keeps the unsigned
    // subtraction from wrapping.
    if (elapsed < SplashMinimumMs) {
        QEventLoop wait;
        QTimer::singleShot(int(SplashMinimumMs - elapsed), &wait, &QEventLoop::quit);
        wait.exec();
    }
    splash->close();

    // Shown only once every page and action is installed, so the user cannot reach a
    // half-connected window.
    main.show();
    return app.exec();
}

} // namespace kvlmanager
