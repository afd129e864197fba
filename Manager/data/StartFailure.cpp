#include "StartFailure.h"

#include "TDataB.h"

namespace kvlmanager {

void HandleStartFailure(TDataB& dataB, const QString& message, const StartFailureUi& ui) {
    dataB.messageLog().add(message);
    if (!dataB.sessionIsRemote()) {
        //% "KVL Manager - Error!"
        ui.error(qtTrId("datab.IDS_error") + u'\n' + message);
        return;
    }
    const std::optional<QString> address =
        //% "Connection failed!  Insert new DB address"
        ui.ask(qtTrId("datab.DLG_server.title"),
               //% "If empty, will restart with the local configuration"
               qtTrId("datab.DLG_server.prompt"),
               dataB.INI_dati().readString(QStringLiteral("dbServer")));
    if (!address)
        return;
    if (!dataB.INI_dati().writeString(QStringLiteral("dbServer"), address->trimmed())) {
        ui.error(qtTrId("datab.IDS_error") + u'\n' + dataB.INI_dati().lastError());
        return;
    }
    //% "Application will close, please Restart."
    ui.warn(qtTrId("datab.IDS01A"));
}

} // namespace kvlmanager
