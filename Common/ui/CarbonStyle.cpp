/*
 * Gives the application its dark look from two sources that must agree: a style sheet read from
 * the Qt resources and a palette built from the role colours. SetCarbonStyle loads the sheet
 * first, applies both, then leaves a mark on the application object. ActiveStyleName believes that
 * mark only while the application's sheet still equals the resource.
 */
#include "CarbonStyle.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kvl::ui {

namespace {
const char* const kStyleProperty = "kvlVisualStyle";
} // namespace

QColor CarbonColor(CarbonRole role) {
    switch (role) {
    case CarbonRole::Window:
        return QColor(0x23, 0x27, 0x2b);
    case CarbonRole::Panel:
        return QColor(0x2e, 0x33, 0x39);
    case CarbonRole::Base:
        return QColor(0x1b, 0x1e, 0x22);
    case CarbonRole::Text:
        return QColor(0xdc, 0xe1, 0xe6);
    case CarbonRole::DimText:
        return QColor(0x8b, 0x94, 0x9e);
    case CarbonRole::Accent:
        return QColor(0xf0, 0x8a, 0x24);
    case CarbonRole::TreeBackground:
        return QColor(0x1f, 0x23, 0x27);
    case CarbonRole::TreeText:
        return QColor(0xd0, 0xd6, 0xdc);
    }
    // Reached only by a value outside the enumeration; the result is then an invalid colour.
    return {};
}

QString CarbonStyleSheet() {
    QFile f(QStringLiteral(":/kvl/ui/Carbon.qss"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

bool SetCarbonStyle(QApplication& app) {
    const QString sheet = CarbonStyleSheet();
    // Checked before anything is changed, so a false return leaves the application as it was.
    if (sheet.isEmpty())
        return false;
    // create() gives null when the style is not available; the current one then stays. setStyle
    // takes ownership.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QPalette p;
    p.setColor(QPalette::Window, CarbonColor(CarbonRole::Window));
    p.setColor(QPalette::WindowText, CarbonColor(CarbonRole::Text));
    p.setColor(QPalette::Base, CarbonColor(CarbonRole::Base));
    p.setColor(QPalette::AlternateBase, CarbonColor(CarbonRole::Panel));
    p.setColor(QPalette::Text, CarbonColor(CarbonRole::Text));
    p.setColor(QPalette::Button, CarbonColor(CarbonRole::Panel));
    p.setColor(QPalette::ButtonText, CarbonColor(CarbonRole::Text));
    p.setColor(QPalette::Highlight, CarbonColor(CarbonRole::Accent));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, CarbonColor(CarbonRole::Panel));
    p.setColor(QPalette::ToolTipText, CarbonColor(CarbonRole::Text));
    p.setColor(QPalette::PlaceholderText, CarbonColor(CarbonRole::DimText));
    // setColor without a group writes all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, CarbonColor(CarbonRole::DimText));
    p.setColor(QPalette::Disabled, QPalette::WindowText, CarbonColor(CarbonRole::DimText));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, CarbonColor(CarbonRole::DimText));
    app.setPalette(p);
    app.setStyleSheet(sheet);
    app.setProperty(kStyleProperty, QStringLiteral("Carbon"));
    return true;
}

QString ActiveStyleName() {
    // Null without an application object, and also under a plain QCoreApplication, which has no
    // widget style.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return {};
    const QString carbon = app->property(kStyleProperty).toString();
    // The mark outlives a later setStyleSheet, so the sheet is compared too; if another has
    // replaced it, the widget style's name is returned.
    if (!carbon.isEmpty() && app->styleSheet() == CarbonStyleSheet())
        return carbon;
    return QApplication::style() ? QApplication::style()->name() : QString();
}

} // namespace kvl::ui
