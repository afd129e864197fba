#pragma once

// The suite's visual style "Carbon": a dark graphite look with orange highlights, shared by the
// management, timing and post programs. One style sheet plus a matching palette, so that widgets
// the sheet does not name still fit.

#include <QColor>
#include <QString>

class QApplication;

namespace kvl::ui {

enum class CarbonRole {
    Window,         // page backgrounds
    Panel,          // raised panels, tool bars
    Base,           // editors, grids, trees
    Text,           // ordinary text
    DimText,        // secondary text
    Accent,         // highlight, selection, hovered frames
    TreeBackground, // tree-view background
    TreeText,       // list-item text
};

QColor CarbonColor(CarbonRole role);

// The style sheet text.
QString CarbonStyleSheet();

// Sets the style on the application. False (the application keeps the platform's style) when the
// style sheet cannot be loaded.
bool SetCarbonStyle(QApplication& app);

// The name of the visual style in use: "Carbon" once SetCarbonStyle set it, else the name of the
// application's widget style ("fusion", "windows", ...).
QString ActiveStyleName();

} // namespace kvl::ui
