/*
 * Reads the post's settings into one Values record for a settings dialog and writes the edited
 * record back to the registry, the secret store and the live fields of TDataB. FormShow has to run
 * first: it fills comPorts, and PortNames and BBT_okClick find a port by its position in that
 * list. Saving also offers to bring the passings already stored into line with the new type and
 * sector. Questions and errors go through prompts_. Two further actions empty the local race data
 * and store a user name with its password.
 */
#include "ImpostaLogic.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/station/StationProtocol.h"
#include "Common/util/Error.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/Translation.h"
#include "Decoders/DecoderType.h"
#include "Decoders/TDecoder.h"

namespace kvlposto {

namespace {

// A registry write that failed stops the saving.
void check(bool written, const kvl::Registry& reg) {
    if (!written)
        throw kvl::Error(reg.lastError());
}

} // namespace

// The position in this list is what the dialog selects, while the registry holds the type. The two
// differ: the fourth entry has type 5 and the fifth type 4, so go through ReceiverIndexOf and
// never store a position.
const QList<ImpostaLogic::Receiver>& ImpostaLogic::Receivers() {
    static const QList<Receiver> list = {
        {QStringLiteral("Compatibile no timer"), 1},
        {QStringLiteral("AMB20"), 2},
        {QStringLiteral("AMBrc"), 3},
        {QStringLiteral("AMB TranX"), 5},
        {QStringLiteral("MyLAPS P3"), 4},
        {QStringLiteral("MyLAPS X2"), 6},
        {QStringLiteral("DeHaardt XTra"), 7},
        {QStringLiteral("MyWer MCI 330 / 430"), 8},
    };
    return list;
}

int ImpostaLogic::ReceiverIndexOf(int type) {
    for (int i = 0; i < Receivers().size(); ++i)
        if (Receivers()[i].type == type)
            return i;
    // A type that is not listed, such as the 0 that BBT_okClick stores for no choice, comes back
    // as no selection.
    return -1;
}

bool ImpostaLogic::IsX2(int receiverIndex) {
    return receiverIndex >= 0 && receiverIndex < Receivers().size() &&
           Receivers()[receiverIndex].type == kvl::decoders::dtX2;
}

// The order is fixed by the language numbers: position 0 is language 1. Inserting a name in the
// middle would change the meaning of the stored numbers.
const QStringList& ImpostaLogic::LanguageNames() {
    static const QStringList names = {QStringLiteral("Italiano"), QStringLiteral("English")};
    return names;
}

QString ImpostaLogic::DefaultLoopName(int line) {
    return line == 1 ? QStringLiteral("SF") : QStringLiteral("ST1");
}

ImpostaLogic::ImpostaLogic(TDataB& dataB, PostPrompts& prompts,
                           std::function<void(int)> postCommand)
    : listPorts([](QStringList& l) { kvl::decoders::TDecoder::ListComPorts(l); }), dataB_(dataB),
      prompts_(prompts), postCommand_(std::move(postCommand)) {}

QStringList ImpostaLogic::PortNames() const {
    QStringList names;
    // An entry is "number;name", and all after the first semicolon counts as the name: "3;COM3"
    // gives "COM3". One name is added per entry, so positions match comPorts.
    for (const QString& p : comPorts)
        names << p.section(QLatin1Char(';'), 1);
    return names;
}

ImpostaLogic::Values ImpostaLogic::FormShow() {
    const kvl::Registry reg(TDataB::Key());
    Values v;
    v.receiver = ReceiverIndexOf(reg.readInteger(QStringLiteral("tipoTransp"), 3));
    comPorts.clear();
    if (listPorts)
        listPorts(comPorts);
    for (int i = 1; i <= 2; ++i) {
        Line& l = v.lines[i - 1];
        const QString name = QStringLiteral("porta%1").arg(i);
        l.portText = reg.readString(name);
        bool ok = false;
        // The stored port is either a number or free text. With "3" stored and the entries
        // "1;COM1" and "3;COM3", the loop sets portIndex to 1 and portText to "COM3". If port 3 is
        // not listed now, portText keeps "3", and saving without a new choice writes it back
        // unchanged.
        const int number = l.portText.toInt(&ok);
        for (int e = 0; ok && number != 0 && e < comPorts.size(); ++e)
            if (comPorts[e].section(QLatin1Char(';'), 0, 0).toInt() == number) {
                l.portIndex = e;
                l.portText = comPorts[e].section(QLatin1Char(';'), 1);
                break;
            }
        l.name = reg.readString(QStringLiteral("nome%1").arg(i));
        if (l.name.isEmpty())
            l.name = DefaultLoopName(i);
    }
    // Rounded to single precision, and a negative stored value becomes 0.
    v.distance = std::max(0.0, double(float(reg.readFloat(QStringLiteral("stdista1"), 0))));
    v.settore = QString::number(dataB_.settore);
    v.tipoPosto = dataB_.tipoPosto;
    v.master = dataB_.webAddress;
    // value() gives an empty text for a number outside the list instead of failing.
    v.language = LanguageNames().value(kvl::CurrentLanguage() - 1);
    v.postName = dataB_.postName;
    // The dialog learns only whether a key is stored; the key itself is not put into the record.
    v.stationKeyStored =
        !kvl::SecretStore::Read(TDataB::Key(), QStringLiteral("stationKey")).isEmpty();
    return v;
}

bool ImpostaLogic::BBT_okClick(const Values& v) {
    //% "Restart the program to activate the new settings!"
    prompts_.warning(qtTrId("posto.imposta.IDS01"));
    kvl::Registry reg(TDataB::Key());
    // The values are written one by one. A failed write jumps to the catch below, and what was
    // written before it stays written.
    try {
        const int type =
            v.receiver >= 0 && v.receiver < Receivers().size() ? Receivers()[v.receiver].type : 0;
        check(reg.writeInteger(QStringLiteral("tipoTransp"), type), reg);
        for (int i = 1; i <= 2; ++i) {
            const Line& l = v.lines[i - 1];
            int number = 0;
            if (l.portIndex >= 0 && l.portIndex < comPorts.size() &&
                comPorts[l.portIndex].contains(QLatin1Char(';')))
                number = comPorts[l.portIndex].section(QLatin1Char(';'), 0, 0).toInt();
            // A port chosen from the list is stored by its number, otherwise the typed text is
            // stored as it is.
            check(reg.writeString(QStringLiteral("porta%1").arg(i),
                                  number != 0 ? QString::number(number) : l.portText),
                  reg);
            check(reg.writeString(QStringLiteral("nome%1").arg(i), l.name), reg);
        }
        check(reg.writeFloat(QStringLiteral("stdista1"), v.distance), reg);
        // Text that is not a number gives sector 0.
        dataB_.settore = v.settore.toInt();
        check(reg.writeInteger(QStringLiteral("settore"), dataB_.settore), reg);
        dataB_.tipoPosto = v.tipoPosto;
        check(reg.writeInteger(QStringLiteral("tipoPosto"), dataB_.tipoPosto), reg);
        dataB_.webAddress = v.master;
        check(reg.writeString(QStringLiteral("webAddress"), v.master), reg);
        dataB_.postName = v.postName.trimmed();
        check(reg.writeString(QStringLiteral("postName"), dataB_.postName), reg);
        const QString keyName = QStringLiteral("stationKey");
        // An empty key field means no change, so a stored key cannot be removed here.
        if (v.stationKey.trimmed().isEmpty() &&
            kvl::SecretStore::Find(TDataB::Key(), keyName) == kvl::SecretStore::Place::ClearText) {
            // A key typed into Korvalin.ini by hand moves to the password store.
            QString why;
            if (!kvl::SecretStore::Write(TDataB::Key(), keyName,
                                         kvl::SecretStore::Read(TDataB::Key(), keyName), &why))
                throw kvl::Error(why);
        } else if (!v.stationKey.trimmed().isEmpty()) {
            const QByteArray key = kvl::station::KeyFromText(v.stationKey);
            // A key that cannot be read is reported, but the other settings are still saved and
            // the result can still be true.
            if (key.isEmpty()) {
                //% "The station key is not valid (32 characters as the station server shows "
                //% "it): the stored key stays."
                prompts_.error(qtTrId("posto.imposta.badKey"));
            } else {
                QString why;
                if (!kvl::SecretStore::Write(TDataB::Key(), QStringLiteral("stationKey"),
                                             kvl::station::KeyToText(key), &why))
                    throw kvl::Error(why);
                // Set only after the store accepted the key, so the running program does not use
                // one that failed to be saved.
                dataB_.stationKey = key;
            }
        }
        convertSavedPassings(v.tipoPosto, dataB_.settore);
        const qsizetype lang = LanguageNames().indexOf(v.language);
        // With no known language chosen, the current one stays and the saving still counts as
        // done.
        if (lang < 0)
            return true;
        kvl::SetLanguage(int(lang) + 1);
        dataB_.language = kvl::CurrentLanguage();
        check(reg.writeInteger(QStringLiteral("language"), dataB_.language), reg);
    } catch (const kvl::Error& e) {
        //% "Error in saving parameters!"
        prompts_.error(qtTrId("posto.imposta.IDS02") + QLatin1Char('\n') + e.message());
        return false;
    }
    return true;
}

// Compares the new type and sector with those found in the saved passings, not with the former
// settings, and converts the passings only after the operator agrees.
void ImpostaLogic::convertSavedPassings(int tipo, int settore) {
    const QList<QPair<int, int>> pairs = dataB_.Q_verSetup();
    if (pairs.isEmpty())
        return;
    const qsizetype n = pairs.size();
    const auto [firstTipo, firstSettore] = pairs.first();
    const int sf = kvl::ltStartFinish;
    // Passings of more than one kind fit only a start/finish post. A single kind, ltStart or
    // ltFinish, fits a post of that type or a start/finish post; other types must match exactly.
    // So saved ltStart with a new ltStartFinish is no change, but with ltFinish it is.
    bool changed = n >= 2 && tipo != sf;
    if (firstTipo == kvl::ltStart)
        changed = changed || (tipo != kvl::ltStart && tipo != sf);
    else if (firstTipo == kvl::ltFinish)
        changed = changed || (tipo != kvl::ltFinish && tipo != sf);
    else
        changed = changed || firstTipo != tipo;
    // The sector is compared with the first pair only, and matters only when the type gave no
    // change.
    if (!changed)
        changed = firstSettore != settore;
    if (!changed)
        return;
    //% "Settings changed!\nDo you want to update the passings already saved as well?"
    if (!prompts_.confirm(qtTrId("posto.imposta.IDS04")))
        return;
    //% "Warning!\nThe saved passages are from a ring station!\nDouble passages may occur when "
    //% "changing the station type.\nTo continue?"
    if (n >= 2 && !prompts_.confirm(qtTrId("posto.imposta.IDS05")))
        return;
    // A start/finish post passes ltStart, a type that the test above accepts for such a post.
    dataB_.Q_cambioSetup(tipo == sf ? int(kvl::ltStart) : tipo, settore);
}

bool ImpostaLogic::Button1Click() {
    //% "WARNING!\nDo you want to completely delete the local race data?"
    if (!dataB_.ConfirmAzzera(prompts_, qtTrId("posto.imposta.IDS03")))
        return false;
    try {
        dataB_.S_azzera();
    } catch (const kvl::Error& e) {
        prompts_.error(e.message());
        return false;
    }
    // Posted only after the deletion succeeded; a refusal or an error has already returned false.
    if (postCommand_)
        postCommand_(1);
    return true;
}

bool ImpostaLogic::UserPassword1Click(const QString& user, const QString& password) {
    kvl::Registry reg(TDataB::Key());
    QString why;
    // The password is written only if the user name was. An empty why in the message therefore
    // points to the registry write, whose own error text is shown instead.
    if (!reg.writeString(QStringLiteral("x2User"), user) ||
        !kvl::SecretStore::Write(TDataB::Key(), QStringLiteral("x2Password"), password, &why)) {
        prompts_.error(qtTrId("posto.imposta.IDS02") + QLatin1Char('\n') +
                       (why.isEmpty() ? reg.lastError() : why));
        return false;
    }
    return true;
}

QString ImpostaLogic::x2User() const {
    return kvl::Registry(TDataB::Key()).readString(QStringLiteral("x2user"));
}

} // namespace kvlposto
