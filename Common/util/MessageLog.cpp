#include "MessageLog.h"

#include "Paths.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

namespace kvl {

MessageLog::MessageLog(QString filePrefix, int maxLines, QObject* parent)
    : QObject(parent), prefix_(std::move(filePrefix)), maxLines_(qMax(1, maxLines)) {}

QString MessageLog::currentFile() const {
    return Paths::logDir() + u'/' + prefix_ +
           QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".txt");
}

bool MessageLog::add(const QString& text) {
    // One entry is one line of the file: text from a peer (a user name, a device's answer) must
    // not be able to write lines of its own.
    QString oneLine = text;
    for (QChar& c : oneLine)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u' ' +
        oneLine;
    bool written = false;
    {
        QMutexLocker lock(&mutex_);
        lines_.prepend(line);
        while (lines_.size() > maxLines_)
            lines_.removeLast();
        QFile f(currentFile());
        if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            QTextStream out(&f);
            out << line << '\n';
            out.flush();
            written = f.error() == QFile::NoError;
        }
    }
    emit lineAdded(line);
    return written;
}

QStringList MessageLog::lines() const {
    QMutexLocker lock(&mutex_);
    return lines_;
}

void MessageLog::clear() {
    QMutexLocker lock(&mutex_);
    lines_.clear();
}

} // namespace kvl
