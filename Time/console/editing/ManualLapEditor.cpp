/*
 * Runs each use of the editor along one path: a Show method picks a mode, show rebuilds the view
 * and, where needed, the competitor list, FormShow copies members into fields, the prompts run the
 * dialog, and OKBtnClick copies the fields back. The competitor list is held in three parallel
 * lists, text, entry slot and competitor id, so an item number is good only until the next
 * FillDriverList. The listaNomi flag chooses the source of the next filling and is used up by a
 * database listing. Members outlive a use, so a method that depends on one must set it first.
 */
#include "ManualLapEditor.h"

#include "EditStatements.h"
#include "Time/console/ConsolePrompts.h"
#include "Time/console/views/ViewTexts.h"

#include "Common/util/RaceCodes.h"
#include "Common/util/TimeConv.h"
#include "Common/util/TimeEntry.h"
#include "Common/util/Translation.h"

#include <algorithm>

namespace kvltime {

namespace {

constexpr int kTransponderDropDownExtra = 60;

QString Bracketed(const QString& text) {
    return text.trimmed().isEmpty() ? QString() : QStringLiteral("(%1)").arg(text);
}

} // namespace

ManualLapEditor::ManualLapEditor(RaceRecords& records, const QSqlDatabase& db)
    : r_(records), db_(db) {}

// The position in this list is what fields.tipoBandiera holds, so OKBtnClick can turn it back into
// a kind. A new order here also changes which flag is preselected, since show picks item 0. The
// list and its names are built once, on the first call.
const QList<QPair<QString, int>>& ManualLapEditor::FlagKinds() {
    static const QList<QPair<QString, int>> kinds = [] {
        QList<QPair<QString, int>> k;
        for (int kind : {kvl::lkGreenFlag, kvl::lkFcy, kvl::lkRedFlag, kvl::lkRedFlagPause,
                         kvl::lkSafetyCar, kvl::lkFinishFlag})
            k.append({kvl::LapKindName(kind, kvl::LapKindList::Time), kind});
        return k;
    }();
    return kinds;
}

QString ManualLapEditor::InvalidTimeText() {
    //% "Time not valid!"
    return qtTrId("timeedit.gt.IDS01");
}

// Any item outside the list, the -1 of an empty choice included, gives -1 instead of an access out
// of range.
int ManualLapEditor::itemSlot(int item) const {
    return item >= 0 && item < itemSlots_.size() ? itemSlots_[item] : -1;
}

int ManualLapEditor::itemId(int item) const {
    return item >= 0 && item < itemIds_.size() ? itemIds_[item] : -1;
}

// The first item with that id, or -1 when the current list lacks it, which callers store directly
// as no selection.
int ManualLapEditor::itemOfId(int id) const {
    return int(itemIds_.indexOf(id));
}

// --- the modes ---

int ManualLapEditor::show(Mode mode, const QString& caption, const QString& message) {
    // A fresh View puts every visibility switch back to false, so nothing shown by the previous
    // mode stays on.
    view_ = View{};
    view_.mode = mode;
    view_.caption = caption;
    view_.message = message;
    view_.timeLabel = mode == mdFlag
                          //% "Hours"
                          ? qtTrId("timeedit.gt.IDS03")
                          //% "Time"
                          : qtTrId("timeedit.gt.IDS02");
    switch (mode) {
    case mdTimeLapsNote:
        view_.time = view_.laps = view_.note = true;
        break;
    case mdTimeNote:
        view_.time = view_.note = true;
        break;
    case mdTime:
        view_.time = true;
        break;
    case mdDriverTime:
        view_.drivers = view_.time = true;
        // The list must be filled before the lookup below, because itemOfId searches the list just
        // built.
        FillDriverList(false);
        fields.pilota = itemOfId(idNome);
        break;
    case mdDriver:
        view_.drivers = view_.showAll = true;
        // Item numbers of an earlier list mean nothing in this one, so the choice starts empty and
        // the box starts unticked.
        fields.vediTutti = false;
        FillDriverList(true);
        fields.pilota = -1;
        break;
    case mdFlag:
        view_.flagKind = view_.time = view_.note = true;
        fields.tipoBandiera = 0;
        break;
    case mdTranspDriver:
    case mdTeamTranspDriver:
        // These two modes only set the layout here: showTransponder has already filled the list
        // and made its selection, and filling again would lose the database listing.
        view_.drivers = view_.raceNumber = true;
        view_.dropDownExtra = kTransponderDropDownExtra;
        break;
    case mdNote:
        view_.note = true;
        break;
    }
    // Without prompts there is no dialog, and the caller gets the same answer as when the operator
    // cancels.
    FormShow();
    return prompts_ ? prompts_->ShowLapEditor(*this) : mrCancel;
}

int ManualLapEditor::showTransponder(Mode mode, const QString& caption, int transp) {
    // Forces the next filling to read the database, which also refreshes the rows that
    // EDI_nGaraChange searches.
    listaNomi = true;
    FillDriverList(true);
    fields.nGara.clear();
    fields.pilota = -1;
    // A transponder may have several owners. The first one present in the list is preselected, so
    // an owner the team filter left out is passed over; a transponder of 0 or less preselects
    // nobody.
    if (transp > 0)
        for (int owner : EditStatements(db_).Q_findTransp(transp))
            if (const int item = itemOfId(owner); item >= 0) {
                fields.pilota = item;
                break;
            }
    QString message = transp > 0 ? QStringLiteral("Transp: %1").arg(transp) : QString();
    if (mode == mdTeamTranspDriver)
        message = QStringLiteral("Team: <B>%1</B><BR>").arg(team) + message;
    return show(mode, caption, message);
}

int ManualLapEditor::ShowTimeLapsNote(const QString& caption, const QString& message) {
    return show(mdTimeLapsNote, caption, message);
}

int ManualLapEditor::ShowTimeNote(const QString& caption, const QString& message) {
    return show(mdTimeNote, caption, message);
}

int ManualLapEditor::ShowTime(const QString& caption, const QString& message) {
    return show(mdTime, caption, message);
}

int ManualLapEditor::ShowDriverTime(const QString& caption, const QString& message) {
    return show(mdDriverTime, caption, message);
}

int ManualLapEditor::ShowDriver(const QString& caption, const QString& message) {
    return show(mdDriver, caption, message);
}

int ManualLapEditor::ShowFlag(const QString& caption, const QString& message) {
    return show(mdFlag, caption, message);
}

int ManualLapEditor::ShowTranspDriver(const QString& caption, int transp) {
    // Drops the filter left by an earlier ShowTeamTranspDriver, which would otherwise shorten this
    // listing.
    team.clear();
    return showTransponder(mdTranspDriver, caption, transp);
}

int ManualLapEditor::ShowTeamTranspDriver(const QString& caption, int transp,
                                          const QString& teamName) {
    // Must be set before showTransponder, which reads it for both the listing and the message.
    team = teamName;
    return showTransponder(mdTeamTranspDriver, caption, transp);
}

int ManualLapEditor::ShowNote(const QString& caption, const QString& message) {
    return show(mdNote, caption, message);
}

// --- the competitor list ---

void ManualLapEditor::FillDriverList(bool noPlaceholders) {
    items_.clear();
    itemSlots_.clear();
    itemIds_.clear();
    const auto& g = r_.gara;
    if (listaNomi) {
        listed_.clear();
        // In a team race with no team filter the rows are teams, shown by team name. With a
        // filter, or in another race type, they are people shown by surname and name.
        const bool soloTeam = g.tipoG == kvl::htTeamRace && team.isEmpty();
        for (const NomeRecord& n : EditStatements(db_).Q_nomi(soloTeam, team)) {
            // Six blanks take the place of a missing number, as wide as a four-character number in
            // its brackets.
            const QString number = n.numGara.trimmed().isEmpty()
                                       ? QStringLiteral("      ")
                                       : QStringLiteral("[%1]").arg(n.numGara);
            const QString text =
                soloTeam
                    ? QStringLiteral("%1 %2 %3 %4")
                          .arg(number, n.team, Bracketed(n.classe), Bracketed(n.categ))
                    : QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(number, n.cognome, n.nome, Bracketed(n.classe), Bracketed(n.categ));
            items_ << text;
            // A database row is not tied to a race entry, so after OK slot is -1 and the caller
            // has only idNome to go by.
            itemSlots_ << -1;
            itemIds_ << n.idx;
            listed_.emplace_back(n.idx, n.numGara);
        }
        // The request holds for one filling; the next one lists the race again unless someone sets
        // it anew.
        listaNomi = false;
        return;
    }
    for (const CompetitorItem& c : CompetitorItems(g, true)) {
        const int id = g.entries[size_t(c.slot)].idNome;
        // A negative id marks a placeholder entry, which has no registered competitor to choose.
        if (noPlaceholders && id < 0)
            continue;
        items_ << c.text;
        itemSlots_ << c.slot;
        itemIds_ << id;
    }
}

void ManualLapEditor::CHB_vediTuttiClick(bool checked) {
    fields.vediTutti = checked;
    // Set just before the filling that consumes it. The selection is emptied afterwards because
    // the same item number can be another competitor in the new list.
    listaNomi = checked;
    FillDriverList(true);
    fields.pilota = -1;
}

void ManualLapEditor::EDI_nGaraChange(const QString& text) {
    fields.nGara = text;
    bool whole = false;
    const int number = text.toInt(&whole);
    // Whole numbers are brought to the stored form, right-aligned in four characters: "12" becomes
    // two blanks and 12, and "007" three blanks and 7. Other text such as "12A" is compared as
    // typed, ignoring case.
    const QString wanted =
        whole ? QString::number(number).rightJustified(4, QLatin1Char(' ')) : text;
    fields.pilota = -1;
    for (const auto& [id, numGara] : listed_)
        if (numGara.compare(wanted, Qt::CaseInsensitive) == 0) {
            fields.pilota = itemOfId(id);
            break;
        }
}

// --- showing and confirming ---

QString ManualLapEditor::FormatTime(double value) {
    return kvl::FormatTimeEntry(value, kHoursLimit);
}

std::optional<double> ManualLapEditor::ParseTime(const QString& text) {
    return kvl::ParseTimeEntry(text, kHoursLimit);
}

void ManualLapEditor::FormShow() {
    fields.nota = nota;
    fields.tempo = FormatTime(tempo);
    fields.giri = QString::number(giri);
}

bool ManualLapEditor::OKBtnClick() {
    // Every field is read first, so a refused time changes no member.
    const std::optional<double> parsed = ParseTime(fields.tempo);
    // The time is checked in every mode, also where it is not shown; there the field still holds
    // the text FormShow wrote.
    if (!parsed)
        return false;
    nota = fields.nota;
    // Text that is not a whole number gives 0 laps and does not keep the dialog open.
    giri = fields.giri.trimmed().toInt();
    // A selection counts only in a mode that shows the list, so a leftover item from an earlier
    // use cannot name a competitor.
    const bool chosen = view_.drivers && fields.pilota >= 0 && fields.pilota < int(itemIds_.size());
    slot = chosen ? itemSlot(fields.pilota) : -1;
    idNome = chosen ? itemId(fields.pilota) : -1;
    const auto& kinds = FlagKinds();
    tipoBandiera = fields.tipoBandiera >= 0 && fields.tipoBandiera < kinds.size()
                       ? kinds[fields.tipoBandiera].second
                       : -1;
    tempo = *parsed;
    return true;
}

} // namespace kvltime
