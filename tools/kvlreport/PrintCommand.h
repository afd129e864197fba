#pragma once

#include <QApplication>
#include <QStringList>

// kvlreport PRINT [ARGS] OUTPUT: a print of the management program (of a heat, or of the event),
// run by its own code on the race database of KORVALIN_HOME, to a file or (with `preview`) in the
// preview window.
bool IsPrintCommand(const QString& command);
int RunPrintCommand(QApplication& app, const QString& command, const QStringList& args,
                    bool preview);
