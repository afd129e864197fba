/*
 * Turns the setup page's texts into values and back, and decides row by row which caption and
 * editor a value list uses. The functions keep no changing state: results depend on the arguments
 * and, for captions and pick lists, on the active translation. Lists and rows are addressed by
 * enum numbers, and an unknown pair gives an empty text, zero rows or the plain editor. Number
 * readers such as WholeOrZero put 0 for unreadable text, while IsWholeNonNegative and the optional
 * results report it, so typed text has to be checked before the lenient conversion hides a
 * mistake.
 */
#include "SetupRules.h"

#include <QRegularExpression>

#include <cmath>

namespace kvlmanager {

// The counts are the last entries of the row enums, so a row inserted before that entry is counted
// without a change here. An unknown list has 0 rows, which leaves a loop over it empty.
int SetupListRows(int list) {
    switch (list) {
    case slEvento:
        return EventoRows;
    case slServer:
        return ServerRows;
    case slStampe:
        return StampeRows;
    case slVarie:
        return VarieRows;
    default:
        return 0;
    }
}

RowEditor SetupRowEditor(int list, int row) {
    // Row numbers repeat between lists: 2 is erAutoCambio here but vrHideDecoder in slVarie, so
    // the list must be tested along with the row.
    if (list == slEvento && (row == erAutoCambio || row == erDNxFondo))
        return RowEditor::YesNo;
    if (list == slVarie && row == vrNoEdiName)
        return RowEditor::YesNo;
    if (list == slVarie && row == vrLanguage)
        return RowEditor::Language;
    if (list == slStampe)
        return RowEditor::Printer;
    return RowEditor::Plain;
}

QString SetupListTitle(int list) {
    switch (list) {
    case slEvento:
        //% "Race"
        return qtTrId("setup.VAL_evento");
    case slServer:
        //% "Network connections"
        return qtTrId("setup.VAL_server");
    case slStampe:
        //% "Prints"
        return qtTrId("setup.VAL_stampe");
    case slVarie:
        //% "Miscellaneous"
        return qtTrId("setup.VAL_varie");
    default:
        return QString();
    }
}

QString SetupRowCaption(int list, int row) {
    if (list == slEvento) {
        switch (row) {
        case erMinBoxTime:
            //% "Minimum pit time for endurance races (sec)"
            return qtTrId("setup.minboxtime");
        case erPenaltyBoxTime:
            //% "Pit penalty under the minimum time (sec)"
            return qtTrId("setup.penaltyBoxTime");
        case erAutoCambio:
            //% "Automatic driver change in endurance races"
            return qtTrId("setup.flAutoCambioE");
        case erDNxFondo:
            //% "DNS, DNF at the bottom of the classification"
            return qtTrId("setup.flDNxFondo");
        }
    } else if (list == slServer) {
        switch (row) {
        case srDbServer:
            //% "DB server address"
            return qtTrId("setup.dbServer");
        case srTime:
            //% "Time address"
            return qtTrId("setup.addrTime");
        case srServerP:
            //% "Station server address"
            return qtTrId("setup.addrServerP");
        }
    } else if (list == slStampe) {
        switch (row) {
        case prReport:
            //% "Report printer"
            return qtTrId("setup.reportPrinter");
        case prEtich:
            //% "Label printer"
            return qtTrId("setup.etichPrinter");
        case prBracci:
            //% "Wristband printer"
            return qtTrId("setup.bracciPrinter");
        }
    } else if (list == slVarie) {
        switch (row) {
        case vrLanguage:
            //% "Program language"
            return qtTrId("setup.language");
        case vrPercBest:
            //% "High lap time warning percentage"
            return qtTrId("setup.percBest");
        case vrHideDecoder:
            //% "Decoder block time at a grid start (sec)"
            return qtTrId("setup.hideDecoder");
        case vrHideFC:
            //% "Photocell / transponder blanking time (ms)"
            return qtTrId("setup.hideFC");
        case vrMaxSpeed1:
            //% "Pit lane speed limit 1 (km/h)"
            return qtTrId("setup.maxSpeedBox1");
        case vrMaxSpeed2:
            //% "Pit lane speed limit 2 (km/h)"
            return qtTrId("setup.maxSpeedBox2");
        case vrUser1:
        case vrUser2:
        case vrUser3:
        case vrUser4:
            // The four rows must stay consecutive in the enum: vrUser1 is 6, so vrUser3 (8) gives
            // 8 - 6 + 1 = 3 and "User3".
            return QStringLiteral("User%1").arg(row - vrUser1 + 1);
        case vrHits1:
            //% "Hits threshold 1 (red)"
            return qtTrId("setup.hits1");
        case vrHits2:
            //% "Hits threshold 2 (yellow)"
            return qtTrId("setup.hits2");
        case vrStrength1:
            //% "Strength threshold 1 (red)"
            return qtTrId("setup.strength1");
        case vrStrength2:
            //% "Strength threshold 2 (yellow)"
            return qtTrId("setup.strength2");
        case vrNoEdiName:
            //% "Lock changes of names from the secretary"
            return qtTrId("setup.noEdiName");
        }
    }
    // The inner switches have no default, so an unknown row of a known list ends here too.
    return QString();
}

QStringList YesNoTexts() {
    //% "no"
    //: the "no" line of the yes/no pick list
    const QString no = qtTrId("setup.IDS03");
    //% "YES"
    const QString yes = qtTrId("setup.IDS04");
    // The order is fixed: YesNoText and YesNoValue take index 0 as false and index 1 as true.
    return {no, yes};
}

QString YesNoText(bool value) {
    return YesNoTexts().at(value ? 1 : 0);
}

bool YesNoValue(const QString& text) {
    // Compares with the "no" of the language active now. Convert a pick list's text before
    // switching the language, or an old "no" may stop matching and read as yes.
    return text != YesNoTexts().at(0);
}

QStringList LanguageNames() {
    return {QStringLiteral("Italiano"), QStringLiteral("English"), QStringLiteral("Deutsch")};
}

int LanguageOfName(const QString& name) {
    // indexOf gives -1 for an unknown name, which the + 1 turns into 0; "Deutsch" at index 2 gives
    // 3. The names are not translated, so the match holds in any active language.
    return int(LanguageNames().indexOf(name)) + 1;
}

bool IsWholeNonNegative(const QString& text) {
    // A leading plus is accepted, so "+5" passes, while "-5", "5.0" and an empty text fail.
    static const QRegularExpression digits(QStringLiteral("^\\+?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    bool ok = false;
    // The pattern does not limit the length: "3000000000" matches it but overflows int, and toInt
    // then clears ok.
    t.toInt(&ok);
    return ok;
}

int WholeOrZero(const QString& text) {
    bool ok = false;
    // Negative numbers are let through: "-3" gives -3. Overflow counts as unreadable and gives 0.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

std::optional<double> ParseDecimal(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString DecimalText(double value) {
    // Twelve significant digits drop the binary residue, so 0.1 + 0.2 shows as "0.3", and trailing
    // zeros are left out.
    return QString::number(value, 'g', 12);
}

QString OutputKey(int n) {
    return QStringLiteral("progOut_%1").arg(n);
}

QString DefaultOutputValue(int n) {
    return FormatOutput({n <= 8 ? n : 0, 0, 0, 0});
}

OutputProgram ParseOutput(const QString& value) {
    const QStringList parts = value.split(QLatin1Char('_'));
    // Parts that are absent stay 0 and parts after the fourth are ignored: "5_10" gives command 5,
    // duration 10 and no conditions.
    int numbers[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        numbers[i] = WholeOrZero(parts[i]);
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

QString FormatOutput(const OutputProgram& p) {
    return QStringLiteral("%1_%2_%3_%4")
        .arg(p.command)
        .arg(p.duration)
        .arg(p.condition1)
        .arg(p.condition2);
}

QStringList OutputCommandTexts() {
    // A text's position is the command number that gets stored, so inserting or reordering entries
    // would change the meaning of saved outputs. New commands belong at the end.
    return {
        QString(),
        //% "1- Last lap"
        qtTrId("setup.out1"),
        //% "2- End of race"
        qtTrId("setup.out2"),
        //% "3- Green at pit exit"
        qtTrId("setup.out3"),
        //% "4- Pit entry"
        qtTrId("setup.out4"),
        //% "5- Traffic light1"
        qtTrId("setup.out5"),
        //% "6- Traffic light2"
        qtTrId("setup.out6"),
        //% "7- Traffic light3"
        qtTrId("setup.out7"),
        //% "8- Traffic light4"
        qtTrId("setup.out8"),
        //% "9- Karts assigned"
        qtTrId("setup.out9"),
        //% "10- Grid start"
        qtTrId("setup.out10"),
        //% "11- Event start"
        qtTrId("setup.out11"),
        //% "12- Automatic event start"
        qtTrId("setup.out12"),
        //% "13- Event start blink"
        qtTrId("setup.out13"),
        //% "14- Automatic event start blink"
        qtTrId("setup.out14"),
    };
}

QStringList OutputConditionTexts() {
    return {
        QString(),
        //% "Race start"
        qtTrId("setup.cond1"),
        //% "Race pause"
        qtTrId("setup.cond2"),
    };
}

int OutputTextIndex(const QStringList& texts, const QString& text) {
    // indexOf gives -1 for an unknown text; qMax raises it to 0, the empty entry of both output
    // lists.
    return text.isEmpty() ? 0 : qMax(0, int(texts.indexOf(text)));
}

bool OutputRowTinted(int row) {
    return row >= 0 && row < 8;
}

// 0.125 becomes 12.5, then 12, and gives 0.12; 0.375 becomes 37.5, then 38, and gives 0.38.
double RoundTo2(double value) {
    // nearbyint follows the default rounding mode, which takes halves to the even neighbour.
    return std::nearbyint(value * 100.0) / 100.0;
}

bool SeriesTotalInRange(int total) {
    return total >= 1 && total <= 100000;
}

QList<double> SeriesPoints(double start, double interval, int total) {
    QList<double> out;
    if (!SeriesTotalInRange(total))
        return out;
    out.reserve(total);
    const double first = RoundTo2(start);
    // Each term is computed from its index, not from the term before, so rounding errors do not
    // add up. With start 10 and interval 0.333 the fourth term is 10 + 1.00 = 11, where adding a
    // rounded 0.33 three times would give 10.99.
    for (int i = 0; i < total; ++i)
        out.append(RoundTo2(first + RoundTo2(i * interval)));
    return out;
}

double DuplicatedPoints(double value, bool halve) {
    // Halving can create a third decimal: 5.25 gives 2.625, which rounds to the even 2.62.
    return RoundTo2(halve ? value / 2.0 : value);
}

std::optional<bool> ScaleGrows(const QList<double>& points) {
    if (points.isEmpty())
        return std::nullopt;
    if (points.size() < 2)
        return false;
    // Whole-number rounding hides small steps: 10.2 and 10.4 both become 10 and give false. Halves
    // go to the even number, so 1.5 and 2.5 are both 2.
    return std::nearbyint(points[1]) > std::nearbyint(points[0]);
}

QString PenaltyTimeText(double dayFraction) {
    // Rounds to the nearest second because a day fraction seldom holds whole seconds exactly. Less
    // than half a second, or a negative value, shows as empty.
    const qint64 seconds = qint64(std::llround(dayFraction * 86400.0));
    if (seconds <= 0)
        return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

std::optional<double> ParsePenaltyTime(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("0"))
        return 0.0;
    // Seconds are optional and single digits are allowed, so "1:5" is one hour and five minutes.
    static const QRegularExpression time(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    const QRegularExpressionMatch m = time.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // The pattern alone would let through values up to 99.
    if (h > 23 || n > 59 || s > 59)
        return std::nullopt;
    // "0:01:30" gives 90 / 86400, which PenaltyTimeText turns back into "00:01:30".
    return (h * 3600 + n * 60 + s) / 86400.0;
}

QStringList PenaltyAutoTexts() {
    return {
        //% "no"
        //: the "Auto" column of a penalty that is not automatic
        qtTrId("setup.autoNo"),
        //% "Speed limit box"
        qtTrId("setup.autoSpeed"),
    };
}

QString PenaltyAutoDisplay(int tpAuto) {
    return tpAuto == 1 ? PenaltyAutoTexts().at(1) : QString();
}

} // namespace kvlmanager
