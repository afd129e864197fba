#pragma once

#include <QApplication>
#include <QStringList>

// kvlreport laps|results|grid|grid-pos|grid-num|average|sum|line HEAT OUTPUT: a heat print of the
// management program, run by its own code on the race database of KORVALIN_HOME, to a file or
// (with `preview`) in the preview window.
bool IsPrintCommand(const QString& command);
int RunPrintCommand(QApplication& app, const QString& command, const QStringList& args,
                    bool preview);
