/*
 * Turns the board's settings into the rows of the settings form and back, then stores them.
 * SetupRowsOf fills the rows, ReadSetupRows makes a SetupSave of them, and StoreSetup writes that
 * save using the list from SetupWrites. Rows are matched by position, so the lists built here must
 * keep the order of the row enums. The same SetupChoices must serve both directions, because
 * choices are read back by comparing their text.
 */
#include "SetupValues.h"

#include "Common/settings/Registry.h"

namespace kvlnet {

namespace {

// A number row: text that is not a whole number is 0.
int number(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// An index outside the list shows the first entry, so a stored number that no longer fits still
// gives a valid choice; only an empty list gives empty text.
QString entry(const QStringList& list, int index) {
    if (list.isEmpty())
        return QString();
    return index >= 0 && index < list.size() ? list.at(index) : list.first();
}

// Typed text counts as true unless it is exactly the "no" entry.
bool yes(const QString& text, const SetupChoices& c) {
    return text != c.yesNo.value(0);
}

// A row beyond the end of the list reads as empty text, which number() turns into 0.
QString row(const QStringList& rows, int r) {
    return rows.value(r);
}

} // namespace

QStringList LanguageNames() {
    return {QStringLiteral("Italiano"), QStringLiteral("English"), QStringLiteral("Deutsch")};
}

SetupRows SetupRowsOf(const NetSettings& s, const SetupChoices& c, int language) {
    SetupRows rows;
    const auto yesNo = [&c](bool b) { return entry(c.yesNo, b ? 1 : 0); };
    // Each place here is a ProgrammaRow value, and ReadSetupRows picks the rows by that enum. A
    // new setting needs its place in both.
    rows.programma = {QString::number(s.gridGaraRig),
                      QString::number(s.gridGaraCol),
                      yesNo(s.gridGaraTit),
                      s.gridGaraImgSize,
                      entry(c.graphicType, s.tipoGrafica),
                      s.stile,
                      s.stilePit,
                      QString::number(s.scrollTime),
                      QString::number(s.garaPilota1),
                      QString::number(s.garaPiloti),
                      s.pistaRT,
                      entry(c.scrollMessage, s.msgScorri),
                      yesNo(s.msgShow),
                      s.txtWup};
    // Language numbers start at 1 and the list at 0: number 2 shows entry 1, "English". A number
    // outside the list shows empty text.
    rows.varie = {c.languages.value(language - 1), yesNo(s.nomimaiuscoli), yesNo(s.onlynick),
                  entry(c.pitGrid, s.pitGridOpt), yesNo(s.nomeeteam)};
    rows.network = {s.addrServer, s.addrTime};
    return rows;
}

SetupSave ReadSetupRows(const SetupRows& rows, const SetupChoices& c, const NetSettings& current) {
    SetupSave save;
    NetSettings& s = save.settings;
    // Starting from the current settings keeps the values that have no row, such as intermedi.
    s = current;
    const QStringList& p = rows.programma;
    const QStringList& v = rows.varie;
    s.addrServer = row(rows.network, nrAddrServer);
    s.addrTime = row(rows.network, nrAddrTime);
    s.gridGaraRig = number(row(p, prGridGaraRig));
    s.gridGaraCol = number(row(p, prGridGaraCol));
    s.gridGaraTit = yes(row(p, prGridGaraTit), c);
    s.gridGaraImgSize = row(p, prGridGaraImgSize);
    // Text that is not among the choices gives -1, which entry() later shows as the first choice.
    s.tipoGrafica = int(c.graphicType.indexOf(row(p, prTipoGrafica)));
    s.scrollTime = number(row(p, prScrollTime));
    s.stile = row(p, prStile);
    s.stilePit = row(p, prStilePit);
    s.garaPilota1 = number(row(p, prGaraPilota1));
    s.garaPiloti = number(row(p, prGaraPiloti));
    s.pistaRT = row(p, prPistaRT);
    s.msgScorri = int(c.scrollMessage.indexOf(row(p, prMsgScorri)));
    s.msgShow = yes(row(p, prMsgShow), c);
    s.txtWup = row(p, prTxtWup);
    s.nomimaiuscoli = yes(row(v, vrNomiMaiuscoli), c);
    s.onlynick = yes(row(v, vrOnlyNick), c);
    s.nomeeteam = yes(row(v, vrNomeETeam), c);
    s.pitGridOpt = int(c.pitGrid.indexOf(row(v, vrPitGridOpt)));
    // indexOf gives -1 for an unknown language, so the sum is 0, meaning none named; "Deutsch" at
    // index 2 gives 3.
    save.language = int(c.languages.indexOf(row(v, vrLanguage))) + 1;
    if (save.language > 0)
        s.language = save.language;
    return save;
}

std::vector<SetupWrite> SetupWrites(const SetupSave& save) {
    const NetSettings& s = save.settings;
    // The type each QVariant takes from its field decides which registry writer StoreSetup uses,
    // so changing a field's type changes how it is stored.
    std::vector<SetupWrite> w = {
        {QStringLiteral("addrServer"), s.addrServer},
        {QStringLiteral("addrTime"), s.addrTime},
        {QStringLiteral("gridGaraRig"), s.gridGaraRig},
        {QStringLiteral("gridGaraCol"), s.gridGaraCol},
        {QStringLiteral("gridGaraTit"), s.gridGaraTit},
        {QStringLiteral("gridGaraImgSize"), s.gridGaraImgSize},
        {QStringLiteral("tipoGrafica"), s.tipoGrafica},
        {QStringLiteral("scrollTime"), s.scrollTime},
        {QStringLiteral("stile"), s.stile},
        {QStringLiteral("stilePit"), s.stilePit},
        {QStringLiteral("garaPilota1"), s.garaPilota1},
        {QStringLiteral("garaPiloti"), s.garaPiloti},
        {QStringLiteral("pistaRT"), s.pistaRT},
        {QStringLiteral("msgScorri"), s.msgScorri},
        {QStringLiteral("msgShow"), s.msgShow},
        {QStringLiteral("txtWup"), s.txtWup},
        {QStringLiteral("nomimaiuscoli"), s.nomimaiuscoli},
        {QStringLiteral("onlynick"), s.onlynick},
        {QStringLiteral("pitGridOpt"), s.pitGridOpt},
        {QStringLiteral("intermedi"), s.intermedi},
        {QStringLiteral("nomeeteam"), s.nomeeteam},
    };
    // With no language named the key is left out, and the stored language stays as it was.
    if (save.language > 0)
        w.push_back({QStringLiteral("language"), save.language});
    return w;
}

bool StoreSetup(TDataB& dataB, const SetupSave& save, QString* error) {
    kvl::Registry registry(QStringLiteral("Net"));
    for (const SetupWrite& w : SetupWrites(save)) {
        bool ok = false;
        switch (w.value.typeId()) {
        case QMetaType::Int:
            ok = registry.writeInteger(w.name, w.value.toInt());
            break;
        case QMetaType::Bool:
            ok = registry.writeBool(w.name, w.value.toBool());
            break;
        default:
            ok = registry.writeString(w.name, w.value.toString());
            break;
        }
        if (!ok) {
            if (error)
                *error = registry.lastError();
            // Writes made before the failing one are not undone, so memory is reloaded to match
            // the mix now stored.
            dataB.LoadSettings();
            return false;
        }
    }
    // Reached only after every write succeeded, so memory never runs ahead of the registry.
    dataB.settings = save.settings;
    return true;
}

} // namespace kvlnet
