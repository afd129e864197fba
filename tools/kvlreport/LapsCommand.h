#pragma once

#include <QApplication>
#include <QStringList>

// kvlreport laps HEAT OUTPUT: the management program's lap history print, run by its own code on
// the race database of KORVALIN_HOME, to a file or (with `preview`) in the preview window.
int RunLapsCommand(QApplication& app, const QStringList& args, bool preview);
