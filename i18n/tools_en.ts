<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="tools.ACT_backup">
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message id="tools.ACT_backupHint">
        <source>Makes a backup copy of the current data</source>
        <translation>Makes a backup copy of the current data</translation>
    </message>
    <message id="tools.ACT_elimina">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="tools.ACT_eliminaHint">
        <source>Deletes the selected backup</source>
        <translation>Deletes the selected backup</translation>
    </message>
    <message id="tools.ACT_esporta">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="tools.ACT_esportaHint">
        <source>Exports the selected backup to an external folder</source>
        <translation>Exports the selected backup to an external folder</translation>
    </message>
    <message id="tools.ACT_importa">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="tools.ACT_importaHint">
        <source>Imports a backup from an external folder</source>
        <translation>Imports a backup from an external folder</translation>
    </message>
    <message id="tools.ACT_pisteIn">
        <source>Import tracks</source>
        <translation>Import tracks</translation>
    </message>
    <message id="tools.ACT_pisteInHint">
        <source>Imports track layouts from a folder</source>
        <translation>Imports track layouts from a folder</translation>
    </message>
    <message id="tools.ACT_pisteOut">
        <source>Export tracks</source>
        <translation>Export tracks</translation>
    </message>
    <message id="tools.ACT_pisteOutHint">
        <source>Exports track layouts to a folder</source>
        <translation>Exports track layouts to a folder</translation>
    </message>
    <message id="tools.ACT_ripara">
        <source>Repair</source>
        <translation>Repair</translation>
    </message>
    <message id="tools.ACT_riparaHint">
        <source>Checks and repairs the database</source>
        <translation>Checks and repairs the database</translation>
    </message>
    <message id="tools.ACT_ripristina">
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message id="tools.ACT_ripristinaHint">
        <source>Restores the selected backup, deleting all current data</source>
        <translation>Restores the selected backup, deleting all current data</translation>
    </message>
    <message id="tools.ACT_vuota">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="tools.ACT_vuotaHint">
        <source>Empties the current database completely</source>
        <translation>Empties the current database completely</translation>
    </message>
    <message id="tools.CHB_centrato">
        <source>Centred</source>
        <translation>Centred</translation>
    </message>
    <message id="tools.CHB_salvaPunti">
        <source>Keep scores</source>
        <translation>Keep scores</translation>
    </message>
    <message id="tools.CHB_salvaPuntiHint">
        <source>Also keeps the scores already present after the restore</source>
        <translation>Also keeps the scores already present after the restore</translation>
    </message>
    <message id="tools.IDS01">
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message id="tools.IDS10">
        <source>WARNING!!
Confirm the deletion of the full database?</source>
        <translation>WARNING!!
Confirm the deletion of the full database?</translation>
    </message>
    <message id="tools.IDS11">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="tools.IDS13">
        <source>Confirm table repair?</source>
        <translation>Confirm table repair?</translation>
    </message>
    <message id="tools.IDS_1">
        <source>Data insert</source>
        <translation>Data insert</translation>
    </message>
    <message id="tools.IDS_2">
        <source>Backup description:</source>
        <translation>Backup description:</translation>
    </message>
    <message id="tools.IDS_3">
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message id="tools.IDS_4">
        <source>Automatic</source>
        <translation>Automatic</translation>
    </message>
    <message id="tools.IDS_6">
        <source>Confirm backup deletion?</source>
        <translation>Confirm backup deletion?</translation>
    </message>
    <message id="tools.IDS_8">
        <source>Confirm restore?</source>
        <translation>Confirm restore?</translation>
    </message>
    <message id="tools.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Operation failed!
Close all open programs and try again.</translation>
    </message>
    <message id="tools.Memo1Hint">
        <source>Double click to hide</source>
        <translation>Double click to hide</translation>
    </message>
    <message id="tools.OPD_backup">
        <source>Import backup</source>
        <translation>Import backup</translation>
    </message>
    <message id="tools.OPD_piste">
        <source>Import tracks</source>
        <translation>Import tracks</translation>
    </message>
    <message id="tools.PAG_db">
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message id="tools.PAG_messaggi">
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message id="tools.PickDialog1">
        <source>Choice of the tracks to export</source>
        <translation>Choice of the tracks to export</translation>
    </message>
    <message id="tools.SAD_backup">
        <source>Backup save path</source>
        <translation>Backup save path</translation>
    </message>
    <message id="tools.SAD_piste">
        <source>Track export path</source>
        <translation>Track export path</translation>
    </message>
    <message id="tools.backupDone">
        <source>Backup completed!</source>
        <translation>Backup completed!</translation>
    </message>
    <message id="tools.bkautoDeleted">
        <source>Every automatic backup will be deleted.</source>
        <translation>Every automatic backup will be deleted.</translation>
    </message>
    <message id="tools.clear">
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message id="tools.copyFailed">
        <source>Copy failed!</source>
        <translation>Copy failed!</translation>
    </message>
    <message id="tools.copyOk">
        <source>Copy successful!</source>
        <translation>Copy successful!</translation>
    </message>
    <message id="tools.deleteFailed">
        <source>Delete failed!</source>
        <translation>Delete failed!</translation>
    </message>
    <message id="tools.duration">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="tools.fixed">
        <source>Fixed</source>
        <translation>Fixed</translation>
    </message>
    <message id="tools.immediate">
        <source>Immediate message</source>
        <translation>Immediate message</translation>
    </message>
    <message id="tools.lastSent">
        <source>Last sent</source>
        <translation>Last sent</translation>
    </message>
    <message id="tools.repairIncomplete">
        <source>%1 of %2 damaged tables could not be repaired: see the log of the repair.</source>
        <translation>%1 of %2 damaged tables could not be repaired: see the log of the repair.</translation>
    </message>
    <message id="tools.restoreDone">
        <source>Restore completed!</source>
        <translation>Restore completed!</translation>
    </message>
    <message id="tools.safetyBackup">
        <source>Safety copy taken before a restore</source>
        <translation>Safety copy taken before a restore</translation>
    </message>
    <message id="tools.scrolling">
        <source>Scrolling message</source>
        <translation>Scrolling message</translation>
    </message>
    <message id="tools.send">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="tools.speed">
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message id="tools.stripHint">
        <source>Click to exit</source>
        <translation>Click to exit</translation>
    </message>
    <message id="tools.title">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="tools.unreadable">
        <source>%1 - not a readable backup</source>
        <translation>%1 - not a readable backup</translation>
    </message>
    <message id="tools.LMDPanelFill1">
        <source>UTILITIES</source>
        <translation>UTILITIES</translation>
    </message>
</context>
</TS>
