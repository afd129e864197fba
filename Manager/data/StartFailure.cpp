#include "StartFailure.h"

#include "TDataB.h"

namespace kvlmanager {

namespace {

// Stores the address the operator confirmed and tells the operator to start again.
void storeAddress(TDataB& dataB, const QString& prompt, const StartFailureUi& ui) {
    const std::optional<QString> address =
        //% "Connection failed!  Insert new DB address"
        ui.ask(qtTrId("datab.DLG_server.title"), prompt,
               dataB.INI_dati().readString(QStringLiteral("dbServer")));
    if (!address)
        return;
    if (!dataB.INI_dati().writeString(QStringLiteral("dbServer"), address->trimmed())) {
        //% "KVL Manager - Error!"
        ui.error(qtTrId("datab.IDS_error") + u'\n' + dataB.INI_dati().lastError());
        return;
    }
    //% "Application will close, please Restart."
    ui.warn(qtTrId("datab.IDS01A"));
}

} // namespace

void HandleStartFailure(TDataB& dataB, const QString& message, const StartFailureUi& ui) {
    dataB.messageLog().add(message);
    if (!dataB.sessionIsRemote()) {
        ui.error(qtTrId("datab.IDS_error") + u'\n' + message);
        return;
    }
    storeAddress(dataB,
                 dataB.role() == Role::Secretary
                     ? QString()
                     //% "If empty, will restart with the local configuration"
                     : qtTrId("datab.DLG_server.prompt"),
                 ui);
}

void AskServerAddress(TDataB& dataB, const StartFailureUi& ui) {
    //% "Name or IP server address"
    storeAddress(dataB, qtTrId("datab.DLG_server.secretaryPrompt"), ui);
}

} // namespace kvlmanager
