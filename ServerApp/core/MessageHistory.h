#pragma once

// The relay's history of one kind of display message (scrolling or immediate): three or more lines
// per message that a management program sent (a header with the time and the sender, the text, an
// empty line), sent whole to every client after each new message so that the database tools page
// shows the last ones.
//
// The history keeps whole entries: when it holds more than 2000 lines or more bytes than one
// history message may carry, the oldest entries go; a single entry that is too large on its own is
// cut short, never the history emptied.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <deque>

namespace kvlsapp {

// What the relay reads of a SCROLL_MSG or SHOW_MSG body: one JSON object {"messaggio": {...}}. A
// body that is not such an object gives empty texts.
struct DisplayMessage {
    QString text;
    QString title; // SHOW_MSG only
    QString sender;
};
DisplayMessage ReadDisplayMessage(const QStringList& body);

// The short date of `locale` with a four-digit year, then the time: "dd/MM/yyyy HH:mm:ss".
QString HistoryStamp(const QDateTime& when, const QLocale& locale);

class MessageHistory {
public:
    enum class Kind { Scroll, Show };

    static constexpr int MaxLines = 2000;
    // Bytes of the lines (with their line breaks); far below the link's message limit.
    static constexpr qsizetype MaxBytes = 1024 * 1024;

    explicit MessageHistory(Kind kind) : kind_(kind) {}

    // Appends the entry of a display message received at `when`, then cuts.
    void add(const DisplayMessage& message, const QDateTime& when,
             const QLocale& locale = QLocale());

    QStringList lines() const;
    int lineCount() const { return lineCount_; }
    // HIST_SCROLL_MSG or HIST_SHOW_MSG: the opening line, every history line, one empty line, the
    // closing line.
    QStringList historyMessage() const;

private:
    struct Entry {
        QStringList lines;
        qsizetype bytes = 0;
    };
    static Entry makeEntry(QStringList lines);
    void cut();

    Kind kind_;
    std::deque<Entry> entries_;
    int lineCount_ = 0;
    qsizetype bytes_ = 0;
};

} // namespace kvlsapp
