/*
 * Brings the timing program up and takes it down again, for the main station and for the second
 * loop. RunTimeProgram prepares the application, refuses a second copy, shows the splash and
 * builds a TimeProgram, whose window appears once the splash has had its minimum time. The objects
 * refer to one another, so the order in which they are made matters. A failed database start
 * leaves the window null, which is how the caller learns to quit.
 */
#include "TimeProgram.h"

#include "TFormMain.h"

#include "Time/console/SecondLoopConsole.h"
#include "Time/console/SecondLoopStores.h"
#include "Time/engine/TDM_gara.h"
#include "Time/link/Loop2Client.h"
#include "Time/link/TDataNet.h"

#include "Common/settings/Registry.h"
#include "Common/ui/ProgramStart.h"
#include "Common/ui/TfStartApp.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TickCount.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

namespace kvltime {

namespace {

constexpr quint32 kSplashMinimumMs = 3000;

} // namespace

TimeProgram::TimeProgram(const Options& options) : records(std::make_unique<RaceRecords>()) {
    const bool secondLoop = options.role == ConsoleRole::Loop2;
    // Set here as well as in RunTimeProgram, because a TimeProgram can be built without that
    // function, as the device tests do.
    TDataB::SetProgramKey(secondLoop ? QStringLiteral("Loop2") : QStringLiteral("Time"));
    dataB = std::make_unique<TDataB>(*records);
    TDataB::StartOptions database = options.database;
    database.secondLoop = secondLoop;
    // Everything below needs the open database. Leaving here keeps form null, so started() returns
    // false, and the destructor copes with the empty pointers.
    if (!dataB->DataBCreate(options.startUi, database))
        return;
    kvl::LinkServerConfig link = options.link;
    // The limit from the options serves as the default when the registry holds none.
    link.maxClientsPerAddress = kvl::Registry().readInteger(QStringLiteral("linkClientsPerAddress"),
                                                            link.maxClientsPerAddress);
    dataNet = std::make_unique<TDataNet>(*records, dataB->database(), link);
    engine = std::make_unique<TDM_gara>(*records, dataB->database(), dataB.get());
    core = std::make_unique<ConsoleCore>(*records, *dataB, *engine, dataNet.get(), options.role);
    if (secondLoop) {
        loop2Link = std::make_unique<Loop2Client>(options.mainLinkPort);
        loop2Stores =
            std::make_unique<SecondLoopStores>(TDataB::ConnectionName(), options.mainEnginePort);
        loop2 = std::make_unique<SecondLoopConsole>(*core, *loop2Stores, loop2Link.get(),
                                                    dataB->session());
        core->SetLoop2Restore(loop2Stores.get());
        core->SetSecondLoopRole(loop2.get());
    }
    form = std::make_unique<TFormMain>(*core);
}

TimeProgram::~TimeProgram() {
    form.reset();
    if (loop2Link)
        loop2Link->StopLoop2Link();
    // The core was handed a plain pointer to loop2, which is freed next, so it is taken back
    // first. After a failed start there is no core.
    if (core)
        core->SetSecondLoopRole(nullptr);
    loop2.reset();
    loop2Stores.reset();
    loop2Link.reset();
    core.reset();
    engine.reset();
    dataNet.reset();
    dataB.reset();
}

void WaitForSplash(quint32 started, quint32 minimumMs) {
    // Events run in short slices so that the splash keeps painting; the sleep keeps the loop from
    // occupying a processor.
    while (kvl::TickDiff(kvl::TickCount(), started) < minimumMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

int RunTimeProgram(int& argc, char** argv, ConsoleRole role) {
    return RunTimeProgram(argc, argv, role, {});
}

int RunTimeProgram(int& argc, char** argv, ConsoleRole role,
                   const std::function<bool(QApplication&, TimeProgram::Options&)>& configure) {
    QApplication app(argc, argv);
    TDataB::SetProgramKey(role == ConsoleRole::Loop2 ? QStringLiteral("Loop2")
                                                     : QStringLiteral("Time"));
    TimeProgram::Options options;
    options.role = role;
    // An empty function is allowed and leaves the defaults. A callback that returns false ends the
    // program before the splash and the database.
    if (configure && !configure(app, options))
        return kvl::kExitNotStarted;
    const QString name =
        role == ConsoleRole::Loop2 ? QStringLiteral("KVL2nd") : QStringLiteral("KVLTime");
    kvl::ui::StartWindowedProgram(app, name);
    app.setApplicationDisplayName(TDataB::ApplicationTitle());
    // Declared before program, so it is destroyed after it and outlives the database and the link.
    kvl::SingleInstance instance(name);
    if (!kvl::ui::AcquireOnlyCopy(instance, TDataB::ApplicationTitle()))
        return kvl::kExitNotStarted;

    const quint32 started = kvl::TickCount();
    auto* splash = new kvl::ui::TfStartApp(TDataB::ApplicationTitle());
    splash->show();
    splash->repaint();
    app.processEvents();

    // The three callbacks are set after configure has run and replace any it put there. Cancel
    // comes back as nullopt, distinct from an accepted empty text.
    options.startUi.ask = [](const QString& title, const QString& prompt,
                             const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, text, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    };
    options.startUi.warn = [](const QString& text) {
        QMessageBox::warning(nullptr, TDataB::ApplicationTitle(), text);
    };
    options.startUi.error = [](const QString& text) {
        QMessageBox::critical(nullptr, TDataB::ApplicationTitle(), text);
    };
    TimeProgram program(options);
    if (!program.started()) {
        splash->close();
        return kvl::kExitNotStarted;
    }
    // Measured from the showing of the splash: a start that took 2000 ms leaves about 1000 ms to
    // wait, one of 3000 ms or more leaves none.
    WaitForSplash(started, kSplashMinimumMs);
    splash->close();
    program.form->show();
    return app.exec();
}

} // namespace kvltime
