/*
 * Keeps a bounded history of display messages and formats it as one link message. Each added
 * message becomes an entry of header, text lines and a closing empty line, appended at the back,
 * while the oldest entries leave from the front. The line and byte totals are kept beside the
 * entries, so each change to the list must adjust both or the limits stop holding.
 */
#include "MessageHistory.h"

#include "Common/link/LinkProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kvlsapp {

namespace {

// Bytes a line takes in the history message: its UTF-8 and CR LF.
qsizetype lineBytes(const QString& line) {
    // "é" counts 4: two bytes of UTF-8 and two for the line end.
    return line.toUtf8().size() + 2;
}

// A header is one line whatever the sender or the title hold.
QString oneLine(QString text) {
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}

// Only the end is trimmed, so indentation at the start survives. A text of nothing but blanks
// becomes empty, which add() treats as a deletion.
QString chopTrailing(QString text) {
    qsizetype end = text.size();
    while (end > 0) {
        const QChar c = text.at(end - 1);
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            break;
        --end;
    }
    text.truncate(end);
    return text;
}

// The longest start of `line` whose UTF-8 fits in `bytes`.
QString cutToBytes(const QString& line, qsizetype bytes) {
    qsizetype used = 0;
    qsizetype i = 0;
    while (i < line.size()) {
        // A surrogate pair is one character of 4 bytes and is taken or left whole, so the cut does
        // not fall inside it. With 4 bytes allowed, "aé€" gives "aé": 1 + 2 fit, and 3 more would
        // make 6.
        const bool pair = line.at(i).isHighSurrogate() && i + 1 < line.size();
        const char32_t cp = pair ? QChar::surrogateToUcs4(line.at(i), line.at(i + 1))
                                 : char32_t(line.at(i).unicode());
        const qsizetype n = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (used + n > bytes)
            break;
        used += n;
        i += pair ? 2 : 1;
    }
    return line.left(i);
}

} // namespace

// Broken JSON or a missing key raises no error: the fields concerned come back empty. If all are
// empty, add() records the message as "deleted!".
DisplayMessage ReadDisplayMessage(const QStringList& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body.join(u'\n').toUtf8());
    const QJsonObject m = doc.object().value(QLatin1String("messaggio")).toObject();
    return {m.value(QLatin1String("testo")).toString(), m.value(QLatin1String("titolo")).toString(),
            m.value(QLatin1String("sender")).toString()};
}

QString HistoryStamp(const QDateTime& when, const QLocale& locale) {
    static const QRegularExpression year(QStringLiteral("y+"));
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The pattern takes a whole run of y, so "dd/MM/yy" becomes "dd/MM/yyyy" and a format that
    // already has four stays as it is.
    format.replace(year, QStringLiteral("yyyy"));
    return locale.toString(when.date(), format) + u' ' +
           when.time().toString(QStringLiteral("HH:mm:ss"));
}

MessageHistory::Entry MessageHistory::makeEntry(QStringList lines) {
    Entry e;
    for (const QString& line : lines)
        e.bytes += lineBytes(line);
    // The bytes are summed before this move, which leaves the parameter without its lines.
    e.lines = std::move(lines);
    return e;
}

void MessageHistory::add(const DisplayMessage& message, const QDateTime& when,
                         const QLocale& locale) {
    QString header = QStringLiteral("----- ") + HistoryStamp(when, locale);
    if (kind_ == Kind::Show)
        header += QStringLiteral("  \"") + oneLine(message.title) + u'"';
    header += QStringLiteral("  (") + oneLine(message.sender) + u')';

    QString text = chopTrailing(message.text);
    // In a Show history a title alone is still a message, so an empty text means deletion only
    // when the title is empty too. A Scroll history ignores the title.
    if (text.isEmpty() && (kind_ == Kind::Scroll || message.title.isEmpty()))
        text = QStringLiteral("deleted!");
    QStringList lines{header};
    lines << kvl::SplitLinkLines(text);
    if (lines.size() == 1) // an empty text with a title keeps its empty line
        lines << QString();
    lines << QString();

    entries_.push_back(makeEntry(std::move(lines)));
    // The totals must include the new entry before cut() compares them with the limits.
    lineCount_ += int(entries_.back().lines.size());
    bytes_ += entries_.back().bytes;
    cut();
}

void MessageHistory::cut() {
    // Stops at one entry, so the newest message is kept even when it alone exceeds a limit.
    while (entries_.size() > 1 && (lineCount_ > MaxLines || bytes_ > MaxBytes)) {
        lineCount_ -= int(entries_.front().lines.size());
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
    if (lineCount_ <= MaxLines && bytes_ <= MaxBytes)
        return;
    // One entry too large by itself: its header, as much text as fits, its empty line.
    const QStringList& old = entries_.front().lines;
    QStringList kept{old.front()};
    // The header and the closing empty line (2 bytes) are set aside first; the text shares what
    // remains.
    qsizetype budget = MaxBytes - lineBytes(old.front()) - lineBytes(QString());
    // The loop leaves out the old closing line and keeps one line of room for the new one. Each
    // text line needs 2 bytes for its end, so it goes on only while more than that is left, and a
    // cut line gets budget - 2 bytes of text.
    for (qsizetype i = 1; i + 1 < old.size() && kept.size() < MaxLines - 1 && budget > 2; ++i) {
        const qsizetype need = lineBytes(old[i]);
        kept << (need <= budget ? old[i] : cutToBytes(old[i], budget - 2));
        budget -= lineBytes(kept.back());
    }
    kept << QString();
    entries_.front() = makeEntry(std::move(kept));
    lineCount_ = int(entries_.front().lines.size());
    bytes_ = entries_.front().bytes;
}

QStringList MessageHistory::lines() const {
    QStringList all;
    all.reserve(lineCount_);
    for (const Entry& e : entries_)
        all << e.lines;
    return all;
}

// The last entry already ends with an empty line, so a filled history has two before the end tag.
// An empty history gives three lines: the opening tag, an empty line and the end tag.
QStringList MessageHistory::historyMessage() const {
    const QString name =
        kind_ == Kind::Scroll ? QStringLiteral("HIST_SCROLL_MSG") : QStringLiteral("HIST_SHOW_MSG");
    QStringList message{u'<' + name + u'>'};
    message << lines();
    message << QString();
    message << QStringLiteral("<END_") + name + u'>';
    return message;
}

} // namespace kvlsapp
