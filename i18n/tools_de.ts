<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="tools.ACT_backup">
        <source>Backup</source>
        <translation>Sicherung</translation>
    </message>
    <message id="tools.ACT_backupHint">
        <source>Makes a backup copy of the current data</source>
        <translation>Erstellt eine Sicherungskopie der aktuellen Daten</translation>
    </message>
    <message id="tools.ACT_elimina">
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message id="tools.ACT_eliminaHint">
        <source>Deletes the selected backup</source>
        <translation>Löscht die ausgewählte Sicherung</translation>
    </message>
    <message id="tools.ACT_esporta">
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message id="tools.ACT_esportaHint">
        <source>Exports the selected backup to an external folder</source>
        <translation>Exportiert die ausgewählte Sicherung in einen externen Ordner</translation>
    </message>
    <message id="tools.ACT_importa">
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message id="tools.ACT_importaHint">
        <source>Imports a backup from an external folder</source>
        <translation>Importiert eine Sicherung aus einem externen Ordner</translation>
    </message>
    <message id="tools.ACT_pisteIn">
        <source>Import tracks</source>
        <translation>Strecken importieren</translation>
    </message>
    <message id="tools.ACT_pisteInHint">
        <source>Imports track layouts from a folder</source>
        <translation>Importiert Streckenpläne aus einem Ordner</translation>
    </message>
    <message id="tools.ACT_pisteOut">
        <source>Export tracks</source>
        <translation>Strecken exportieren</translation>
    </message>
    <message id="tools.ACT_pisteOutHint">
        <source>Exports track layouts to a folder</source>
        <translation>Exportiert Streckenpläne in einen Ordner</translation>
    </message>
    <message id="tools.ACT_ripara">
        <source>Repair</source>
        <translation>Reparieren</translation>
    </message>
    <message id="tools.ACT_riparaHint">
        <source>Checks and repairs the database</source>
        <translation>Prüft und repariert die Datenbank</translation>
    </message>
    <message id="tools.ACT_ripristina">
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message id="tools.ACT_ripristinaHint">
        <source>Restores the selected backup, deleting all current data</source>
        <translation>Stellt die ausgewählte Sicherung wieder her und löscht alle aktuellen Daten</translation>
    </message>
    <message id="tools.ACT_vuota">
        <source>Reset</source>
        <translation>Leeren</translation>
    </message>
    <message id="tools.ACT_vuotaHint">
        <source>Empties the current database completely</source>
        <translation>Leert die aktuelle Datenbank vollständig</translation>
    </message>
    <message id="tools.CHB_centrato">
        <source>Centred</source>
        <translation>Zentriert</translation>
    </message>
    <message id="tools.CHB_salvaPunti">
        <source>Keep scores</source>
        <translation>Punktewertungen behalten</translation>
    </message>
    <message id="tools.CHB_salvaPuntiHint">
        <source>Also keeps the scores already present after the restore</source>
        <translation>Behält nach der Wiederherstellung auch die bereits vorhandenen Punktewertungen</translation>
    </message>
    <message id="tools.IDS01">
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message id="tools.IDS10">
        <source>WARNING!!
Confirm the deletion of the full database?</source>
        <translation>ACHTUNG!!
Löschen der gesamten Datenbank bestätigen?</translation>
    </message>
    <message id="tools.IDS11">
        <source>Operation done!</source>
        <translation>Vorgang ausgeführt!</translation>
    </message>
    <message id="tools.IDS13">
        <source>Confirm table repair?</source>
        <translation>Reparatur der Tabellen bestätigen?</translation>
    </message>
    <message id="tools.IDS_1">
        <source>Data insert</source>
        <translation>Dateneingabe</translation>
    </message>
    <message id="tools.IDS_2">
        <source>Backup description:</source>
        <translation>Beschreibung der Sicherung:</translation>
    </message>
    <message id="tools.IDS_3">
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message id="tools.IDS_4">
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message id="tools.IDS_6">
        <source>Confirm backup deletion?</source>
        <translation>Löschen der Sicherung bestätigen?</translation>
    </message>
    <message id="tools.IDS_8">
        <source>Confirm restore?</source>
        <translation>Wiederherstellung bestätigen?</translation>
    </message>
    <message id="tools.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Vorgang fehlgeschlagen!
Alle offenen Programme schließen und erneut versuchen.</translation>
    </message>
    <message id="tools.Memo1Hint">
        <source>Double click to hide</source>
        <translation>Doppelklick zum Ausblenden</translation>
    </message>
    <message id="tools.OPD_backup">
        <source>Import backup</source>
        <translation>Sicherung importieren</translation>
    </message>
    <message id="tools.OPD_piste">
        <source>Import tracks</source>
        <translation>Strecken importieren</translation>
    </message>
    <message id="tools.PAG_db">
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message id="tools.PAG_messaggi">
        <source>Messages</source>
        <translation>Meldungen</translation>
    </message>
    <message id="tools.PickDialog1">
        <source>Choice of the tracks to export</source>
        <translation>Auswahl der zu exportierenden Strecken</translation>
    </message>
    <message id="tools.SAD_backup">
        <source>Backup save path</source>
        <translation>Speicherpfad der Sicherung</translation>
    </message>
    <message id="tools.SAD_piste">
        <source>Track export path</source>
        <translation>Exportpfad der Strecken</translation>
    </message>
    <message id="tools.backupDone">
        <source>Backup completed!</source>
        <translation>Sicherung abgeschlossen!</translation>
    </message>
    <message id="tools.bkautoDeleted">
        <source>Every automatic backup will be deleted.</source>
        <translation>Alle automatischen Sicherungen werden gelöscht.</translation>
    </message>
    <message id="tools.clear">
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message id="tools.copyFailed">
        <source>Copy failed!</source>
        <translation>Kopie fehlgeschlagen!</translation>
    </message>
    <message id="tools.copyOk">
        <source>Copy successful!</source>
        <translation>Kopie erfolgreich!</translation>
    </message>
    <message id="tools.deleteFailed">
        <source>Delete failed!</source>
        <translation>Löschen fehlgeschlagen!</translation>
    </message>
    <message id="tools.duration">
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message id="tools.fixed">
        <source>Fixed</source>
        <translation>Fest</translation>
    </message>
    <message id="tools.immediate">
        <source>Immediate message</source>
        <translation>Sofortmeldung</translation>
    </message>
    <message id="tools.lastSent">
        <source>Last sent</source>
        <translation>Zuletzt gesendet</translation>
    </message>
    <message id="tools.repairIncomplete">
        <source>%1 of %2 damaged tables could not be repaired: see the log of the repair.</source>
        <translation>%1 von %2 beschädigten Tabellen konnten nicht repariert werden: siehe das Protokoll der Reparatur.</translation>
    </message>
    <message id="tools.restoreDone">
        <source>Restore completed!</source>
        <translation>Wiederherstellung abgeschlossen!</translation>
    </message>
    <message id="tools.safetyBackup">
        <source>Safety copy taken before a restore</source>
        <translation>Sicherheitskopie vor einer Wiederherstellung</translation>
    </message>
    <message id="tools.scrolling">
        <source>Scrolling message</source>
        <translation>Lauftextmeldung</translation>
    </message>
    <message id="tools.send">
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message id="tools.speed">
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message id="tools.stripHint">
        <source>Click to exit</source>
        <translation>Klicken zum Verlassen</translation>
    </message>
    <message id="tools.title">
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message id="tools.unreadable">
        <source>%1 - not a readable backup</source>
        <translation>%1 - keine lesbare Sicherung</translation>
    </message>
    <message id="tools.LMDPanelFill1">
        <source>UTILITIES</source>
        <translation>WERKZEUGE</translation>
    </message>
</context>
</TS>
