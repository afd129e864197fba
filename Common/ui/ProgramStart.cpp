#include "ProgramStart.h"

#include "CarbonStyle.h"
#include "TrayWindow.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TerminationSignal.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QSessionManager>

#include <cstdio>

namespace kvl::ui {

namespace {

void nameProgram(QApplication& app, const QString& name) {
    app.setApplicationName(name);
    app.setOrganizationName(QStringLiteral("Tarnwick"));
}

} // namespace

void StartWindowedProgram(QApplication& app, const QString& name) {
    nameProgram(app, name);
    SetLanguage(LangItalian);
    if (!SetCarbonStyle(app))
        qWarning("The visual style Carbon could not be set; the default style is used.");
}

void StartTrayProgram(QApplication& app, const QString& name) {
    nameProgram(app, name);
    QApplication::setQuitOnLastWindowClosed(false);
}

void EndWithWindow(QApplication& app, TrayWindow& window, const std::function<void()>& endSession) {
    QObject::connect(&window, &TrayWindow::closed, &app, &QCoreApplication::quit);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest,
                     [endSession](QSessionManager&) { endSession(); });
#endif
    OnTerminationSignal([endSession, &window] {
        endSession();
        window.close();
    });
}

bool AcquireOnlyCopy(SingleInstance& instance, const QString& title, bool alsoOnTerminal) {
    if (instance.tryAcquire())
        return true;
    if (alsoOnTerminal)
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     instance.refusal(title).toLocal8Bit().constData());
    QMessageBox::warning(nullptr, title, instance.refusal(title));
    return false;
}

void ShowErrorAside(const QString& title, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    auto* box = new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

bool ReadPortOption(const QCommandLineParser& cli, const QString& option, uint lowest,
                    const QString& program, quint16& port) {
    if (!cli.isSet(option))
        return true;
    bool ok = false;
    const uint p = cli.value(option).toUInt(&ok);
    if (!ok || p < lowest || p > 65535) {
        std::fprintf(stderr, "%s: a port is a number from %u to 65535 (see --help)\n",
                     program.toLocal8Bit().constData(), lowest);
        return false;
    }
    port = quint16(p);
    return true;
}

} // namespace kvl::ui
