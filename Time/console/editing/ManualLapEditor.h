#pragma once

// The manual lap and flag editor without its window: one instance for the program's life, whose
// members keep their values from one use to the next. A caller puts its starting values into the
// members, calls one of the nine modes, and after OK reads the answers back from the members.
// The mode decides which fields the dialog shows and fills the competitor list; the dialog
// itself is shown through ConsolePrompts::ShowLapEditor (the window's TFormGT, or a test's
// script), which writes what the operator typed into `fields` and calls OKBtnClick.
//
// Only the form of the time text is checked here; whether an answer makes sense for the race is
// the caller's business.

#include "Time/engine/RaceState.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kvltime {

class ConsolePrompts;

class ManualLapEditor {
public:
    enum Mode {
        mdTimeLapsNote,
        mdTimeNote,
        mdTime,
        mdDriverTime,
        mdDriver,
        mdFlag,
        mdTranspDriver,
        mdTeamTranspDriver,
        mdNote
    };
    // Modal results.
    enum Result { mrOk = 1, mrCancel = 2 };

    ManualLapEditor(RaceRecords& records, const QSqlDatabase& db);
    void SetPrompts(ConsolePrompts* prompts) { prompts_ = prompts; }

    // --- members: what callers set before and read after OK ---
    double tempo = 0; // day fraction; negative: entered with a leading "-"
    int32_t giri = 0;
    int32_t slot = -1;   // entry slot of the chosen competitor, -1: none or not in the race
    int32_t idNome = -1; // before ShowDriverTime: the competitor to preselect
    QString nota;
    int32_t tipoBandiera = -1;
    bool listaNomi = false; // the competitor list comes from the database
    QString team;           // team filter of the database listing

    // --- the modes; each returns mrOk or mrCancel ---
    int ShowTimeLapsNote(const QString& caption, const QString& message);
    int ShowTimeNote(const QString& caption, const QString& message);
    int ShowTime(const QString& caption, const QString& message);
    int ShowDriverTime(const QString& caption, const QString& message);
    int ShowDriver(const QString& caption, const QString& message);
    int ShowFlag(const QString& caption, const QString& message);
    int ShowTranspDriver(const QString& caption, int transp);
    int ShowTeamTranspDriver(const QString& caption, int transp, const QString& teamName);
    int ShowNote(const QString& caption, const QString& message);

    // --- what the dialog shows ---
    struct View {
        Mode mode = mdTime;
        QString caption;
        QString message; // mini-HTML
        QString timeLabel;
        bool flagKind = false, time = false, laps = false, drivers = false, raceNumber = false,
             note = false, showAll = false;
        int dropDownExtra = 0; // pixels the competitor drop-down is wider than the list
    };
    const View& view() const { return view_; }
    const QStringList& driverItems() const { return items_; }
    int itemSlot(int item) const;
    int itemId(int item) const;
    int itemOfId(int id) const;
    // The flag kinds offered, in order: name and LapKind.
    static const QList<QPair<QString, int>>& FlagKinds();

    // --- the fields as the operator leaves them ---
    struct Fields {
        QString tempo;         // EDI_tempo, at most 13 characters
        QString giri;          // EDI_giri
        QString nota;          // Memo1, one paragraph
        QString nGara;         // EDI_nGara, at most 4 characters
        int pilota = -1;       // item of CBX_piloti
        int tipoBandiera = -1; // item of CBX_tipoBandiera; stays from one use to the next
        bool vediTutti = false;
    };
    Fields fields;

    // The members into the fields, as the dialog opens.
    void FormShow();
    // The fields into the members. False when the time text is not a time: the dialog stays
    // open (it shows InvalidTimeText) and no member changes.
    bool OKBtnClick();
    // The race number typed: selects the competitor of the last database listing with that
    // number, or no item.
    void EDI_nGaraChange(const QString& text);
    // "Vedi tutti": every registered competitor, or the race's.
    void CHB_vediTuttiClick(bool checked);
    // Fills the competitor list: from the database when listaNomi is set (then cleared), else
    // the race's entries by race number, without placeholders when asked.
    void FillDriverList(bool noPlaceholders);

    static QString InvalidTimeText();
    // "hh:mm:ss.zzz", "-" in front of a negative value.
    static QString FormatTime(double tempo);
    // The time text: an optional "+", a clock part (a "-" anywhere makes it negative) completed on
    // the left from "00:00:00", and a fraction after the last "." cut to milliseconds.
    static std::optional<double> ParseTime(const QString& text);
    // The console's times are times of day.
    static constexpr int kHoursLimit = 24;
    static constexpr int kTimeMaxChars = 13;
    static constexpr int kLapsMaxChars = 6;
    static constexpr int kRaceNumberMaxChars = 4;

private:
    int show(Mode mode, const QString& caption, const QString& message);
    int showTransponder(Mode mode, const QString& caption, int transp);

    RaceRecords& r_;
    QSqlDatabase db_;
    ConsolePrompts* prompts_ = nullptr;
    View view_;
    QStringList items_;
    QList<int> itemSlots_;
    QList<int> itemIds_;
    // The rows of the last database listing: competitor id and race number.
    std::vector<std::pair<int, QString>> listed_;
};

} // namespace kvltime
