#pragma once

// The message log of the tray programs (relay, station server, publisher): a list of lines shown
// newest first, each "dd/mm/yyyy hh:nn:ss" + code + text, cut by a block of the oldest lines when
// it grows past its limit, and written whole to a daily file after every entry, so that a second
// start on the same day loads what the first one logged.
//
// Safe to call from any thread; `changed` is emitted on the caller's thread.

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace kvl {

struct ProgramLogFormat {
    // The daily file's name as a date format with quoted literals, e.g. "'KVLSapp_'yyyyddMM'.txt'".
    QString fileNamePattern;
    // The relay and the publisher end the time stamp with a blank ("... 10:00:00 : text"); the
    // station server does not ("... 10:00:00: text").
    bool stampEndsWithBlank = true;
    int maxLines = 2000; // more lines than this make a cut
    int cutLines = 100;  // oldest lines dropped by one cut

    static ProgramLogFormat relay();         // KVLSapp_yyyyddmm.txt
    static ProgramLogFormat stationServer(); // KVLServerERR_ddmmyyyy.txt
    static ProgramLogFormat publisher();     // KVLWeb_yyyyddmm.txt
};

class ProgramLog : public QObject {
    Q_OBJECT
public:
    // `folder` empty: the suite's log folder.
    explicit ProgramLog(ProgramLogFormat format, QString folder = QString(),
                        QObject* parent = nullptr);

    // Code below 1: "<stamp>: text"; otherwise "<stamp>[%03d]: text". Then cuts and saves. A text
    // of several lines becomes one line. A file that cannot be written keeps the entry in the list
    // and says so there once, until a save succeeds again.
    void AddLog(int code, const QString& text);
    // Empties the list; the file keeps its lines until the next entry saves the list.
    void ClearLog();
    int LogCount() const;
    // Writes the whole list to today's file (whole or not at all); false on failure.
    bool SaveLog();
    // Replaces the list by today's file when it exists. An entry before it takes the file's lines
    // in first, so a day's file only grows.
    void LoadLog();
    QString LogFileName() const;
    QStringList lines() const; // newest first

    // The line an entry gives at `when` (also for tests).
    QString FormatLine(const QDateTime& when, int code, const QString& text) const;

    // Tests set the clock; an empty function restores the real one.
    void setClock(std::function<QDateTime()> clock);

signals:
    void changed();

private:
    QDateTime now() const;
    QString fileNameLocked() const;
    static QStringList readLines(const QString& fileName);
    bool saveLocked();

    ProgramLogFormat format_;
    QString folder_;
    std::function<QDateTime()> clock_;
    mutable QMutex mutex_;
    QStringList lines_;
    QString loadedFile_; // the daily file whose lines the list holds
    bool saveFailureShown_ = false;
};

} // namespace kvl
