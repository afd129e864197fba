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
    <message id="batt.error">
        <source>Error!!</source>
        <translation>Fehler!!</translation>
    </message>
    <message id="batt.caption">
        <source>HEAT MANAGEMENT</source>
        <translation>LÄUFE VERWALTEN</translation>
    </message>
    <message id="batt.captionHint">
        <source>Click for exit</source>
        <translation>Klicken zum Verlassen</translation>
    </message>
    <message id="batt.LAB_desc">
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message id="batt.LAB_orario">
        <source>Starting time</source>
        <translation>Startzeit</translation>
    </message>
    <message id="batt.LAB_tipo">
        <source>Race type</source>
        <translation>Rennart</translation>
    </message>
    <message id="batt.LAB_duraGiri">
        <source>Laps duration</source>
        <translation>Dauer in Runden</translation>
    </message>
    <message id="batt.LAB_duraTempo">
        <source>Time duration</source>
        <translation>Dauer in Zeit</translation>
    </message>
    <message id="batt.LAB_duraDrv">
        <source>Duration single driver</source>
        <translation>Dauer je Fahrer</translation>
    </message>
    <message id="batt.LAB_minimo">
        <source>Minimum time</source>
        <translation>Mindestzeit</translation>
    </message>
    <message id="batt.LAB_settore">
        <source>Sector</source>
        <translation>Sektor</translation>
    </message>
    <message id="batt.LAB_note">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="batt.LAB_gruppo">
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message id="batt.tipo0">
        <source>free practice</source>
        <translation>freies Training</translation>
    </message>
    <message id="batt.tipo1">
        <source>practice</source>
        <translation>Training</translation>
    </message>
    <message id="batt.tipo2">
        <source>qualifying</source>
        <translation>Qualifikation</translation>
    </message>
    <message id="batt.tipo3">
        <source>finals</source>
        <translation>Finale</translation>
    </message>
    <message id="batt.tipo4">
        <source>special stage race</source>
        <translation>Etappenrennen</translation>
    </message>
    <message id="batt.tipo5">
        <source>pursuit race</source>
        <translation>Verfolgungsrennen</translation>
    </message>
    <message id="batt.tipo6">
        <source>team race</source>
        <translation>Teamrennen</translation>
    </message>
    <message id="batt.qualif1">
        <source>% minimum on the first (rounding defect)</source>
        <translation>% Minimum auf den Ersten (abgerundet)</translation>
    </message>
    <message id="batt.qualif2">
        <source>% minimum on the first (excess rounding)</source>
        <translation>% Minimum auf den Ersten (aufgerundet)</translation>
    </message>
    <message id="batt.qualif3">
        <source>Maximum % on the time of the first</source>
        <translation>% Maximum auf die Zeit des Ersten</translation>
    </message>
    <message id="batt.CBX_tipo.hint">
        <source>Race type for classifications
If 'free practice', 'practice' or 'qualifying' the DNS, DNF attributes are not set</source>
        <translation>Rennart für die Wertungen
Bei 'freies Training', 'Training' oder 'Qualifikation' werden DNS und DNF nicht gesetzt</translation>
    </message>
    <message id="batt.CBX_qualif.hint">
        <source>Minimum qualification requirement</source>
        <translation>Mindestanforderung für die Qualifikation</translation>
    </message>
    <message id="batt.CBX_campiCambio.hint">
        <source>Field used to discriminate class change and take the shortest time</source>
        <translation>Feld, das einen Klassenwechsel erkennt, um die kürzere Zeit zu nehmen</translation>
    </message>
    <message id="batt.CHB_startBox.hint">
        <source>If a driver passes for the first lap with a time above the minimum time he is considered as started from the pits and gets the green flag's starting time</source>
        <translation>Fährt ein Fahrer die erste Runde mit einer Zeit über der Mindestzeit, gilt er als aus der Box gestartet und erhält die Startzeit der grünen Flagge</translation>
    </message>
    <message id="batt.DTP_minimo.hint">
        <source>(m:ss) Minimum lap time</source>
        <translation>(m:ss) Mindestrundenzeit</translation>
    </message>
    <message id="batt.DTP_tMin.hint">
        <source>(m:ss) Minimum time for signalling</source>
        <translation>(m:ss) Mindestzeit für die Meldung</translation>
    </message>
    <message id="batt.DTP_tMax.hint">
        <source>(m:ss) Maximum time for signalling</source>
        <translation>(m:ss) Höchstzeit für die Meldung</translation>
    </message>
    <message id="batt.DTP_wup.hint">
        <source>(m:ss) Warm-up time for the automatic start</source>
        <translation>(m:ss) Aufwärmzeit für den automatischen Start</translation>
    </message>
    <message id="batt.DTP_duraDrv.hint">
        <source>Race duration counted on each single driver</source>
        <translation>Renndauer für jeden einzelnen Fahrer gerechnet</translation>
    </message>
    <message id="batt.CBX_gruppo.hint">
        <source>Membership group</source>
        <translation>Zugehörige Gruppe</translation>
    </message>
    <message id="batt.GRB_qualif">
        <source>Qualification requirement</source>
        <translation>Qualifikationsanforderung</translation>
    </message>
    <message id="batt.CHB_vediQ">
        <source>View only</source>
        <translation>Nur anzeigen</translation>
    </message>
    <message id="batt.GRB_ordine">
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
    <message id="batt.RAB_bestLap">
        <source>Best lap</source>
        <translation>Beste Runde</translation>
    </message>
    <message id="batt.RAB_media">
        <source>Average laps</source>
        <translation>Rundenschnitt</translation>
    </message>
    <message id="batt.RAB_giriTempo">
        <source>Laps/Time</source>
        <translation>Runden/Zeit</translation>
    </message>
    <message id="batt.GRB_partenza">
        <source>Starting type</source>
        <translation>Startart</translation>
    </message>
    <message id="batt.RAB_griglia">
        <source>Grid</source>
        <translation>Startaufstellung</translation>
    </message>
    <message id="batt.RAB_singola">
        <source>Staggered</source>
        <translation>Einzeln</translation>
    </message>
    <message id="batt.CHB_giro1No">
        <source>Do not count first lap</source>
        <translation>Erste Runde nicht zählen</translation>
    </message>
    <message id="batt.CHB_startBox">
        <source>Start from pitlane</source>
        <translation>Start aus der Boxengasse</translation>
    </message>
    <message id="batt.GRB_meteo">
        <source>Weather</source>
        <translation>Wetter</translation>
    </message>
    <message id="batt.ACT_nuova">
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message id="batt.ACT_salva">
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message id="batt.ACT_gruppi">
        <source>Group</source>
        <translation>Gruppen</translation>
    </message>
    <message id="batt.Inserimentometeo1">
        <source>Weather input</source>
        <translation>Wetter eingeben</translation>
    </message>
    <message id="batt.ACT_drvAddDBG">
        <source>Add driver</source>
        <translation>Fahrer hinzufügen</translation>
    </message>
    <message id="batt.ACT_drvAddSTG">
        <source>Add drivers</source>
        <translation>Fahrer hinzufügen</translation>
    </message>
    <message id="batt.ACT_drvDelete">
        <source>Delete driver</source>
        <translation>Fahrer löschen</translation>
    </message>
    <message id="batt.ACT_drvDelAll">
        <source>Delete all</source>
        <translation>Alle löschen</translation>
    </message>
    <message id="batt.ACT_riordino">
        <source>Reorder time</source>
        <translation>Nach Zeit ordnen</translation>
    </message>
    <message id="batt.ACT_riordino.hint">
        <source>Reorder the heat by the result</source>
        <translation>Den Lauf nach dem Ergebnis ordnen</translation>
    </message>
    <message id="batt.ACT_penalita">
        <source>Penalty</source>
        <translation>Strafe</translation>
    </message>
    <message id="batt.ACT_trova">
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message id="batt.IDS05">
        <source>&lt;P align="center"&gt;&lt;FONT size="10"&gt;&lt;B&gt;Driver list&lt;/B&gt;&lt;/FONT&gt;&lt;/P&gt;</source>
        <translation>&lt;P align="center"&gt;&lt;FONT size="10"&gt;&lt;B&gt;Fahrerliste&lt;/B&gt;&lt;/FONT&gt;&lt;/P&gt;</translation>
    </message>
    <message id="batt.IDS16">
        <source>Sun
Partially cloudy
Cloudy
Rainy
Windy
Hurricane</source>
        <translation>Sonne
Teilweise bewölkt
Bewölkt
Regen
Wind
Sturm</translation>
    </message>
    <message id="batt.LAB_merge">
        <source>Merge: </source>
        <translation>Merge: </translation>
    </message>
    <message id="batt.meteoPrompt">
        <source>Weather?</source>
        <translation>Wetter?</translation>
    </message>
    <message id="batt.IDS13">
        <source>Warning!
If you change the type of race, the results will not be updated correctly.
Continue?</source>
        <translation>Achtung!
Wenn die Rennart geändert wird, werden die Ergebnisse nicht richtig aktualisiert.
Fortfahren?</translation>
    </message>
    <message id="batt.IDS_2">
        <source>Copy of: </source>
        <translation>Kopie von: </translation>
    </message>
    <message id="batt.IDS15">
        <source>Group already exists!</source>
        <translation>Gruppe existiert bereits!</translation>
    </message>
    <message id="batt.colNum">
        <source>Race n.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="batt.colNome">
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message id="batt.colPilota">
        <source>Driver</source>
        <translation>Fahrer</translation>
    </message>
    <message id="batt.colClasse">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="batt.colGruppo">
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message id="batt.DBG_nomi.hint">
        <source>CTRL+F to find</source>
        <translation>STRG+F zum Suchen</translation>
    </message>
    <message id="batt.PAN_piloti.hint">
        <source>Click for the driver list</source>
        <translation>Klicken für die Fahrerliste</translation>
    </message>
    <message id="batt.findNext">
        <source>Find &amp;next</source>
        <translation>&amp;Weitersuchen</translation>
    </message>
    <message id="batt.findPrev">
        <source>Find &amp;previous</source>
        <translation>&amp;Rückwärts suchen</translation>
    </message>
    <message id="batt.matchCase">
        <source>Match case</source>
        <translation>Groß-/Kleinschreibung</translation>
    </message>
    <message id="batt.colRisultato">
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message id="batt.IDS12">
        <source>Race not compatible!</source>
        <translation>Rennen nicht passend!</translation>
    </message>
    <message id="batt.IDS01">
        <source>Driver already entered!</source>
        <translation>Fahrer bereits eingetragen!</translation>
    </message>
    <message id="batt.IDS08">
        <source>Driver n.</source>
        <translation>Fahrer Nr.</translation>
    </message>
    <message id="batt.IDS10">
        <source>%1
Confirm the cancellation of the driver?</source>
        <translation>%1
Das Löschen des Fahrers bestätigen?</translation>
    </message>
    <message id="batt.IDS14">
        <source>Attention!
There are race results that will be eliminated.
Continue?</source>
        <translation>Achtung!
Es gibt Rennergebnisse, die gelöscht werden.
Fortfahren?</translation>
    </message>
    <message id="batt.IDS02">
        <source>Confirm the cancellation of all drivers?</source>
        <translation>Das Löschen aller Fahrer bestätigen?</translation>
    </message>
    <message id="batt.IDS07">
        <source>Confirm the reordering of positions based on time?</source>
        <translation>Die Neuordnung der Positionen nach der Zeit bestätigen?</translation>
    </message>
    <message id="batt.IDS06">
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message id="batt.IDS17">
        <source>Rows: %1</source>
        <translation>Zeilen: %1</translation>
    </message>
    <message id="batt.IDS11">
        <source>Confirm the cancellation of the selected drivers?</source>
        <translation>Das Löschen der gewählten Fahrer bestätigen?</translation>
    </message>
    <message id="batt.highlight">
        <source>Highlight</source>
        <translation>Hervorheben</translation>
    </message>
</context>
</TS>
