/*
 * Follows display messages from their JSON body through ReadDisplayMessage into a history, and
 * checks the lines kept and the message built from them. A fixed time and locale are passed in, so
 * the expected headers do not depend on the PC. The second test fills a history to its line and
 * byte limits and checks what is cut.
 */
#include "ServerApp/core/MessageHistory.h"

#include <gtest/gtest.h>

using namespace kvlsapp;

namespace {

// Hour, minute and second have one digit each, so the stamp must pad them with zeros.
const QDateTime When(QDate(2026, 12, 16), QTime(9, 5, 7));
const QLocale Italian(QLocale::Italian, QLocale::Italy);

QStringList body(const QString& json) {
    return {json};
}

TEST(MessageHistory, EntriesOfScrollAndShowMessages) {
    EXPECT_EQ(HistoryStamp(When, Italian), "16/12/2026 09:05:07");
    EXPECT_EQ(HistoryStamp(When, QLocale(QLocale::English, QLocale::UnitedStates)),
              "12/16/2026 09:05:07"); // a two-digit year in the locale gets four

    MessageHistory scroll(MessageHistory::Kind::Scroll);
    // Blanks and line ends after the text are removed, so the entry has one text line.
    scroll.add(
        ReadDisplayMessage(body(
            R"({"messaggio":{"testo":"Bandiera gialla  \r\n","veloce":3,"sender":"MANAGER"}})")),
        When, Italian);
    scroll.add(ReadDisplayMessage(body(R"({"messaggio":{"testo":"","sender":"SECRETARY"}})")), When,
               Italian);
    // A body that cannot be read gives an empty text and sender, which is recorded as "deleted!"
    // from "()".
    scroll.add(ReadDisplayMessage(body("not json")), When, Italian);
    // A line break in the text makes a new line, but in the sender it becomes a space: the header
    // must stay one line.
    scroll.add(
        ReadDisplayMessage(body(R"({"messaggio":{"testo":"riga 1\nriga 2","sender":"M\nX"}})")),
        When, Italian);
    EXPECT_EQ(scroll.lines(),
              QStringList({"----- 16/12/2026 09:05:07  (MANAGER)", "Bandiera gialla", "",
                           "----- 16/12/2026 09:05:07  (SECRETARY)", "deleted!", "",
                           "----- 16/12/2026 09:05:07  ()", "deleted!", "",
                           "----- 16/12/2026 09:05:07  (M X)", "riga 1", "riga 2", ""}));

    MessageHistory show(MessageHistory::Kind::Show);
    EXPECT_EQ(show.historyMessage(),
              QStringList({"<HIST_SHOW_MSG>", "", "<END_HIST_SHOW_MSG>"})); // empty history
    // The fields are text, title and sender. A title without text is still a message; only when
    // both are empty does the entry say "deleted!". The last blank line before the closing tag
    // belongs to the message, not to an entry.
    show.add({"", "Attenzione", "MANAGER"}, When, Italian);
    show.add({"", "", "MANAGER"}, When, Italian);
    EXPECT_EQ(
        show.historyMessage(),
        QStringList({"<HIST_SHOW_MSG>", "----- 16/12/2026 09:05:07  \"Attenzione\"  (MANAGER)", "",
                     "", "----- 16/12/2026 09:05:07  \"\"  (MANAGER)", "deleted!", "", "",
                     "<END_HIST_SHOW_MSG>"}));
}

TEST(MessageHistory, CutsWholeOldestEntriesAndShortensAnOversizedOne) {
    MessageHistory h(MessageHistory::Kind::Scroll);
    // 666 entries of 3 lines make 1998 lines; a text line that looks like a header does not end
    // an entry early.
    h.add({"----- not a header", "", "first"}, When, Italian);
    for (int i = 1; i < 666; ++i)
        h.add({QString::number(i), "", "MANAGER"}, When, Italian);
    ASSERT_EQ(h.lineCount(), 1998);
    // This entry has four lines: 1998 + 4 = 2002 is over 2000, and dropping the oldest three
    // leaves 1999.
    h.add({"two\nlines", "", "MANAGER"}, When, Italian); // 2002 lines: the first entry goes
    EXPECT_EQ(h.lineCount(), 1999);
    EXPECT_EQ(h.lines().mid(0, 3), QStringList({"----- 16/12/2026 09:05:07  (MANAGER)", "1", ""}));
    EXPECT_EQ(h.lines().mid(1995),
              QStringList({"----- 16/12/2026 09:05:07  (MANAGER)", "two", "lines", ""}));

    // One entry above 2000 lines: cut short, not the history emptied.
    QStringList many;
    // With header and closing blank this would be 2502 lines. The 2000 kept are the header, the
    // texts 0 to 1997 and the blank, and the older entries are gone.
    for (int i = 0; i < 2500; ++i)
        many << QString::number(i);
    h.add({many.join('\n'), "", "MANAGER"}, When, Italian);
    EXPECT_EQ(h.lineCount(), MessageHistory::MaxLines);
    EXPECT_EQ(h.lines()[1], "0");
    EXPECT_EQ(h.lines()[1998], "1997");
    EXPECT_EQ(h.lines().back(), "");

    // Bytes are bounded too, so a history always fits in one message of the link.
    const QString huge(600 * 1024, QChar(0x00e8)); // two bytes each in UTF-8
    h.add({huge, "", "MANAGER"}, When, Italian);
    qsizetype bytes = 0;
    // The two extra bytes stand for the CR LF that ends a line on the link.
    for (const QString& line : h.lines())
        bytes += line.toUtf8().size() + 2;
    EXPECT_LE(bytes, MessageHistory::MaxBytes);
    EXPECT_EQ(h.lineCount(), 3);
    // The shortened text must be a prefix of the original, so no character is split at the cut.
    EXPECT_TRUE(huge.startsWith(h.lines()[1]));
    EXPECT_GT(h.lines()[1].size(), 500 * 1024);
}

} // namespace
