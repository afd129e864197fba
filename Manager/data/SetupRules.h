#pragma once

// Rules of the setup page that need neither a database nor a screen: the rows of its value lists,
// the checks and conversions of their texts, the stored form of the output programmes, the points
// arithmetic and the penalty time texts.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kvlmanager {

// The four value lists of tab "Generale".
enum SetupList { slEvento = 0, slServer, slStampe, slVarie, SetupListCount };

enum EventoRow { erMinBoxTime = 0, erPenaltyBoxTime, erAutoCambio, erDNxFondo, EventoRows };
enum ServerRow { srDbServer = 0, srTime, srServerP, ServerRows };
enum StampeRow { prReport = 0, prEtich, prBracci, StampeRows };
enum VarieRow {
    vrLanguage = 0,
    vrPercBest,
    vrHideDecoder,
    vrHideFC,
    vrMaxSpeed1,
    vrMaxSpeed2,
    vrUser1,
    vrUser2,
    vrUser3,
    vrUser4,
    vrHits1,
    vrHits2,
    vrStrength1,
    vrStrength2,
    vrNoEdiName,
    VarieRows
};

int SetupListRows(int list);

// How a row's value is edited.
enum class RowEditor { Plain, YesNo, Language, Printer };
RowEditor SetupRowEditor(int list, int row);

// Captions in the active language.
QString SetupListTitle(int list);
QString SetupRowCaption(int list, int row);

// The yes/no pick list: line 0 "no", line 1 "YES" in the active language. A value is true unless
// its text is the "no" line exactly, so an empty or unknown text counts as yes.
QStringList YesNoTexts();
QString YesNoText(bool value);
bool YesNoValue(const QString& text);

// The program's languages by number minus one: "Italiano", "English", "Deutsch".
QStringList LanguageNames();
// 1 to 3 for a language name, 0 for any other text.
int LanguageOfName(const QString& name);

// A checked row: its trimmed text is a whole decimal number of 0 or more.
bool IsWholeNonNegative(const QString& text);
// Trimmed text as a whole number, 0 when it is not one (" 007 " gives 7).
int WholeOrZero(const QString& text);
// A decimal number written with a point or a comma; none for an empty or bad text.
std::optional<double> ParseDecimal(const QString& text);
QString DecimalText(double value);

// One output of the board: command, duration in whole seconds, two conditions. Stored under
// "progOut_<n>" as "command_duration_condition1_condition2".
struct OutputProgram {
    int command = 0;
    int duration = 0;
    int condition1 = 0;
    int condition2 = 0;
    bool operator==(const OutputProgram&) const = default;
};
constexpr int OutputCount = 16;
QString OutputKey(int n); // n = 1..16
// The value of a missing key: command n for outputs 1 to 8, all zeros for 9 to 16.
QString DefaultOutputValue(int n);
// Numbers that do not read as such are 0.
OutputProgram ParseOutput(const QString& value);
QString FormatOutput(const OutputProgram& program);
// Command texts by index (0 is the empty "no command"); condition texts by index (0 empty).
QStringList OutputCommandTexts();
QStringList OutputConditionTexts();
// Index of a text in a list, 0 when it is not there.
int OutputTextIndex(const QStringList& texts, const QString& text);
// Outputs 1 to 8 (rows 0 to 7) are tinted in the grid.
bool OutputRowTinted(int row);
constexpr int MaxOutputDuration = 99;

// Rounding to 2 decimals as the points have always been rounded: halves go to the even digit.
double RoundTo2(double value);
// Total of a series: 1 to 100000.
bool SeriesTotalInRange(int total);
// start, start + interval, ... (total values), each term rounded to 2 decimals.
QList<double> SeriesPoints(double start, double interval, int total);
// Points of a duplicated scale.
double DuplicatedPoints(double value, bool halve);
// Whether a scale's points grow with the position, from its points in position order: the first
// two values as whole numbers, the second greater than the first. One row gives false; none gives
// no answer (the scale keeps its value).
std::optional<bool> ScaleGrows(const QList<double>& points);

// Penalty time: a day fraction shown as "hh:nn:ss", empty when 0.
QString PenaltyTimeText(double dayFraction);
// "h:mm", "h:mm:ss" (hours below 24); empty or "0" is 0; none for a text that is not a time.
std::optional<double> ParsePenaltyTime(const QString& text);
// "Auto" column: 0 "no", 1 the pit-lane speed limit; display text empty but for 1.
QStringList PenaltyAutoTexts();
QString PenaltyAutoDisplay(int tpAuto);

} // namespace kvlmanager
