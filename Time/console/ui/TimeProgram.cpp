#include "TimeProgram.h"

#include "TFormMain.h"

#include "Time/engine/TDM_gara.h"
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
    dataB = std::make_unique<TDataB>(*records);
    if (!dataB->DataBCreate(options.startUi, options.database))
        return;
    kvl::LinkServerConfig link = options.link;
    link.maxClientsPerAddress = kvl::Registry().readInteger(QStringLiteral("linkClientsPerAddress"),
                                                            link.maxClientsPerAddress);
    dataNet = std::make_unique<TDataNet>(*records, dataB->database(), link);
    engine = std::make_unique<TDM_gara>(*records, dataB->database(), dataB.get());
    core = std::make_unique<ConsoleCore>(*records, *dataB, *engine, dataNet.get(), options.role);
    form = std::make_unique<TFormMain>(*core);
}

TimeProgram::~TimeProgram() {
    form.reset();
    core.reset();
    engine.reset();
    dataNet.reset();
    dataB.reset();
}

void WaitForSplash(quint32 started, quint32 minimumMs) {
    while (kvl::TickDiff(kvl::TickCount(), started) < minimumMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

int RunTimeProgram(int& argc, char** argv, ConsoleRole role) {
    QApplication app(argc, argv);
    const QString name =
        role == ConsoleRole::Loop2 ? QStringLiteral("KVL2nd") : QStringLiteral("KVLTime");
    kvl::ui::StartWindowedProgram(app, name);
    app.setApplicationDisplayName(TDataB::ApplicationTitle());
    kvl::SingleInstance instance(name);
    if (!kvl::ui::AcquireOnlyCopy(instance, TDataB::ApplicationTitle()))
        return kvl::kExitNotStarted;

    const quint32 started = kvl::TickCount();
    auto* splash = new kvl::ui::TfStartApp(TDataB::ApplicationTitle());
    splash->show();
    splash->repaint();
    app.processEvents();

    TimeProgram::Options options;
    options.role = role;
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
    WaitForSplash(started, kSplashMinimumMs);
    splash->close();
    program.form->show();
    return app.exec();
}

} // namespace kvltime
