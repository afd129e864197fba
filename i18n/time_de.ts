<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="time.ACT_aggiorna">
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message id="time.ACT_bFine">
        <source>Finish</source>
        <translation>Ziel</translation>
    </message>
    <message id="time.ACT_bGialla">
        <source>FCY</source>
        <translation>FCY</translation>
    </message>
    <message id="time.ACT_bRossa">
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message id="time.ACT_bRossaP">
        <source>Red (pause)</source>
        <translation>Rot (Pause)</translation>
    </message>
    <message id="time.ACT_bSC">
        <source>SC</source>
        <translation>SC</translation>
    </message>
    <message id="time.ACT_bVSC">
        <source>VSC</source>
        <translation>VSC</translation>
    </message>
    <message id="time.ACT_bVerde">
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message id="time.ACT_bWup">
        <source>Warm-up</source>
        <translation>Aufwärmen</translation>
    </message>
    <message id="time.ACT_cambioPilota">
        <source>Driver change</source>
        <translation>Fahrerwechsel</translation>
    </message>
    <message id="time.ACT_ghost">
        <source>Ghost</source>
        <translation>Geist</translation>
    </message>
    <message id="time.ACT_squalifica">
        <source>Disqualification</source>
        <translation>Disqualifikation</translation>
    </message>
    <message id="time.Carica1">
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message id="time.IDS01">
        <source>Race in progress!</source>
        <translation>Rennen läuft!</translation>
    </message>
    <message id="time.IDS02">
        <source>Application will close, please Restart</source>
        <translation>Die Anwendung wird geschlossen, bitte neu starten</translation>
    </message>
    <message id="time.IDS03">
        <source>Invalid server address, application will close.</source>
        <translation>Ungültige Serveradresse, die Anwendung wird geschlossen.</translation>
    </message>
    <message id="time.IDS09">
        <source>Error in devices boot!</source>
        <translation>Fehler beim Starten der Geräte!</translation>
    </message>
    <message id="time.IDS10">
        <source>Race in progress!
Please close the race to exit</source>
        <translation>Rennen läuft!
Bitte das Rennen schließen, um zu beenden</translation>
    </message>
    <message id="time.IDS11">
        <source>Confirm program exit?</source>
        <translation>Programm beenden?</translation>
    </message>
    <message id="time.IDS45">
        <source>Confirm heat loading?</source>
        <translation>Laden des Laufs bestätigen?</translation>
    </message>
    <message id="time.IDS46">
        <source>I can't load a race for loop 2!</source>
        <translation>Ein Rennen für Schleife 2 kann nicht geladen werden!</translation>
    </message>
    <message id="time.IDS55">
        <source>DB loading failed!
Close all open programs and restart the program.</source>
        <translation>Laden der Datenbank fehlgeschlagen!
Alle offenen Programme schließen und das Programm neu starten.</translation>
    </message>
    <message id="time.IDS61">
        <source>Continue?</source>
        <translation>Fortfahren?</translation>
    </message>
    <message id="time.IDS66">
        <source>Grid</source>
        <translation>Startaufstellung</translation>
    </message>
    <message id="time.IDS67">
        <source>Staggered</source>
        <translation>Einzelstart</translation>
    </message>
    <message id="time.IDS73">
        <source>There are more than 2 green flags upon reopening that can distort the recalculation!</source>
        <translation>Beim Wiederöffnen gibt es mehr als 2 grüne Flaggen, die die Neuberechnung verfälschen können!</translation>
    </message>
    <message id="time.IDS_1">
        <source>Average %1 laps</source>
        <translation>Durchschnitt %1 Runden</translation>
    </message>
    <message id="time.IDS_delFine">
        <source>End flag removed!</source>
        <translation>Zielflagge entfernt!</translation>
    </message>
    <message id="time.IDS_delTL">
        <source>End of time flag removed!</source>
        <translation>Flagge Zeitende entfernt!</translation>
    </message>
    <message id="time.IDS_errore">
        <source>Internal error!</source>
        <translation>Interner Fehler!</translation>
    </message>
    <message id="time.IDS_moveFine">
        <source>End flag moved to prog: %1!</source>
        <translation>Zielflagge verschoben auf Prog: %1!</translation>
    </message>
    <message id="time.IDS_moveTL">
        <source>End of time flag moved to prog: %1!</source>
        <translation>Flagge Zeitende verschoben auf Prog: %1!</translation>
    </message>
    <message id="time.PAG_gara">
        <source>In progress</source>
        <translation>Laufend</translation>
    </message>
    <message id="time.PAG_selezione">
        <source>Selection</source>
        <translation>Auswahl</translation>
    </message>
    <message id="time.dbWarning">
        <source>Database error in %1: %2</source>
        <translation>Datenbankfehler in %1: %2</translation>
    </message>
    <message id="time.dbWarningHint">
        <source>The database reported an error: see the message log. Click to acknowledge.</source>
        <translation>Die Datenbank hat einen Fehler gemeldet: siehe Meldungsprotokoll. Zum Bestätigen klicken.</translation>
    </message>
    <message id="time.decoderPort">
        <source>Decoder port %1
%2</source>
        <translation>Decoder-Port %1
%2</translation>
    </message>
    <message id="time.errDecoder">
        <source>Error activating decoder!</source>
        <translation>Fehler beim Aktivieren des Decoders!</translation>
    </message>
    <message id="time.errSer">
        <source>Decoder communication error!</source>
        <translation>Decoder-Kommunikationsfehler!</translation>
    </message>
    <message id="time.flagNotMoved">
        <source>The flag could not be moved.</source>
        <translation>Die Flagge konnte nicht verschoben werden.</translation>
    </message>
    <message id="time.hoFirstLapNotCounted">
        <source>First lap not counted</source>
        <translation>Erste Runde nicht gezählt</translation>
    </message>
    <message id="time.hoGridStart">
        <source>Grid start</source>
        <translation>Start aus der Startaufstellung</translation>
    </message>
    <message id="time.inputDlg.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>Wenn leer, Neustart mit der lokalen Konfiguration</translation>
    </message>
    <message id="time.inputDlg.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Verbindung fehlgeschlagen!  Neue DB-Adresse eingeben</translation>
    </message>
    <message id="time.raceOver">
        <source>Race over!
It is not possible to continue.</source>
        <translation>Rennen beendet!
Fortsetzen nicht möglich.</translation>
    </message>
    <message id="time.recalcFailed">
        <source>The race could not be recalculated.</source>
        <translation>Das Rennen konnte nicht neu berechnet werden.</translation>
    </message>
    <message id="time.staggeredStart">
        <source>Staggered start</source>
        <translation>Einzelstart</translation>
    </message>
    <message id="time.stopConfirm">
        <source>Confirm the race closing?</source>
        <translation>Schließen des Rennens bestätigen?</translation>
    </message>
    <message id="time.IDS46A">
        <source>I can't load a standard race on loop 2!</source>
        <translation>Ein normales Rennen kann nicht auf Schleife 2 geladen werden!</translation>
    </message>
    <message id="time.loop2SameFolder">
        <source>The second loop's database folder (dbconfig of group Loop2) is the main station's: %1. Set a folder of its own.</source>
        <translation>Der Datenbankordner der Schleife 2 (dbconfig der Gruppe Loop2) ist der der Hauptstation: %1. Bitte einen eigenen Ordner einstellen.</translation>
    </message>
    <message id="time.loop2NoAddress">
        <source>The main station's address (addrTime) is empty.</source>
        <translation>Die Adresse der Hauptstation (addrTime) ist leer.</translation>
    </message>
    <message id="time.loop2NoRemoteStore">
        <source>No copy of the main station's database was received yet: the updates wait.</source>
        <translation>Noch keine Kopie der Datenbank der Hauptstation empfangen: die Aktualisierungen warten.</translation>
    </message>
    <message id="time.loop2SaveFailed">
        <source>The second loop's changes could not be saved; the database copy is not loaded:</source>
        <translation>Die Änderungen der Schleife 2 konnten nicht gespeichert werden; die Datenbankkopie wird nicht geladen:</translation>
    </message>
    <message id="time.loop2SendFailed">
        <source>The second loop's updates could not be sent to the main station; they wait:</source>
        <translation>Die Aktualisierungen der Schleife 2 konnten nicht an die Hauptstation gesendet werden; sie warten:</translation>
    </message>
    <message id="time.loop2ReapplyFailed">
        <source>Second-loop updates that could not be applied again:</source>
        <translation>Aktualisierungen der Schleife 2, die nicht erneut angewendet werden konnten:</translation>
    </message>
</context>
</TS>
