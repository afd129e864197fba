#include "ProgramStart.h"

#include "CarbonStyle.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QMessageBox>

namespace kvl::ui {

void StartWindowedProgram(QApplication& app, const QString& name) {
    app.setApplicationName(name);
    app.setOrganizationName(QStringLiteral("Tarnwick"));
    SetLanguage(LangItalian);
    if (!SetCarbonStyle(app))
        qWarning("The visual style Carbon could not be set; the default style is used.");
}

bool AcquireOnlyCopy(SingleInstance& instance, const QString& title) {
    if (instance.tryAcquire())
        return true;
    QMessageBox::warning(nullptr, title, instance.refusal(title));
    return false;
}

} // namespace kvl::ui
