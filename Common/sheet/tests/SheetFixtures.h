#pragma once

// Spreadsheets made at test time: .xlsx by python3-openpyxl, .xls by python3-xlwt. The body is
// Python run with `wb` the new workbook (openpyxl: its first sheet `ws`; xlwt: add the sheets),
// `datetime` imported; the file is saved to `path` after it.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace kvl::test {

// Debian's interpreter, which has the packages installed; another one first on PATH may not.
inline QString Python3() {
    const QString system = QStringLiteral("/usr/bin/python3");
    if (QFile::exists(system))
        return system;
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Empty on success, else what went wrong.
inline QString RunPython(const QString& script) {
    QProcess p;
    p.start(Python3(), {QStringLiteral("-c"), script});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("python3 failed: %1 %2")
            .arg(p.errorString(), QString::fromUtf8(p.readAllStandardError()));
    return {};
}

inline QString PythonText(const QString& s) {
    QString out = s;
    out.replace(u'\\', QLatin1String("\\\\")).replace(u'\'', QLatin1String("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

inline QString MakeXlsx(const QString& path, const QString& body) {
    return RunPython(QStringLiteral("import openpyxl, datetime\n"
                                    "wb = openpyxl.Workbook()\n"
                                    "ws = wb.active\n"
                                    "%1\n"
                                    "wb.save(%2)\n")
                         .arg(body, PythonText(path)));
}

inline QString MakeXls(const QString& path, const QString& body) {
    return RunPython(QStringLiteral("import xlwt, datetime\n"
                                    "wb = xlwt.Workbook()\n"
                                    "%1\n"
                                    "wb.save(%2)\n")
                         .arg(body, PythonText(path)));
}

} // namespace kvl::test
