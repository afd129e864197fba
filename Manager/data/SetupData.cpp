/*
 * Moves the setup page's values between the page and the places that hold them: the settings in
 * memory, the settings table and the registry. LoadValues() turns them into row texts and cuts the
 * lists to what the role shows. Save() goes the other way in a fixed order: check, table, memory,
 * registry, language and, last, the relay. A role with a reduced page is sent to saveShownRows()
 * instead. The event fields do not pass through Save(): SaveEventField() stores each one by
 * itself.
 */
#include "SetupData.h"

#include "Manager/data/RoleRules.h"
#include "Manager/data/SappControl.h"
#include "Manager/data/TDataB.h"

#include "Common/db/Script.h"
#include "Common/db/SettingsTable.h"
#include "Common/util/Error.h"
#include "Common/util/Translation.h"

#include <QPair>

namespace kvlmanager {

namespace {

// A page cut to fewer rows gives shorter lists, so a missing row reads as empty text instead of
// overrunning the list.
QString text(const SetupValues& v, int list, int row) {
    const QStringList& l = v.lists[size_t(list)];
    return row < l.size() ? l[row] : QString();
}

QString number(int n) {
    return QString::number(n);
}

} // namespace

// The keys stand in the order of the field numbers. A field out of range gives an empty key, which
// SaveEventField() takes as its sign to refuse.
QString EventKey(int field) {
    static const char* const keys[EventFieldCount] = {
        "evnTitolo", "evnData", "evnPista", "evnLenPista", "evnOrga", "evnDir1", "evnDir2"};
    return field >= 0 && field < EventFieldCount ? QLatin1String(keys[field]) : QString();
}

SetupData::SetupData(TDataB& dataB, SappControl& sapp) : dataB_(dataB), sapp_(sapp) {}

SetupValues SetupData::LoadValues() {
    const ManagerSettings& s = dataB_.settings();
    SetupValues v;
    v.lists[slEvento] = {number(s.minPitTime), number(s.pitPenaltyTime),
                         YesNoText(s.autoDriverChange), YesNoText(s.dnxAtBottom)};
    v.lists[slServer] = {s.abDBServer ? s.dbServer : QString(), s.addrTime, s.addrServerP};
    v.lists[slStampe] = {s.reportPrinter, s.etichPrinter, s.bracciPrinter};
    // Languages count from 1 and the name list from 0, so language 2 takes LanguageNames().at(1).
    // A number outside 1 to 3 leaves the row empty.
    const int language = kvl::CurrentLanguage();
    v.lists[slVarie] = {
        language >= 1 && language <= 3 ? LanguageNames().at(language - 1) : QString(),
        number(s.highTimePercent),
        number(s.decoderHoldTime),
        number(s.photocellHideTime),
        number(s.pitSpeedLimit1),
        number(s.pitSpeedLimit2),
        s.userCaption1,
        s.userCaption2,
        s.userCaption3,
        s.userCaption4,
        number(s.hitsThreshold1),
        number(s.hitsThreshold2),
        number(s.strengthThreshold1),
        number(s.strengthThreshold2),
        YesNoText(dataB_.INI_secre().readBool(QStringLiteral("noEdiName"), false)),
    };
    // Keys count outputs from 1, the list from 0: output 1 lands in v.outputs[0], and Save() reads
    // it back at n - 1.
    for (int n = 1; n <= OutputCount; ++n)
        v.outputs.append(ParseOutput(dataB_.GetSetting(OutputKey(n), DefaultOutputValue(n))));
    v.events = {s.eventTitle,     s.eventDate,     s.eventTrack,     number(s.eventTrackLength),
                s.eventOrganiser, s.eventDirector, s.eventTimekeeper};

    // The role's page may show fewer rows; the secretary's desk always shows its server.
    const RoleRules rules(dataB_.role());
    // Passing false asks whether the role opens this row even without abDBServer. This must come
    // before the cut below, while the list still has all its rows.
    if (rules.SetupRowSelectable(slServer, srDbServer, false))
        v.lists[slServer][srDbServer] = s.dbServer;
    for (int l = 0; l < SetupListCount; ++l)
        v.lists[size_t(l)] = v.lists[size_t(l)].mid(0, rules.SetupRows(l));
    return v;
}

SetupSaveResult SetupData::Save(const SetupValues& v) {
    if (!RoleRules(dataB_.role()).SavesWholeSetup())
        return saveShownRows(v);
    SetupSaveResult result;
    static const struct {
        int list;
        int row;
    } checked[] = {{slEvento, erMinBoxTime},
                   {slEvento, erPenaltyBoxTime},
                   {slVarie, vrPercBest},
                   {slVarie, vrHideDecoder}};
    // Checked before anything is written, stopping at the first bad row, whose list and row go
    // back with the message. The other number rows are never refused here; they only pass through
    // WholeOrZero().
    for (const auto& c : checked) {
        if (!IsWholeNonNegative(text(v, c.list, c.row))) {
            result.kind = SetupSaveResult::Kind::Refused;
            result.list = c.list;
            result.row = c.row;
            //% "Enter a positive value"
            result.message = SetupRowCaption(c.list, c.row) + u'\n' + qtTrId("setup.IDS13");
            return result;
        }
    }

    const auto whole = [&](int list, int row) { return WholeOrZero(text(v, list, row)); };
    // A copy: a failed table write leaves the live settings untouched, and values this method does
    // not set, such as the event texts, keep what they had.
    ManagerSettings next = dataB_.settings();
    next.minPitTime = whole(slEvento, erMinBoxTime);
    next.pitPenaltyTime = whole(slEvento, erPenaltyBoxTime);
    next.autoDriverChange = YesNoValue(text(v, slEvento, erAutoCambio));
    next.dnxAtBottom = YesNoValue(text(v, slEvento, erDNxFondo));
    next.highTimePercent = whole(slVarie, vrPercBest);
    next.decoderHoldTime = whole(slVarie, vrHideDecoder);
    next.photocellHideTime = whole(slVarie, vrHideFC);
    next.pitSpeedLimit1 = whole(slVarie, vrMaxSpeed1);
    next.pitSpeedLimit2 = whole(slVarie, vrMaxSpeed2);
    next.userCaption1 = text(v, slVarie, vrUser1);
    next.userCaption2 = text(v, slVarie, vrUser2);
    next.userCaption3 = text(v, slVarie, vrUser3);
    next.userCaption4 = text(v, slVarie, vrUser4);
    next.hitsThreshold1 = whole(slVarie, vrHits1);
    next.hitsThreshold2 = whole(slVarie, vrHits2);
    next.strengthThreshold1 = whole(slVarie, vrStrength1);
    next.strengthThreshold2 = whole(slVarie, vrStrength2);
    // Only a number above 0 counts as a chosen language; otherwise neither the stored nor the
    // running language is touched.
    const int language = LanguageOfName(text(v, slVarie, vrLanguage));

    // The settings table, in the order the page has always written it, all or nothing.
    const auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    QList<QPair<QString, QString>> rows = {
        {QStringLiteral("minboxtime"), number(next.minPitTime)},
        {QStringLiteral("penaltyBoxTime"), number(next.pitPenaltyTime)},
        {QStringLiteral("flAutoCambioE"), flag(next.autoDriverChange)},
        {QStringLiteral("flDNxFondo"), flag(next.dnxAtBottom)},
        {QStringLiteral("percBest"), number(next.highTimePercent)},
        {QStringLiteral("hideDecoder"), number(next.decoderHoldTime)},
        {QStringLiteral("hideFC"), number(next.photocellHideTime)},
        {QStringLiteral("maxSpeedBox1"), number(next.pitSpeedLimit1)},
        {QStringLiteral("maxSpeedBox2"), number(next.pitSpeedLimit2)},
        {QStringLiteral("textUser1"), next.userCaption1},
        {QStringLiteral("textUser2"), next.userCaption2},
        {QStringLiteral("textUser3"), next.userCaption3},
        {QStringLiteral("textUser4"), next.userCaption4},
        {QStringLiteral("hits1"), number(next.hitsThreshold1)},
        {QStringLiteral("hits2"), number(next.hitsThreshold2)},
        {QStringLiteral("strength1"), number(next.strengthThreshold1)},
        {QStringLiteral("strength2"), number(next.strengthThreshold2)},
    };
    // Every output key is written even when the page hands over fewer outputs: with an empty list
    // each key gets its default.
    for (int n = 1; n <= OutputCount; ++n)
        rows.append({OutputKey(n), n <= v.outputs.size() ? FormatOutput(v.outputs[n - 1])
                                                         : DefaultOutputValue(n)});
    if (language > 0)
        rows.append({QStringLiteral("language"), number(language)});
    // A kvl::Error here returns before memory, registry, language and relay are touched, so the
    // old setup stays in force as a whole.
    try {
        const QSqlDatabase db = dataB_.database();
        kvl::Transaction tx(db);
        for (const auto& [key, value] : std::as_const(rows))
            kvl::SetSetting(db, key, value);
        tx.commit();
    } catch (const kvl::Error& e) {
        result.kind = SetupSaveResult::Kind::Failed;
        result.message = e.message();
        return result;
    }

    // The registry follows only once the table holds the page. Without abDBServer the database
    // server row is neither shown nor written, so the stored address survives.
    ManagerSettings& s = dataB_.settings();
    const QString dbServer = text(v, slServer, srDbServer);
    const QString addrTime = text(v, slServer, srTime);
    const QString addrServerP = text(v, slServer, srServerP);
    // Compared before s, the live settings object, is overwritten below. The server text counts
    // only with abDBServer: otherwise LoadValues() may have left it blank, and a blank against the
    // stored address would look like a change.
    const bool addressChanged = (s.abDBServer && dbServer != s.dbServer) ||
                                addrTime != s.addrTime || addrServerP != s.addrServerP;
    next.addrTime = addrTime;
    next.addrServerP = addrServerP;
    if (s.abDBServer)
        next.dbServer = dbServer;
    next.etichPrinter = text(v, slStampe, prEtich);
    next.reportPrinter = text(v, slStampe, prReport);
    next.bracciPrinter = text(v, slStampe, prBracci);
    s = next;

    QStringList failed;
    // A failed write neither stops the others nor undoes the table; its text goes into
    // registryError and result.kind is left as it was.
    const auto write = [&](kvl::Registry& reg, const QString& name, const QString& value) {
        if (!reg.writeString(name, value))
            failed << reg.lastError();
    };
    kvl::Registry& dati = dataB_.INI_dati();
    if (s.abDBServer)
        write(dati, QStringLiteral("dbServer"), s.dbServer);
    write(dati, QStringLiteral("addrTime"), s.addrTime);
    write(dati, QStringLiteral("addrServerP"), s.addrServerP);
    if (!dataB_.INI_secre().writeBool(QStringLiteral("noEdiName"),
                                      YesNoValue(text(v, slVarie, vrNoEdiName))))
        failed << dataB_.INI_secre().lastError();
    write(dati, QStringLiteral("etichPrinter"), s.etichPrinter);
    write(dati, QStringLiteral("reportPrinter"), s.reportPrinter);
    write(dati, QStringLiteral("bracciPrinter"), s.bracciPrinter);
    failed.removeDuplicates();
    result.registryError = failed.join(u'\n');

    // The switch waits until the choice is stored, and is skipped when that language is already
    // running.
    if (language > 0 && language != kvl::CurrentLanguage()) {
        kvl::SetLanguage(language);
        result.languageChanged = true;
    }

    // Last, once the writes of the new addresses have been tried. The answer of StopSapp() is not
    // used, because false can also mean that none was running; the restart is asked for either
    // way.
    if (addressChanged) {
        sapp_.StopSapp();
        result.restart = true;
    }
    return result;
}

SetupSaveResult SetupData::saveShownRows(const SetupValues& v) {
    // The reduced page writes what it shows and nothing else: the race group and the outputs it
    // hides may have been changed by the track office since the page was filled.
    SetupSaveResult result;
    const int language = LanguageOfName(text(v, slVarie, vrLanguage));
    // A single setting needs no transaction around it. Without a chosen language the table is not
    // touched, and this method cannot end as Failed.
    try {
        if (language > 0)
            kvl::SetSetting(dataB_.database(), QStringLiteral("language"), number(language));
    } catch (const kvl::Error& e) {
        result.kind = SetupSaveResult::Kind::Failed;
        result.message = e.message();
        return result;
    }

    ManagerSettings& s = dataB_.settings();
    const QString dbServer = text(v, slServer, srDbServer);
    const QString addrTime = text(v, slServer, srTime);
    // Compared before the two assignments that follow. Unlike in Save(), the server counts
    // whatever abDBServer says; addrServerP is neither compared nor written and keeps its value.
    result.restart = dbServer != s.dbServer || addrTime != s.addrTime;
    s.dbServer = dbServer;
    s.addrTime = addrTime;
    s.reportPrinter = text(v, slStampe, prReport);
    s.etichPrinter = text(v, slStampe, prEtich);
    s.bracciPrinter = text(v, slStampe, prBracci);

    QStringList failed;
    kvl::Registry& dati = dataB_.INI_dati();
    const QPair<QString, QString> values[] = {
        {QStringLiteral("dbServer"), s.dbServer},
        {QStringLiteral("addrTime"), s.addrTime},
        {QStringLiteral("etichPrinter"), s.etichPrinter},
        {QStringLiteral("reportPrinter"), s.reportPrinter},
        {QStringLiteral("bracciPrinter"), s.bracciPrinter},
    };
    for (const auto& [name, value] : values)
        if (!dati.writeString(name, value))
            failed << dati.lastError();
    failed.removeDuplicates();
    result.registryError = failed.join(u'\n');

    if (language > 0 && language != kvl::CurrentLanguage()) {
        kvl::SetLanguage(language);
        result.languageChanged = true;
    }
    // The program closes for a new address; no other program is ended.
    return result;
}

bool SetupData::SaveEventField(int field, const QString& value, QString* error) {
    const QString key = EventKey(field);
    // An unknown field returns false without touching *error.
    if (key.isEmpty())
        return false;
    // The track length goes through WholeOrZero() here and again for the settings below, so table
    // and memory hold the same number. The other fields are stored as typed.
    const QString stored = field == efLunga ? number(WholeOrZero(value)) : value;
    // The table comes first: when it fails, the settings in memory keep the old value. The caller
    // may pass a null `error`.
    if (!dataB_.SetSetting(key, stored)) {
        if (error)
            *error = dataB_.lastSettingError();
        return false;
    }
    ManagerSettings& s = dataB_.settings();
    switch (field) {
    case efTitolo:
        s.eventTitle = value;
        // Only this field refreshes the main caption, and only after the new title is in memory.
        dataB_.SetMainCaption();
        break;
    case efData:
        s.eventDate = value;
        break;
    case efPista:
        s.eventTrack = value;
        break;
    case efLunga:
        s.eventTrackLength = WholeOrZero(value);
        break;
    case efOrga:
        s.eventOrganiser = value;
        break;
    case efDir1:
        s.eventDirector = value;
        break;
    case efDir2:
        s.eventTimekeeper = value;
        break;
    }
    return true;
}

ResetOutcome SetupData::ResetEvent() {
    return ZeroDatabase(dataB_, true);
}

} // namespace kvlmanager
