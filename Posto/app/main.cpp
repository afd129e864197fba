// KVLPosto: the timing post of the rental edition: the splash, the database, then the operator's
// desk, which starts the decoders, the replication and the timing link.

#include "Posto/data/MainLogic.h"
#include "Posto/ui/PostBoxes.h"
#include "Posto/ui/TFormMain.h"

#include "Common/ui/ProgramStart.h"
#include "Common/ui/TfStartApp.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace kvlposto {

namespace {

constexpr quint32 kSplashMinimumMs = 3000;

int Run(int& argc, char** argv) {
    QApplication app(argc, argv);
    const QString name = QStringLiteral("KVLPosto");
    kvl::ui::StartWindowedProgram(app, name);
    app.setApplicationDisplayName(TDataB::ApplicationTitle());

    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("link-port"), QStringLiteral("Timing-link port (default 5133)."),
         QStringLiteral("port")},
        {QStringLiteral("station-port"),
         QStringLiteral("The station's data-link port (default 2212)."), QStringLiteral("port")},
        {QStringLiteral("copy-period"),
         QStringLiteral("Milliseconds between two uploads of passings (default 30000)."),
         QStringLiteral("ms")},
    });
    cli.process(app);
    MainLogic::Options options;
    if (!kvl::ui::ReadPortOption(cli, QStringLiteral("link-port"), 0, name, options.linkPort) ||
        !kvl::ui::ReadPortOption(cli, QStringLiteral("station-port"), 1, name,
                                 options.copy.stationPort))
        return 2;
    if (cli.isSet(QStringLiteral("copy-period")))
        options.copy.periodMs = cli.value(QStringLiteral("copy-period")).toUInt();

    kvl::SingleInstance instance(name);
    if (!kvl::ui::AcquireOnlyCopy(instance, TDataB::ApplicationTitle(), true))
        return kvl::kExitNotStarted;

    const quint32 started = kvl::TickCount();
    auto* splash = new kvl::ui::TfStartApp(TDataB::ApplicationTitle());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
    app.processEvents();

    PostBoxes prompts;
    // The passing notices of the database's creation stay a few seconds on their own.
    auto notice = [](const QString& text) {
        auto* box = new QMessageBox(QMessageBox::Information, TDataB::ApplicationTitle(), text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setStandardButtons(QMessageBox::NoButton);
        // A box without buttons refuses close(), and a modal one would hold the window: it is
        // modeless and goes by itself.
        box->setWindowModality(Qt::NonModal);
        box->show();
        QTimer::singleShot(3000, box, &QObject::deleteLater);
    };
    TDataB dataB(TDataB::Ui{[&prompts](const QString& t) { prompts.error(t); }, notice});
    dataB.DataBCreate();
    MainLogic logic(dataB, prompts, options);
    TFormMain frame(logic, prompts);
    prompts.SetParent(&frame);

    while (kvl::TickDiff(kvl::TickCount(), started) < kSplashMinimumMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    splash->close();
    frame.show();
    const int rc = app.exec();
    logic.FormClose();
    return rc;
}

} // namespace

} // namespace kvlposto

int main(int argc, char** argv) {
    return kvlposto::Run(argc, argv);
}
