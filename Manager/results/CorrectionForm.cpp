/*
 * Runs a modal correction dialog in one of several modes and turns what is left in it back into
 * typed members. Every Show method first resets the view, then switches on the controls of its
 * mode, fills the lists that mode needs and ends in present(), which copies the note, time and
 * laps members into the fields before Execute(). The members therefore have to hold the starting
 * values before a Show call. On OK, OKBtnClick carries the fields back. Display texts and ids sit
 * in parallel lists, so the index chosen in a combo is also the index of its id.
 */
#include "CorrectionForm.h"

#include "Common/db/Script.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TimeEntry.h"
#include "Common/util/Translation.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <utility>

namespace kvlmanager {

namespace {

// The transponder lists are wider than their combo, for the class and category.
constexpr int kWideDropDownExtra = 60;

// Text that is not a whole number counts as 0: " 12 " gives 12, while "" and "3.5" give 0.
int Number(const QString& text) {
    return text.trimmed().toInt();
}

} // namespace

CorrectionForm::CorrectionForm(DatabaseSource db, QStringList loopTypeNames)
    : db_(std::move(db)), loopTypeNames_(std::move(loopTypeNames)) {
    // Gives the sector a value for the first use; later uses start from what the previous one
    // left.
    fields.settore = QStringLiteral("0");
}

QString CorrectionForm::InvalidTimeText() {
    //% "Time not valid!"
    return qtTrId("gt.IDS01");
}

// OKBtnClick parses with the same hours limit, so a long time shown here is not refused for its
// hours when it is read back.
QString CorrectionForm::FormatTime(double value) {
    return kvl::FormatTimeEntry(value, kvl::kNoHoursLimit);
}

// Must run first in a Show method, because it would wipe any view flag set earlier. Fields other
// than the note keep their old content until the Show method or FormShow sets them.
void CorrectionForm::ResetControls(Mode mode, const QString& caption, const QString& heading) {
    const Fields kept = fields;
    // A fresh View turns off every control and the extra drop-down width of the previous mode, so
    // each Show method names just what it needs.
    view_ = View();
    view_.mode = mode;
    view_.caption = caption;
    view_.heading = heading;
    fields.nota.clear();
    fields.tipoPosto = kept.tipoPosto;
    fields.settore = kept.settore;
}

// Fills the time in every mode, even where it is hidden, because OKBtnClick parses it in every
// mode.
void CorrectionForm::FormShow() {
    // The memo holds lines; the note ends each with CR LF.
    fields.nota = QString(nota).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Drops a single line end, so blank lines at the end of a note survive: "A\r\n\r\n" becomes
    // "A\n". Without this, OKBtnClick would see one more empty line and the note would grow by a
    // CR LF at each OK.
    if (fields.nota.endsWith(QLatin1Char('\n')))
        fields.nota.chop(1);
    fields.tempo = FormatTime(tempo);
    fields.giri = QString::number(giri);
}

int CorrectionForm::present() {
    FormShow();
    return Execute();
}

int CorrectionForm::ShowTimeLaps(const QString& caption, const QString& heading) {
    ResetControls(mdTimeLaps, caption, heading);
    view_.nota = view_.tempo = view_.giri = true;
    return present();
}

int CorrectionForm::ShowPoints(const QString& caption, const QString& heading) {
    ResetControls(mdPoints, caption, heading);
    view_.nota = view_.punti = true;
    // The points are shown with one decimal, the precision OKBtnClick rounds to: 2.5 gives "2.5"
    // and 3 gives "3.0".
    fields.punti = QString::number(double(punti), 'f', 1);
    return present();
}

int CorrectionForm::ShowPositions(const QString& caption, const QString& heading) {
    ResetControls(mdPositions, caption, heading);
    view_.nota = view_.posiz = true;
    fields.posiz = QString::number(posiz);
    return present();
}

int CorrectionForm::ShowTime(const QString& caption, const QString& heading) {
    ResetControls(mdTime, caption, heading);
    view_.nota = view_.tempo = true;
    return present();
}

int CorrectionForm::ShowDriver(const QString& caption, const QString& heading) {
    ResetControls(mdDriver, caption, heading);
    view_.piloti = true;
    FillDriversByNumber();
    fields.pilota = -1;
    return present();
}

// Preselects the competitor already linked to the transponder. FillDrivers has to come before
// itemOfId, which searches the list it fills.
int CorrectionForm::ShowTranspDriver(const QString& caption, int transp) {
    ResetControls(mdTranspDriver, caption, QStringLiteral("Transp: ") + QString::number(transp));
    view_.piloti = view_.nGara = true;
    view_.dropDownExtra = kWideDropDownExtra;
    fields.nGara.clear();
    FillDrivers();
    // Links whose idNome is 0 or less count as no owner. A null result, or an owner that is not in
    // the list, leaves no item selected (-1).
    const QVariant owner =
        kvl::Value(db_(), "SELECT idNome FROM linkTransp WHERE transp = :transp AND idNome > 0",
                   {{"transp", transp}});
    fields.pilota = owner.isNull() ? -1 : itemOfId(owner.toInt());
    return present();
}

// Competitor and heat start unselected, while post type and sector keep the previous choice, which
// helps when several passings are entered in a row.
int CorrectionForm::ShowAddPassing(const QString& caption) {
    ResetControls(mdAddPassing, caption, QString());
    view_.tipoPosto = view_.batt = view_.nota = view_.piloti = view_.tempo = view_.settore = true;
    view_.dropDownExtra = kWideDropDownExtra;
    FillDrivers();
    FillStageHeats();
    fields.pilota = -1;
    fields.batt = -1;
    return present();
}

// Both lists grow by one entry per row, in the same order; an entry skipped in just one of them
// would shift all later ids.
void CorrectionForm::FillDriversByNumber() {
    driverItems_.clear();
    listNomi_.clear();
    QSqlQuery q =
        kvl::Exec(db_(), "SELECT idx, numGara, cognome, nome FROM nomi ORDER BY numGara, cognome, "
                         "nome");
    while (q.next()) {
        const QString numGara = q.value(1).toString();
        const QString names = q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
        // Seven spaces stand in for a missing number, as wide as "[  12] " with its four-character
        // number, so the names line up in a fixed-width font.
        driverItems_.append(numGara.trimmed().isEmpty()
                                ? QStringLiteral("       ") + names
                                : QStringLiteral("[%1] %2").arg(numGara, names));
        listNomi_.append(q.value(0).toInt());
    }
}

// Rebuilds the same two lists as FillDriversByNumber, sorted by name and with class and category
// in brackets. Any index held from the earlier order is invalid afterwards.
void CorrectionForm::FillDrivers() {
    driverItems_.clear();
    listNomi_.clear();
    QSqlQuery q = kvl::Exec(
        db_(),
        "SELECT idx, numGara, cognome, nome, classe, categ FROM nomi ORDER BY cognome, nome");
    const auto bracketed = [](const QString& text) {
        return text.isEmpty() ? QString() : QLatin1Char('(') + text + QLatin1Char(')');
    };
    while (q.next()) {
        const QString numGara = q.value(1).toString();
        // Six spaces here, not seven, because join adds the separating space. An empty class or
        // category still takes its place in the join and leaves an extra space.
        const QString race = numGara.trimmed().isEmpty() ? QStringLiteral("      ")
                                                         : QStringLiteral("[%1]").arg(numGara);
        driverItems_.append(QStringList{race, q.value(2).toString(), q.value(3).toString(),
                                        bracketed(q.value(4).toString()),
                                        bracketed(q.value(5).toString())}
                                .join(QLatin1Char(' ')));
        listNomi_.append(q.value(0).toInt());
    }
}

// Heats with the same time fall back to rowid, which keeps their order stable between fills.
void CorrectionForm::FillStageHeats() {
    heatItems_.clear();
    listBatt_.clear();
    QSqlQuery q = kvl::Exec(
        db_(), "SELECT idBatt, descriz FROM batt WHERE tipoG = :tipo ORDER BY orario, rowid",
        {{"tipo", int(kvl::htStageRace)}});
    while (q.next()) {
        listBatt_.append(q.value(0).toString());
        heatItems_.append(q.value(1).toString());
    }
}

// An id that is not listed gives -1, the same value as nothing chosen, so callers can store the
// result directly.
int CorrectionForm::itemOfId(int id) const {
    return int(listNomi_.indexOf(id));
}

// A whole number is padded to match the stored form: "12" becomes "  12" and "007" becomes "   7".
// Other text, such as "12a", is looked up as typed, ignoring case. The result is an index into the
// list filled last, so that list must be current.
void CorrectionForm::EDI_nGaraChange(const QString& text) {
    bool whole = false;
    const int n = text.toInt(&whole);
    const QString wanted = whole ? QString::number(n).rightJustified(4, QLatin1Char(' ')) : text;
    const QVariant found = kvl::Value(db_(),
                                      "SELECT idx FROM nomi WHERE LOWER(numGara) = LOWER(:n) "
                                      "ORDER BY cognome, nome LIMIT 1",
                                      {{"n", wanted}});
    fields.pilota = found.isNull() ? -1 : itemOfId(found.toInt());
}

bool CorrectionForm::OKBtnClick() {
    // The time first: a refused one leaves every member as it was.
    const std::optional<double> parsed = kvl::ParseTimeEntry(fields.tempo, kvl::kNoHoursLimit);
    if (!parsed)
        return false;
    QString note;
    // Splitting an empty text would yield one empty line and store a lone CR LF, so an empty note
    // is left empty.
    if (!fields.nota.isEmpty())
        for (const QString& line : fields.nota.split(QLatin1Char('\n')))
            note += line + QStringLiteral("\r\n");
    nota = note;
    giri = Number(fields.giri);
    settore = Number(fields.settore);
    // One decimal, a comma read as the point.
    const double p = QString(fields.punti).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    // Rounds to the nearest tenth: "3,14" becomes 3.14, then 31.4, 31 and finally 3.1. Text that
    // is not a number gives 0.
    punti = float(std::round(p * 10) / 10);
    posiz = Number(fields.posiz);
    // An index may be left over from another mode, so it counts only while this mode shows the
    // competitor list and the index lies inside it. Otherwise idNome is -1.
    idNome = view_.piloti && fields.pilota >= 0 && fields.pilota < listNomi_.size()
                 ? listNomi_[fields.pilota]
                 : -1;
    tipoPosto = view_.tipoPosto && fields.tipoPosto >= 0 ? fields.tipoPosto : -1;
    // With no heat chosen (-1) the id is an empty string.
    idBatt =
        fields.batt >= 0 && fields.batt < listBatt_.size() ? listBatt_[fields.batt] : QString();
    tempo = *parsed;
    return true;
}

} // namespace kvlmanager
