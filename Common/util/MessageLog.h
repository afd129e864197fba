#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kvl {

// A program's message log: a bounded list of lines stamped "dd/mm/yyyy hh:nn:ss", newest first,
// each line also appended to a daily file "<prefix>ddmmyyyy.txt" in the log folder.
// Safe to call from any thread; `lineAdded` is emitted on the caller's thread.
class MessageLog : public QObject {
    Q_OBJECT
public:
    explicit MessageLog(QString filePrefix, int maxLines = 1000, QObject* parent = nullptr);

    // Adds a line; returns false when the daily file could not be written (the line is kept).
    bool add(const QString& text);
    QStringList lines() const; // newest first
    void clear();
    QString currentFile() const;

signals:
    void lineAdded(const QString& stampedLine);

private:
    mutable QMutex mutex_;
    QString prefix_;
    int maxLines_;
    QStringList lines_;
};

} // namespace kvl
