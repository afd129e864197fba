#pragma once

// The passing editor of the post's commands (TFormGT) without its widgets: the four modes that
// the commands open, the competitor list it keeps between showings, the race-number look-up
// ("%4d", as race numbers are stored) and the time it reads and shows.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvlposto {

// What the commands ask of the editor; the dialog gives it, tests give answers.
class PassingEditor {
public:
    virtual ~PassingEditor() = default;
    // Each opens the editor in its mode and returns true for OK.
    virtual bool ShowNote(const QString& caption, const QString& header) = 0;
    virtual bool ShowAdd(const QString& caption, const QString& header) = 0;
    virtual bool ShowAssign(const QString& caption, const QString& header) = 0;
    virtual bool ShowEdit(const QString& caption, const QString& header) = 0;

    double timeValue = 0;  // day fraction; negative: to subtract
    int competitorId = -1; // nomi.idx; -1 none
    QString noteText;
};

class PassingEditorLogic {
public:
    enum class Mode { Note, Add, Assign, Edit };

    // The race number as stored: "%4d" of a number, else the text as typed.
    static QString RaceNumberKey(const QString& text);
    // `nomi.idx` of the competitor with that race number (any case), nullopt when none has it.
    static std::optional<int> FindRaceNumber(const QSqlDatabase& db, const QString& text);
    // "[numGara] nome cognome", or "nome cognome" without a race number.
    static QString CompetitorEntry(const QString& numGara, const QString& nome,
                                   const QString& cognome);

    // The editor's time text: "hh:mm:ss.zzz", "-" in front of a negative time.
    static QString FormatTime(double dayFraction, QChar sep);
    // The time read back; nullopt for a text that is no time of day.
    static std::optional<double> ParseTime(const QString& text, QChar sep);

    // LoadCompetitors: kept while it holds entries and `changed` is false; `changed` is cleared.
    // Throws kvl::Error.
    void LoadCompetitors(const QSqlDatabase& db, bool& changed);
    // The entry whose stored race number is that of the text; -1 for none or an empty text.
    int IndexOfRaceNumber(const QString& text) const;

    struct Fields {
        bool listVisible = false;
        int listIndex = -1;
        bool numberVisible = false;
        QString number;
        QString time;
        QString note;
    };
    struct Result {
        bool close = true;
        QStringList errors; // texts to show, in order
    };
    // OKBtnClick: fills the editor's results; the dialog stays open unless `close`.
    Result Ok(const Fields& f, const QSqlDatabase& db, QChar sep, PassingEditor& out) const;

    QStringList entries;
    QStringList competitorIds;
    QStringList raceNumbers;
};

} // namespace kvlposto
