<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="datab.DLG_server.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>Wenn leer, startet das Programm mit der lokalen Konfiguration</translation>
    </message>
    <message id="datab.DLG_server.secretaryPrompt">
        <source>Name or IP server address</source>
        <translation>Name or IP server address</translation>
    </message>
    <message id="datab.DLG_server.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Verbindung fehlgeschlagen!  Neue DB-Adresse eingeben</translation>
    </message>
    <message id="datab.IDS01A">
        <source>Application will close, please Restart.</source>
        <translation>Die Anwendung wird geschlossen, bitte neu starten.</translation>
    </message>
    <message id="datab.IDS04">
        <source>KVL Secretary</source>
        <translation>KVL-Sekretariat</translation>
    </message>
    <message id="datab.IDS05">
        <source>Loading boot parameters error!</source>
        <translation>Fehler beim Laden der Startparameter!</translation>
    </message>
    <message id="datab.IDS06">
        <source>Results not received!</source>
        <translation>Ergebnisse nicht erhalten!</translation>
    </message>
    <message id="datab.IDS10">
        <source>Race running!</source>
        <translation>Rennen läuft!</translation>
    </message>
    <message id="datab.IDS_N1">
        <source>Name</source>
        <translation>Vorname</translation>
    </message>
    <message id="datab.IDS_N10">
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message id="datab.IDS_N12">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="datab.IDS_N14">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="datab.IDS_N15">
        <source>License</source>
        <translation>Lizenz</translation>
    </message>
    <message id="datab.IDS_N16">
        <source>Document number</source>
        <translation>Ausweisnummer</translation>
    </message>
    <message id="datab.IDS_N17">
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message id="datab.IDS_N18">
        <source>Vehicle</source>
        <translation>Fahrzeug</translation>
    </message>
    <message id="datab.IDS_N19">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="datab.IDS_N2">
        <source>Surname</source>
        <translation>Nachname</translation>
    </message>
    <message id="datab.IDS_N20">
        <source>Tires</source>
        <translation>Reifen</translation>
    </message>
    <message id="datab.IDS_N21">
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message id="datab.IDS_N22">
        <source>Club</source>
        <translation>Verein</translation>
    </message>
    <message id="datab.IDS_N23">
        <source>User1</source>
        <translation>User1</translation>
    </message>
    <message id="datab.IDS_N24">
        <source>User2</source>
        <translation>User2</translation>
    </message>
    <message id="datab.IDS_N25">
        <source>User3</source>
        <translation>User3</translation>
    </message>
    <message id="datab.IDS_N26">
        <source>User4</source>
        <translation>User4</translation>
    </message>
    <message id="datab.IDS_N3">
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message id="datab.IDS_N4">
        <source>City</source>
        <translation>Stadt</translation>
    </message>
    <message id="datab.IDS_N5">
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
    <message id="datab.IDS_N6">
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message id="datab.IDS_N7">
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message id="datab.IDS_N9">
        <source>Birth place</source>
        <translation>Geburtsort</translation>
    </message>
    <message id="datab.IDS_error">
        <source>KVL Manager - Error!</source>
        <translation>KVL Manager - Fehler!</translation>
    </message>
    <message id="datab.companionFailed">
        <source>%1 could not be started: %2</source>
        <translation>%1 konnte nicht gestartet werden: %2</translation>
    </message>
    <message id="datab.companionMissing">
        <source>%1 is not installed beside this program (%2).</source>
        <translation>%1 ist nicht neben diesem Programm installiert (%2).</translation>
    </message>
    <message id="datab.creationError">
        <source>Error in creation table!</source>
        <translation>Fehler beim Erstellen der Tabellen!</translation>
    </message>
    <message id="datab.settingNotSaved">
        <source>The setting was not saved:</source>
        <translation>Die Einstellung wurde nicht gespeichert:</translation>
    </message>
    <message id="main.ACT_DBTools">
        <source>Database</source>
        <translation>Datenbank</translation>
    </message>
    <message id="main.ACT_batt">
        <source>Heat</source>
        <translation>Läufe</translation>
    </message>
    <message id="main.ACT_esci">
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message id="main.ACT_importaNomi">
        <source>Import drivers</source>
        <translation>Fahrer importieren</translation>
    </message>
    <message id="main.ACT_menu">
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message id="main.ACT_nomi">
        <source>Driver list</source>
        <translation>Registrierung</translation>
    </message>
    <message id="main.ACT_refresh">
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message id="main.ACT_setup">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="main.ACT_stampe">
        <source>Reports</source>
        <translation>Drucke</translation>
    </message>
    <message id="main.ACT_vediGara">
        <source>Show race</source>
        <translation>Rennen anzeigen</translation>
    </message>
    <message id="main.IDS01">
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message id="main.IDS28">
        <source>Exit program</source>
        <translation>Programm beenden</translation>
    </message>
    <message id="main.IDS32">
        <source>Check the server IP address in configuration.</source>
        <translation>Die Server-IP-Adresse im Setup prüfen.</translation>
    </message>
    <message id="main.LAB_nota">
        <source>Note of the selected event</source>
        <translation>Notiz der gewählten Veranstaltung</translation>
    </message>
    <message id="main.PAN_eventi">
        <source>Races</source>
        <translation>Rennen</translation>
    </message>
    <message id="main.progressHint">
        <source>please wait...</source>
        <translation>bitte warten...</translation>
    </message>
    <message id="menu.LAB_batt">
        <source>Heat</source>
        <translation>Läufe</translation>
    </message>
    <message id="menu.LAB_nomi">
        <source>Driver list</source>
        <translation>Registrierung</translation>
    </message>
    <message id="menu.LAB_stampe">
        <source>Reports</source>
        <translation>Drucke</translation>
    </message>
    <message id="menu.LAB_time">
        <source>Timing</source>
        <translation>Stoppuhr</translation>
    </message>
    <message id="menu.LAB_tools">
        <source>Tools</source>
        <translation>Werkzeug</translation>
    </message>
    <message id="ui.alreadyRunning">
        <source>%1 is already running.</source>
        <translation>%1 läuft bereits.</translation>
    </message>
    <message id="ui.lockNotWritable">
        <source>%1 cannot start: its lock file %2 cannot be written. The folder must be writable.</source>
        <translation>%1 kann nicht starten: seine Sperrdatei %2 kann nicht geschrieben werden. Der Ordner muss beschreibbar sein.</translation>
    </message>
    <message id="main.ACT_delBatt">
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message id="main.ACT_delBatt.hint">
        <source>Delete the selected heat/merge</source>
        <translation>Gewählten Lauf/Merge löschen</translation>
    </message>
    <message id="main.ACT_duplica">
        <source>Clone</source>
        <translation>Duplizieren</translation>
    </message>
    <message id="main.ACT_duplica.hint">
        <source>Clone the selected heat</source>
        <translation>Gewählten Lauf duplizieren</translation>
    </message>
    <message id="main.ACT_merge">
        <source>Merge races</source>
        <translation>Rennen zusammenführen</translation>
    </message>
    <message id="main.ACT_merge.hint">
        <source>Merge of the selected races for further processing</source>
        <translation>Zusammenführung der gewählten Rennen zur weiteren Auswertung</translation>
    </message>
    <message id="main.ACT_risultato">
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message id="main.ACT_risultato.hint">
        <source>Show the race result</source>
        <translation>Ergebnis des Rennens anzeigen</translation>
    </message>
    <message id="main.ACT_gruppi">
        <source>Edit groups</source>
        <translation>Gruppen bearbeiten</translation>
    </message>
    <message id="main.ACT_gruppi.hint">
        <source>Management of the heat groups</source>
        <translation>Verwaltung der Laufgruppen</translation>
    </message>
    <message id="main.ACT_autoBat">
        <source>Automatic Heats creation</source>
        <translation>Automatische Erstellung der Läufe</translation>
    </message>
    <message id="main.ACT_autoFin">
        <source>Automatic Finals creation</source>
        <translation>Automatische Erstellung der Finals</translation>
    </message>
    <message id="autobat.caption">
        <source>Automatic creation of heats</source>
        <translation>Automatische Erstellung der Läufe</translation>
    </message>
    <message id="autobat.Label1">
        <source>Data for subdivision</source>
        <translation>Daten für die Aufteilung</translation>
    </message>
    <message id="autobat.hint">
        <source>Down arrow to add
Ctrl-Del to delete</source>
        <translation>Pfeil nach unten zum Hinzufügen
Strg-Entf zum Löschen</translation>
    </message>
    <message id="autobat.Button1">
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message id="autobat.colCampo">
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message id="autobat.colValore">
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message id="autobat.colTotale">
        <source>Count</source>
        <translation>Anzahl</translation>
    </message>
    <message id="autobat.colOgniQuanti">
        <source>Every many</source>
        <translation>Je wie viele</translation>
    </message>
    <message id="autobat.colProve">
        <source>Run n.</source>
        <translation>Durchgänge</translation>
    </message>
    <message id="autobat.colCopia">
        <source>Copy race parameters</source>
        <translation>Rennparameter kopieren</translation>
    </message>
    <message id="autobat.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="autobat.IDS_batt">
        <source>Heat</source>
        <translation>Lauf</translation>
    </message>
    <message id="autobat.IDS01">
        <source>Confirm the automatic creation of the heats?</source>
        <translation>Automatische Erstellung der Läufe bestätigen?</translation>
    </message>
    <message id="autobat.IDS02">
        <source>%1 heat created!</source>
        <translation>%1 Läufe erstellt!</translation>
    </message>
    <message id="autobat.IDS03">
        <source>Not all lines have the parameters set correctly!
Do you confirm the creation anyway?</source>
        <translation>Nicht alle Zeilen haben korrekt gesetzte Parameter!
Erstellung trotzdem bestätigen?</translation>
    </message>
    <message id="autobat.failedRow">
        <source>Row %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message id="autofin.caption">
        <source>Automatic final creation</source>
        <translation>Automatische Erstellung der Finalläufe</translation>
    </message>
    <message id="autofin.LAB_param">
        <source>Copy race parameters from:</source>
        <translation>Rennparameter kopieren von:</translation>
    </message>
    <message id="autofin.RadioGroup1">
        <source>Subdivision type</source>
        <translation>Art der Aufteilung</translation>
    </message>
    <message id="autofin.normale">
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message id="autofin.split">
        <source>split</source>
        <translation>split</translation>
    </message>
    <message id="autofin.cross">
        <source>cross</source>
        <translation>cross</translation>
    </message>
    <message id="autofin.LAB_split">
        <source>Every how many</source>
        <translation>Je wie viele</translation>
    </message>
    <message id="autofin.EDI_split.hint">
        <source>Number of drivers for the subdivision every X finals</source>
        <translation>Anzahl der Fahrer für die Aufteilung alle X Finalläufe</translation>
    </message>
    <message id="autofin.Label1">
        <source>Data for subdivision</source>
        <translation>Daten für die Aufteilung</translation>
    </message>
    <message id="autofin.Button1">
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message id="autofin.colTipo">
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message id="autofin.colPiloti">
        <source>N. drivers</source>
        <translation>Anz. Fahrer</translation>
    </message>
    <message id="autofin.colProve">
        <source>N. run</source>
        <translation>Anz. Durchgänge</translation>
    </message>
    <message id="autofin.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="autofin.IDS_finA">
        <source>Final A</source>
        <translation>Finale A</translation>
    </message>
    <message id="autofin.IDS_finB">
        <source>Final B</source>
        <translation>Finale B</translation>
    </message>
    <message id="autofin.IDS_finC">
        <source>Final C</source>
        <translation>Finale C</translation>
    </message>
    <message id="autofin.IDS_finD">
        <source>Final D</source>
        <translation>Finale D</translation>
    </message>
    <message id="autofin.IDS_finE">
        <source>Final E</source>
        <translation>Finale E</translation>
    </message>
    <message id="autofin.IDS_finF">
        <source>Final F</source>
        <translation>Finale F</translation>
    </message>
    <message id="autofin.IDS_finG">
        <source>Final G</source>
        <translation>Finale G</translation>
    </message>
    <message id="autofin.IDS_finH">
        <source>Final H</source>
        <translation>Finale H</translation>
    </message>
    <message id="autofin.IDS_finI">
        <source>Final I</source>
        <translation>Finale I</translation>
    </message>
    <message id="autofin.IDS01">
        <source>Confirm the automatic creation of the finals?</source>
        <translation>Automatische Erstellung der Finalläufe bestätigen?</translation>
    </message>
    <message id="autofin.IDS02">
        <source>Select a race for the parameters!</source>
        <translation>Ein Rennen für die Parameter wählen!</translation>
    </message>
    <message id="autofin.IDS03">
        <source>Normal creation with the drivers inserted in sequence in the races with n. of valid drivers</source>
        <translation>Normale Erstellung mit den Fahrern der Reihe nach in den Rennen mit gültiger Fahrerzahl</translation>
    </message>
    <message id="autofin.IDS04">
        <source>Split creation of the drivers where the first goes to the final A, the second to the final B and so on up to the number of &quot;every how many&quot;</source>
        <translation>Aufgeteilte Erstellung, bei der der Erste ins Finale A, der Zweite ins Finale B kommt und so weiter bis zur Zahl &quot;je wie viele&quot;</translation>
    </message>
    <message id="autofin.IDS05">
        <source>Not all drivers were included in the final!</source>
        <translation>Nicht alle Fahrer wurden in ein Finale aufgenommen!</translation>
    </message>
    <message id="autofin.IDS06">
        <source>Races beyond 4 are not used!
Continue?</source>
        <translation>Rennen über 4 hinaus werden nicht verwendet!
Fortfahren?</translation>
    </message>
    <message id="main.ACT_stampaGara">
        <source>Print Results</source>
        <translation>Ergebnisse drucken</translation>
    </message>
    <message id="main.ACT_stampaGara.hint">
        <source>Print the race results</source>
        <translation>Rennergebnisse drucken</translation>
    </message>
    <message id="main.ACT_esportaBatt">
        <source>Export batteries</source>
        <translation>Läufe exportieren</translation>
    </message>
    <message id="main.ACT_importaBatt">
        <source>Import batteries</source>
        <translation>Läufe importieren</translation>
    </message>
    <message id="main.IDS72">
        <source>Confirm the heatevent deletion?</source>
        <translation>Löschen des Laufs bestätigen?</translation>
    </message>
    <message id="main.IDS02">
        <source>There are several laps in the race that it will not be possible to recover.
Continue anyway?</source>
        <translation>Im Rennen sind mehrere Runden, die nicht wiederhergestellt werden können.
Trotzdem fortfahren?</translation>
    </message>
    <message id="main.IDS73">
        <source>Error in heaat deletion!</source>
        <translation>Fehler beim Löschen des Laufs!</translation>
    </message>
    <message id="main.IDS37">
        <source>No heat selected!</source>
        <translation>Kein Lauf gewählt!</translation>
    </message>
    <message id="main.IDS_2">
        <source>Heat name</source>
        <translation>Name des Laufs</translation>
    </message>
    <message id="main.IDS_3">
        <source>Goup name</source>
        <translation>Name der Gruppe</translation>
    </message>
    <message id="main.IDS54A">
        <source>(time %1 + %2 laps)</source>
        <translation>(time %1 + %2 laps)</translation>
    </message>
    <message id="main.IDS53">
        <source>(laps: %1)</source>
        <translation>(Runden: %1)</translation>
    </message>
    <message id="main.IDS54">
        <source>(time %1)</source>
        <translation>(Zeit %1)</translation>
    </message>
    <message id="main.IDS56">
        <source>Race:</source>
        <translation>Rennen:</translation>
    </message>
    <message id="gruppi.caption">
        <source>Inserting Groups</source>
        <translation>Gruppen eingeben</translation>
    </message>
    <message id="gruppi.hint">
        <source>Down arrow to add
Ctrl + Del to delete</source>
        <translation>Pfeil nach unten zum Hinzufügen
Strg + Entf zum Löschen</translation>
    </message>
    <message id="gruppi.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="gruppi.ACT_up">
        <source>Up</source>
        <translation>Hoch</translation>
    </message>
    <message id="gruppi.ACT_up.hint">
        <source>Move selection up</source>
        <translation>Auswahl nach oben verschieben</translation>
    </message>
    <message id="gruppi.ACT_dn">
        <source>Down</source>
        <translation>Runter</translation>
    </message>
    <message id="gruppi.ACT_dn.hint">
        <source>Move selection down</source>
        <translation>Auswahl nach unten verschieben</translation>
    </message>
    <message id="gruppi.delete">
        <source>Delete record?</source>
        <translation>Datensatz löschen?</translation>
    </message>
    <message id="gruppi.IDS02">
        <source>The selected group is in use!
Continue anyway?</source>
        <translation>Die gewählte Gruppe wird verwendet!
Trotzdem fortfahren?</translation>
    </message>
</context>
</TS>
