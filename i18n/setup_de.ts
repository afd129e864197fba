<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="setup.ACT_creaPunti">
        <source>Create series</source>
        <translation>Reihe erstellen</translation>
    </message>
    <message id="setup.ACT_duplica">
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message id="setup.ACT_duplicaMezzo">
        <source>Duplicate halved</source>
        <translation>Halbiert duplizieren</translation>
    </message>
    <message id="setup.ACT_penaDn">
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message id="setup.ACT_penaUp">
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message id="setup.ACT_salva">
        <source>&amp;Save changes</source>
        <translation>Änderungen &amp;speichern</translation>
    </message>
    <message id="setup.ACT_vuota">
        <source>Reset event data</source>
        <translation>Veranstaltungsdaten zurücksetzen</translation>
    </message>
    <message id="setup.ACT_vuotaHint">
        <source>Complete reset of the race data and of the competitors</source>
        <translation>Vollständiges Zurücksetzen der Renndaten und der Teilnehmer</translation>
    </message>
    <message id="setup.Cancella1">
        <source>Delete all</source>
        <translation>Alles löschen</translation>
    </message>
    <message id="setup.DBG_puntiHint">
        <source>CTRL+DEL to delete</source>
        <translation>STRG+ENTF zum Löschen</translation>
    </message>
    <message id="setup.DBG_puntiTHint">
        <source>Arrow down to add a score scheme
CTRL+DEL to delete</source>
        <translation>Pfeil nach unten fügt eine Punktewertung hinzu
STRG+ENTF zum Löschen</translation>
    </message>
    <message id="setup.IDS01">
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message id="setup.IDS02">
        <source>Operation done!</source>
        <translation>Vorgang ausgeführt!</translation>
    </message>
    <message id="setup.IDS03">
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message id="setup.IDS04">
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message id="setup.IDS05">
        <source>Confirm the complete reset of all event data?</source>
        <translation>Vollständiges Zurücksetzen aller Veranstaltungsdaten bestätigen?</translation>
    </message>
    <message id="setup.IDS07">
        <source>Code already used!</source>
        <translation>Code bereits verwendet!</translation>
    </message>
    <message id="setup.IDS08">
        <source>Transponder already used!</source>
        <translation>Transponder bereits verwendet!</translation>
    </message>
    <message id="setup.IDS11">
        <source>Confirm the deletion of the entire table?</source>
        <translation>Löschen der gesamten Tabelle bestätigen?</translation>
    </message>
    <message id="setup.IDS12">
        <source>Code or tranponder already used!</source>
        <translation>Code oder Transponder bereits verwendet!</translation>
    </message>
    <message id="setup.IDS13">
        <source>Enter a positive value</source>
        <translation>Bitte einen positiven Wert eingeben</translation>
    </message>
    <message id="setup.IDS14">
        <source>Text of the penalty notice. It may hold:
&lt;name&gt; competitor name
&lt;nick&gt; competitor nickname
&lt;time&gt; time applied
&lt;time2&gt; time applied with description
&lt;laps&gt; laps applied
&lt;laps2&gt; laps applied with description
&lt;pos&gt; positions applied
&lt;pos2&gt; positions applied with description</source>
        <translation>Text der Strafmeldung. Er kann enthalten:
&lt;name&gt; Name des Teilnehmers
&lt;nick&gt; Spitzname des Teilnehmers
&lt;time&gt; verhängte Zeit
&lt;time2&gt; verhängte Zeit mit Beschreibung
&lt;laps&gt; verhängte Runden
&lt;laps2&gt; verhängte Runden mit Beschreibung
&lt;pos&gt; verhängte Positionen
&lt;pos2&gt; verhängte Positionen mit Beschreibung</translation>
    </message>
    <message id="setup.IDS15">
        <source>Enabling the automatic penalty</source>
        <translation>Aktivierung der automatischen Strafe</translation>
    </message>
    <message id="setup.IDS16">
        <source>Server DB Address (Manager)</source>
        <translation>Server-DB-Adresse (Manager)</translation>
    </message>
    <message id="setup.IDS17">
        <source>Address Manager</source>
        <translation>Adressmanager</translation>
    </message>
    <message id="setup.IDS18">
        <source>Attention!
The application will be closed to activate the changes!</source>
        <translation>Achtung!
Das Programm wird geschlossen, um die Änderungen zu aktivieren!</translation>
    </message>
    <message id="setup.IDS20">
        <source>Score description</source>
        <translation>Beschreibung der Punktewertung</translation>
    </message>
    <message id="setup.IDS_1">
        <source>Total value out of range</source>
        <translation>Gesamtwert außerhalb des Bereichs</translation>
    </message>
    <message id="setup.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Vorgang fehlgeschlagen!
Alle offenen Programme schließen und erneut versuchen.</translation>
    </message>
    <message id="setup.IDSdel">
        <source>Confirm the deletion of the selected row?</source>
        <translation>Löschen der ausgewählten Zeile bestätigen?</translation>
    </message>
    <message id="setup.Importa1">
        <source>Import from CSV file</source>
        <translation>Aus CSV-Datei importieren</translation>
    </message>
    <message id="setup.LAB_data">
        <source>Event date</source>
        <translation>Datum der Veranstaltung</translation>
    </message>
    <message id="setup.LAB_dirGara">
        <source>Race director</source>
        <translation>Rennleiter</translation>
    </message>
    <message id="setup.LAB_dirTempo">
        <source>Head of timekeeping</source>
        <translation>Leiter der Zeitnahme</translation>
    </message>
    <message id="setup.LAB_evento">
        <source>Event</source>
        <translation>Veranstaltung</translation>
    </message>
    <message id="setup.LAB_impena">
        <source>Predefined penalties</source>
        <translation>Vordefinierte Strafen</translation>
    </message>
    <message id="setup.LAB_lunga">
        <source>Track length (m)</source>
        <translation>Streckenlänge (m)</translation>
    </message>
    <message id="setup.LAB_orga">
        <source>Organiser</source>
        <translation>Veranstalter</translation>
    </message>
    <message id="setup.LAB_pista">
        <source>Track</source>
        <translation>Strecke</translation>
    </message>
    <message id="setup.LAB_transp">
        <source>Organiser's transponder list</source>
        <translation>Transponderliste des Veranstalters</translation>
    </message>
    <message id="setup.MQD_serie">
        <source>Series creation values</source>
        <translation>Werte für die Reihenerstellung</translation>
    </message>
    <message id="setup.PAG_evento">
        <source>Event</source>
        <translation>Veranstaltung</translation>
    </message>
    <message id="setup.PAG_generale">
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message id="setup.PAG_impena">
        <source>Penalties</source>
        <translation>Strafen</translation>
    </message>
    <message id="setup.PAG_punti">
        <source>Scores</source>
        <translation>Punkte</translation>
    </message>
    <message id="setup.PAG_transp">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="setup.PAG_uscite">
        <source>Outputs</source>
        <translation>Ausgänge</translation>
    </message>
    <message id="setup.VAL_evento">
        <source>Race</source>
        <translation>Rennen</translation>
    </message>
    <message id="setup.VAL_server">
        <source>Network connections</source>
        <translation>Netzwerkverbindungen</translation>
    </message>
    <message id="setup.VAL_stampe">
        <source>Prints</source>
        <translation>Drucke</translation>
    </message>
    <message id="setup.VAL_varie">
        <source>Miscellaneous</source>
        <translation>Verschiedenes</translation>
    </message>
    <message id="setup.XDG_transpHint">
        <source>Arrow down to add
CTRL+DEL to delete</source>
        <translation>Pfeil nach unten zum Hinzufügen
STRG+ENTF zum Löschen</translation>
    </message>
    <message id="setup.addrServerP">
        <source>Station server address</source>
        <translation>Adresse Stationsserver</translation>
    </message>
    <message id="setup.addrTime">
        <source>Time address</source>
        <translation>Adresse Time</translation>
    </message>
    <message id="setup.autoNo">
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message id="setup.autoSpeed">
        <source>Speed limit box</source>
        <translation>Geschwindigkeitslimit Box</translation>
    </message>
    <message id="setup.bracciPrinter">
        <source>Wristband printer</source>
        <translation>Armbanddrucker</translation>
    </message>
    <message id="setup.colAuto">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="setup.colCodice">
        <source>Code</source>
        <translation>Code</translation>
    </message>
    <message id="setup.colCondizione">
        <source>Condition</source>
        <translation>Bedingung</translation>
    </message>
    <message id="setup.colDescrizione">
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message id="setup.colDurata">
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message id="setup.colGiri">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="setup.colN">
        <source>N.</source>
        <translation>Nr.</translation>
    </message>
    <message id="setup.colOutN">
        <source>n.</source>
        <translation>Nr.</translation>
    </message>
    <message id="setup.colPosiz">
        <source>Positions</source>
        <translation>Positionen</translation>
    </message>
    <message id="setup.colPunti">
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message id="setup.colScale">
        <source>Score description</source>
        <translation>Beschreibung der Punktewertung</translation>
    </message>
    <message id="setup.colTempo">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="setup.colTesto">
        <source>Penalty text</source>
        <translation>Strafentext</translation>
    </message>
    <message id="setup.colTitolo">
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message id="setup.colTransponder">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="setup.cond1">
        <source>Race start</source>
        <translation>Rennstart</translation>
    </message>
    <message id="setup.cond2">
        <source>Race pause</source>
        <translation>Rennpause</translation>
    </message>
    <message id="setup.copyFailed">
        <source>Copy failed!</source>
        <translation>Kopie fehlgeschlagen!</translation>
    </message>
    <message id="setup.copyOk">
        <source>Copy successful!</source>
        <translation>Kopie erfolgreich!</translation>
    </message>
    <message id="setup.dbServer">
        <source>DB server address</source>
        <translation>Adresse DB-Server</translation>
    </message>
    <message id="setup.dnxNotNumber">
        <source>Enter a number, or nothing for the points of the position.</source>
        <translation>Bitte eine Zahl eingeben, oder nichts für die Punkte der Position.</translation>
    </message>
    <message id="setup.transpNotNumber">
        <source>%1 is not a transponder number.</source>
        <translation>%1 ist keine Transpondernummer.</translation>
    </message>
    <message id="setup.notANumber">
        <source>%1 is not a number.</source>
        <translation>%1 ist keine Zahl.</translation>
    </message>
    <message id="setup.notATime">
        <source>%1 is not a time (hh:mm:ss).</source>
        <translation>%1 ist keine Zeit (hh:mm:ss).</translation>
    </message>
    <message id="setup.etichPrinter">
        <source>Label printer</source>
        <translation>Etikettendrucker</translation>
    </message>
    <message id="setup.flAutoCambioE">
        <source>Automatic driver change in endurance races</source>
        <translation>Automatischer Fahrerwechsel bei Langstreckenrennen</translation>
    </message>
    <message id="setup.flDNxFondo">
        <source>DNS, DNF at the bottom of the classification</source>
        <translation>DNS, DNF ans Ende der Wertung</translation>
    </message>
    <message id="setup.hideDecoder">
        <source>Decoder block time at a grid start (sec)</source>
        <translation>Decoder-Sperrzeit beim Start aus der Startaufstellung (Sek)</translation>
    </message>
    <message id="setup.hideFC">
        <source>Photocell / transponder blanking time (ms)</source>
        <translation>Ausblendzeit Lichtschranke / Transponder (ms)</translation>
    </message>
    <message id="setup.hits1">
        <source>Hits threshold 1 (red)</source>
        <translation>Schwelle 1 Hits (rot)</translation>
    </message>
    <message id="setup.hits2">
        <source>Hits threshold 2 (yellow)</source>
        <translation>Schwelle 2 Hits (gelb)</translation>
    </message>
    <message id="setup.language">
        <source>Program language</source>
        <translation>Programmsprache</translation>
    </message>
    <message id="setup.maxSpeedBox1">
        <source>Pit lane speed limit 1 (km/h)</source>
        <translation>Geschwindigkeitslimit 1 Boxengasse (km/h)</translation>
    </message>
    <message id="setup.maxSpeedBox2">
        <source>Pit lane speed limit 2 (km/h)</source>
        <translation>Geschwindigkeitslimit 2 Boxengasse (km/h)</translation>
    </message>
    <message id="setup.minboxtime">
        <source>Minimum pit time for endurance races (sec)</source>
        <translation>Mindestboxenzeit für Langstreckenrennen (Sek)</translation>
    </message>
    <message id="setup.noEdiName">
        <source>Lock changes of names from the secretary</source>
        <translation>Namensänderungen durch das Sekretariat sperren</translation>
    </message>
    <message id="setup.out1">
        <source>1- Last lap</source>
        <translation>1- Letzte Runde</translation>
    </message>
    <message id="setup.out10">
        <source>10- Grid start</source>
        <translation>10- Start Startaufstellung</translation>
    </message>
    <message id="setup.out11">
        <source>11- Event start</source>
        <translation>11- Start Veranstaltung</translation>
    </message>
    <message id="setup.out12">
        <source>12- Automatic event start</source>
        <translation>12- Start Veranstaltung automatisch</translation>
    </message>
    <message id="setup.out13">
        <source>13- Event start blink</source>
        <translation>13- Start Veranstaltung blinkend</translation>
    </message>
    <message id="setup.out14">
        <source>14- Automatic event start blink</source>
        <translation>14- Start Veranstaltung automatisch blinkend</translation>
    </message>
    <message id="setup.out2">
        <source>2- End of race</source>
        <translation>2- Rennende</translation>
    </message>
    <message id="setup.out3">
        <source>3- Green at pit exit</source>
        <translation>3- Grün an der Boxenausfahrt</translation>
    </message>
    <message id="setup.out4">
        <source>4- Pit entry</source>
        <translation>4- Boxeneinfahrt</translation>
    </message>
    <message id="setup.out5">
        <source>5- Traffic light1</source>
        <translation>5- Ampel1</translation>
    </message>
    <message id="setup.out6">
        <source>6- Traffic light2</source>
        <translation>6- Ampel2</translation>
    </message>
    <message id="setup.out7">
        <source>7- Traffic light3</source>
        <translation>7- Ampel3</translation>
    </message>
    <message id="setup.out8">
        <source>8- Traffic light4</source>
        <translation>8- Ampel4</translation>
    </message>
    <message id="setup.out9">
        <source>9- Karts assigned</source>
        <translation>9- Karts zugewiesen</translation>
    </message>
    <message id="setup.penaltyBoxTime">
        <source>Pit penalty under the minimum time (sec)</source>
        <translation>Boxenstrafe unter der Mindestzeit (Sek)</translation>
    </message>
    <message id="setup.percBest">
        <source>High lap time warning percentage</source>
        <translation>Prozentsatz für die Meldung hoher Rundenzeiten</translation>
    </message>
    <message id="setup.puntiDNF">
        <source>DNF points</source>
        <translation>Punkte DNF</translation>
    </message>
    <message id="setup.puntiDNFHint">
        <source>Score of a competitor who did not finish; empty: the score follows the position as usual</source>
        <translation>Punkte eines ausgefallenen Teilnehmers; leer: die Punkte folgen wie üblich der Position</translation>
    </message>
    <message id="setup.puntiDNQ">
        <source>DNQ points</source>
        <translation>Punkte DNQ</translation>
    </message>
    <message id="setup.puntiDNQHint">
        <source>Score of a competitor who did not qualify; empty: the score follows the position as usual</source>
        <translation>Punkte eines nicht qualifizierten Teilnehmers; leer: die Punkte folgen wie üblich der Position</translation>
    </message>
    <message id="setup.puntiDNS">
        <source>DNS points</source>
        <translation>Punkte DNS</translation>
    </message>
    <message id="setup.puntiDNSHint">
        <source>Score of a competitor who did not start; empty: the score follows the position as usual</source>
        <translation>Punkte eines nicht gestarteten Teilnehmers; leer: die Punkte folgen wie üblich der Position</translation>
    </message>
    <message id="setup.puntiDSQ">
        <source>DSQ points</source>
        <translation>Punkte DSQ</translation>
    </message>
    <message id="setup.puntiDSQHint">
        <source>Score of a disqualified competitor; empty: the score follows the position as usual</source>
        <translation>Punkte eines disqualifizierten Teilnehmers; leer: die Punkte folgen wie üblich der Position</translation>
    </message>
    <message id="setup.reportPrinter">
        <source>Report printer</source>
        <translation>Berichtsdrucker</translation>
    </message>
    <message id="setup.serieInterval">
        <source>Interval</source>
        <translation>Intervall</translation>
    </message>
    <message id="setup.serieStart">
        <source>Start value</source>
        <translation>Startwert</translation>
    </message>
    <message id="setup.serieTotal">
        <source>Total scores</source>
        <translation>Anzahl der Wertungen</translation>
    </message>
    <message id="setup.strength1">
        <source>Strength threshold 1 (red)</source>
        <translation>Schwelle 1 Signalstärke (rot)</translation>
    </message>
    <message id="setup.strength2">
        <source>Strength threshold 2 (yellow)</source>
        <translation>Schwelle 2 Signalstärke (gelb)</translation>
    </message>
    <message id="setup.stripHint">
        <source>Click to exit</source>
        <translation>Klicken zum Verlassen</translation>
    </message>
</context>
</TS>
