<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="tools.ACT_backup">
        <source>Backup</source>
        <translation>Backup</translation>
    </message>
    <message id="tools.ACT_backupHint">
        <source>Makes a backup copy of the current data</source>
        <translation>Esegue una copia di backup dei dati attuali</translation>
    </message>
    <message id="tools.ACT_elimina">
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message id="tools.ACT_eliminaHint">
        <source>Deletes the selected backup</source>
        <translation>Elimina il backup selezionato</translation>
    </message>
    <message id="tools.ACT_esporta">
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message id="tools.ACT_esportaHint">
        <source>Exports the selected backup to an external folder</source>
        <translation>Esporta il backup selezionato in una cartella esterna</translation>
    </message>
    <message id="tools.ACT_importa">
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message id="tools.ACT_importaHint">
        <source>Imports a backup from an external folder</source>
        <translation>Importa un backup da una cartella esterna</translation>
    </message>
    <message id="tools.ACT_pisteIn">
        <source>Import tracks</source>
        <translation>Importa piste</translation>
    </message>
    <message id="tools.ACT_pisteInHint">
        <source>Imports track layouts from a folder</source>
        <translation>Importa i tracciati delle piste da una cartella</translation>
    </message>
    <message id="tools.ACT_pisteOut">
        <source>Export tracks</source>
        <translation>Esporta piste</translation>
    </message>
    <message id="tools.ACT_pisteOutHint">
        <source>Exports track layouts to a folder</source>
        <translation>Esporta i tracciati delle piste in una cartella</translation>
    </message>
    <message id="tools.ACT_ripara">
        <source>Repair</source>
        <translation>Ripara</translation>
    </message>
    <message id="tools.ACT_riparaHint">
        <source>Checks and repairs the database</source>
        <translation>Verifica e ripara il database</translation>
    </message>
    <message id="tools.ACT_ripristina">
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message id="tools.ACT_ripristinaHint">
        <source>Restores the selected backup, deleting all current data</source>
        <translation>Ripristina il backup selezionato, cancellando tutti i dati attuali</translation>
    </message>
    <message id="tools.ACT_vuota">
        <source>Reset</source>
        <translation>Azzera</translation>
    </message>
    <message id="tools.ACT_vuotaHint">
        <source>Empties the current database completely</source>
        <translation>Svuota completamente il database attuale</translation>
    </message>
    <message id="tools.CHB_centrato">
        <source>Centred</source>
        <translation>Centrato</translation>
    </message>
    <message id="tools.CHB_salvaPunti">
        <source>Keep scores</source>
        <translation>Mantieni punteggi</translation>
    </message>
    <message id="tools.CHB_salvaPuntiHint">
        <source>Also keeps the scores already present after the restore</source>
        <translation>Mantiene anche i punteggi già presenti dopo il ripristino</translation>
    </message>
    <message id="tools.IDS01">
        <source>Error:</source>
        <translation>Errore:</translation>
    </message>
    <message id="tools.IDS10">
        <source>WARNING!!
Confirm the deletion of the full database?</source>
        <translation>ATTENZIONE!!
Confermi la cancellazione completa del database?</translation>
    </message>
    <message id="tools.IDS11">
        <source>Operation done!</source>
        <translation>Operazione eseguita!</translation>
    </message>
    <message id="tools.IDS13">
        <source>Confirm table repair?</source>
        <translation>Confermi la riparazione delle tabelle?</translation>
    </message>
    <message id="tools.IDS_1">
        <source>Data insert</source>
        <translation>Inserimento dati</translation>
    </message>
    <message id="tools.IDS_2">
        <source>Backup description:</source>
        <translation>Descrizione backup:</translation>
    </message>
    <message id="tools.IDS_3">
        <source>Manual</source>
        <translation>Manuali</translation>
    </message>
    <message id="tools.IDS_4">
        <source>Automatic</source>
        <translation>Automatici</translation>
    </message>
    <message id="tools.IDS_6">
        <source>Confirm backup deletion?</source>
        <translation>Confermi la cancellazione del backup?</translation>
    </message>
    <message id="tools.IDS_8">
        <source>Confirm restore?</source>
        <translation>Confermi il ripristino?</translation>
    </message>
    <message id="tools.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Operazione fallita!
Chiudere tutti i programmi aperti e riprovare.</translation>
    </message>
    <message id="tools.Memo1Hint">
        <source>Double click to hide</source>
        <translation>Doppio click per nascondere</translation>
    </message>
    <message id="tools.OPD_backup">
        <source>Import backup</source>
        <translation>Importa backup</translation>
    </message>
    <message id="tools.OPD_piste">
        <source>Import tracks</source>
        <translation>Importa piste</translation>
    </message>
    <message id="tools.PAG_db">
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message id="tools.PAG_messaggi">
        <source>Messages</source>
        <translation>Messaggi</translation>
    </message>
    <message id="tools.PickDialog1">
        <source>Choice of the tracks to export</source>
        <translation>Selezione piste da esportare</translation>
    </message>
    <message id="tools.SAD_backup">
        <source>Backup save path</source>
        <translation>Percorso salvataggio backup</translation>
    </message>
    <message id="tools.SAD_piste">
        <source>Track export path</source>
        <translation>Percorso esportazione piste</translation>
    </message>
    <message id="tools.backupDone">
        <source>Backup completed!</source>
        <translation>Backup completato!</translation>
    </message>
    <message id="tools.bkautoDeleted">
        <source>Every automatic backup will be deleted.</source>
        <translation>Tutti i backup automatici verranno cancellati.</translation>
    </message>
    <message id="tools.clear">
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message id="tools.copyFailed">
        <source>Copy failed!</source>
        <translation>Copia fallita!</translation>
    </message>
    <message id="tools.copyOk">
        <source>Copy successful!</source>
        <translation>Copia completata!</translation>
    </message>
    <message id="tools.deleteFailed">
        <source>Delete failed!</source>
        <translation>Cancellazione fallita!</translation>
    </message>
    <message id="tools.duration">
        <source>Duration</source>
        <translation>Durata</translation>
    </message>
    <message id="tools.fixed">
        <source>Fixed</source>
        <translation>Fisso</translation>
    </message>
    <message id="tools.immediate">
        <source>Immediate message</source>
        <translation>Messaggio immediato</translation>
    </message>
    <message id="tools.lastSent">
        <source>Last sent</source>
        <translation>Ultimi inviati</translation>
    </message>
    <message id="tools.repairIncomplete">
        <source>%1 of %2 damaged tables could not be repaired: see the log of the repair.</source>
        <translation>%1 di %2 tabelle danneggiate non sono state riparate: vedere il log della riparazione.</translation>
    </message>
    <message id="tools.restoreDone">
        <source>Restore completed!</source>
        <translation>Ripristino completato!</translation>
    </message>
    <message id="tools.safetyBackup">
        <source>Safety copy taken before a restore</source>
        <translation>Copia di sicurezza presa prima di un ripristino</translation>
    </message>
    <message id="tools.scrolling">
        <source>Scrolling message</source>
        <translation>Messaggio a scorrimento</translation>
    </message>
    <message id="tools.send">
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message id="tools.speed">
        <source>Speed</source>
        <translation>Velocità</translation>
    </message>
    <message id="tools.stripHint">
        <source>Click to exit</source>
        <translation>Click per uscire</translation>
    </message>
    <message id="tools.title">
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message id="tools.unreadable">
        <source>%1 - not a readable backup</source>
        <translation>%1 - backup non leggibile</translation>
    </message>
    <message id="tools.LMDPanelFill1">
        <source>UTILITIES</source>
        <translation>UTILITA&apos;</translation>
    </message>
</context>
</TS>
