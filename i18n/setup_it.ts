<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="setup.ACT_creaPunti">
        <source>Create series</source>
        <translation>Creazione serie</translation>
    </message>
    <message id="setup.ACT_duplica">
        <source>Duplicate</source>
        <translation>Duplica</translation>
    </message>
    <message id="setup.ACT_duplicaMezzo">
        <source>Duplicate halved</source>
        <translation>Duplica dimezzato</translation>
    </message>
    <message id="setup.ACT_penaDn">
        <source>Move down</source>
        <translation>Sposta giù</translation>
    </message>
    <message id="setup.ACT_penaUp">
        <source>Move up</source>
        <translation>Sposta su</translation>
    </message>
    <message id="setup.ACT_salva">
        <source>&amp;Save changes</source>
        <translation>&amp;Salva modifiche</translation>
    </message>
    <message id="setup.ACT_vuota">
        <source>Reset event data</source>
        <translation>Azzera dati evento</translation>
    </message>
    <message id="setup.ACT_vuotaHint">
        <source>Complete reset of the race data and of the competitors</source>
        <translation>Azzeramento completo dei dati di gara e dei concorrenti</translation>
    </message>
    <message id="setup.Cancella1">
        <source>Delete all</source>
        <translation>Cancella tutto</translation>
    </message>
    <message id="setup.DBG_puntiHint">
        <source>CTRL+DEL to delete</source>
        <translation>CTRL+DEL per eliminare</translation>
    </message>
    <message id="setup.DBG_puntiTHint">
        <source>Arrow down to add a score scheme
CTRL+DEL to delete</source>
        <translation>Freccia giù per aggiungere uno schema di punteggi
CTRL+DEL per eliminare</translation>
    </message>
    <message id="setup.IDS01">
        <source>Error:</source>
        <translation>Errore:</translation>
    </message>
    <message id="setup.IDS02">
        <source>Operation done!</source>
        <translation>Operazione eseguita!</translation>
    </message>
    <message id="setup.IDS03">
        <source>no</source>
        <translation>no</translation>
    </message>
    <message id="setup.IDS04">
        <source>YES</source>
        <translation>SI</translation>
    </message>
    <message id="setup.IDS05">
        <source>Confirm the complete reset of all event data?</source>
        <translation>Confermi il completo azzeramento di tutti i dati evento?</translation>
    </message>
    <message id="setup.IDS07">
        <source>Code already used!</source>
        <translation>Codice già utilizzato!</translation>
    </message>
    <message id="setup.IDS08">
        <source>Transponder already used!</source>
        <translation>Transponder già utilizzato!</translation>
    </message>
    <message id="setup.IDS11">
        <source>Confirm the deletion of the entire table?</source>
        <translation>Confermi la cancellazione dell'intera tabella?</translation>
    </message>
    <message id="setup.IDS12">
        <source>Code or tranponder already used!</source>
        <translation>Codice o transponder già utilizzato!</translation>
    </message>
    <message id="setup.IDS13">
        <source>Enter a positive value</source>
        <translation>Inserire un valore positivo</translation>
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
        <translation>Testo dell'avviso di penalità. Può contenere:
&lt;name&gt; nome del concorrente
&lt;nick&gt; soprannome del concorrente
&lt;time&gt; tempo applicato
&lt;time2&gt; tempo applicato con descrizione
&lt;laps&gt; giri applicati
&lt;laps2&gt; giri applicati con descrizione
&lt;pos&gt; posizioni applicate
&lt;pos2&gt; posizioni applicate con descrizione</translation>
    </message>
    <message id="setup.IDS15">
        <source>Enabling the automatic penalty</source>
        <translation>Abilitazione della penalità automatica</translation>
    </message>
    <message id="setup.IDS16">
        <source>Server DB Address (Manager)</source>
        <translation>Indirizzo DB server (Manager)</translation>
    </message>
    <message id="setup.IDS17">
        <source>Address Manager</source>
        <translation>Indirizzo Manager</translation>
    </message>
    <message id="setup.IDS18">
        <source>Attention!
The application will be closed to activate the changes!</source>
        <translation>Attenzione!
L'applicazione verrà chiusa per attivare le modifiche!</translation>
    </message>
    <message id="setup.IDS20">
        <source>Score description</source>
        <translation>Descrizione punteggio</translation>
    </message>
    <message id="setup.IDS_1">
        <source>Total value out of range</source>
        <translation>Valore totale fuori intervallo</translation>
    </message>
    <message id="setup.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Operazione fallita!
Chiudere tutti i programmi aperti e riprovare.</translation>
    </message>
    <message id="setup.IDSdel">
        <source>Confirm the deletion of the selected row?</source>
        <translation>Confermi la cancellazione della riga selezionata?</translation>
    </message>
    <message id="setup.Importa1">
        <source>Import from CSV file</source>
        <translation>Importa da file CSV</translation>
    </message>
    <message id="setup.LAB_data">
        <source>Event date</source>
        <translation>Data evento</translation>
    </message>
    <message id="setup.LAB_dirGara">
        <source>Race director</source>
        <translation>Direttore di gara</translation>
    </message>
    <message id="setup.LAB_dirTempo">
        <source>Head of timekeeping</source>
        <translation>Responsabile cronometraggio</translation>
    </message>
    <message id="setup.LAB_evento">
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message id="setup.LAB_impena">
        <source>Predefined penalties</source>
        <translation>Penalità predefinite</translation>
    </message>
    <message id="setup.LAB_lunga">
        <source>Track length (m)</source>
        <translation>Lunghezza pista (m)</translation>
    </message>
    <message id="setup.LAB_orga">
        <source>Organiser</source>
        <translation>Organizzatore</translation>
    </message>
    <message id="setup.LAB_pista">
        <source>Track</source>
        <translation>Pista</translation>
    </message>
    <message id="setup.LAB_transp">
        <source>Organiser's transponder list</source>
        <translation>Lista transponder organizzatore</translation>
    </message>
    <message id="setup.MQD_serie">
        <source>Series creation values</source>
        <translation>Valori creazione serie</translation>
    </message>
    <message id="setup.PAG_evento">
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message id="setup.PAG_generale">
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message id="setup.PAG_impena">
        <source>Penalties</source>
        <translation>Penalità</translation>
    </message>
    <message id="setup.PAG_punti">
        <source>Scores</source>
        <translation>Punteggi</translation>
    </message>
    <message id="setup.PAG_transp">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="setup.PAG_uscite">
        <source>Outputs</source>
        <translation>Uscite</translation>
    </message>
    <message id="setup.VAL_evento">
        <source>Race</source>
        <translation>Gara</translation>
    </message>
    <message id="setup.VAL_server">
        <source>Network connections</source>
        <translation>Connessioni di rete</translation>
    </message>
    <message id="setup.VAL_stampe">
        <source>Prints</source>
        <translation>Stampe</translation>
    </message>
    <message id="setup.VAL_varie">
        <source>Miscellaneous</source>
        <translation>Varie</translation>
    </message>
    <message id="setup.XDG_transpHint">
        <source>Arrow down to add
CTRL+DEL to delete</source>
        <translation>Freccia giù per aggiungere
CTRL+DEL per eliminare</translation>
    </message>
    <message id="setup.addrServerP">
        <source>Station server address</source>
        <translation>Indirizzo Server postazioni</translation>
    </message>
    <message id="setup.addrTime">
        <source>Time address</source>
        <translation>Indirizzo Time</translation>
    </message>
    <message id="setup.autoNo">
        <source>no</source>
        <translation>no</translation>
    </message>
    <message id="setup.autoSpeed">
        <source>Speed limit box</source>
        <translation>Limite velocità box</translation>
    </message>
    <message id="setup.bracciPrinter">
        <source>Wristband printer</source>
        <translation>Stampante braccialetti</translation>
    </message>
    <message id="setup.colAuto">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="setup.colCodice">
        <source>Code</source>
        <translation>Codice</translation>
    </message>
    <message id="setup.colCondizione">
        <source>Condition</source>
        <translation>Condizione</translation>
    </message>
    <message id="setup.colDescrizione">
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message id="setup.colDurata">
        <source>Duration</source>
        <translation>Durata</translation>
    </message>
    <message id="setup.colGiri">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="setup.colN">
        <source>N.</source>
        <translation>N.</translation>
    </message>
    <message id="setup.colOutN">
        <source>n.</source>
        <translation>n.</translation>
    </message>
    <message id="setup.colPosiz">
        <source>Positions</source>
        <translation>Posizioni</translation>
    </message>
    <message id="setup.colPunti">
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message id="setup.colScale">
        <source>Score description</source>
        <translation>Descrizione punteggio</translation>
    </message>
    <message id="setup.colTempo">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="setup.colTesto">
        <source>Penalty text</source>
        <translation>Testo penalità</translation>
    </message>
    <message id="setup.colTitolo">
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message id="setup.colTransponder">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="setup.cond1">
        <source>Race start</source>
        <translation>Gara start</translation>
    </message>
    <message id="setup.cond2">
        <source>Race pause</source>
        <translation>Gara pausa</translation>
    </message>
    <message id="setup.copyFailed">
        <source>Copy failed!</source>
        <translation>Copia fallita!</translation>
    </message>
    <message id="setup.copyOk">
        <source>Copy successful!</source>
        <translation>Copia completata!</translation>
    </message>
    <message id="setup.dbServer">
        <source>DB server address</source>
        <translation>Indirizzo DB server</translation>
    </message>
    <message id="setup.dnxNotNumber">
        <source>Enter a number, or nothing for the points of the position.</source>
        <translation>Inserire un numero, o niente per i punti della posizione.</translation>
    </message>
    <message id="setup.transpNotNumber">
        <source>%1 is not a transponder number.</source>
        <translation>%1 non è un numero di transponder.</translation>
    </message>
    <message id="setup.notANumber">
        <source>%1 is not a number.</source>
        <translation>%1 non è un numero.</translation>
    </message>
    <message id="setup.notATime">
        <source>%1 is not a time (hh:mm:ss).</source>
        <translation>%1 non è un tempo (hh:mm:ss).</translation>
    </message>
    <message id="setup.etichPrinter">
        <source>Label printer</source>
        <translation>Stampante etichette</translation>
    </message>
    <message id="setup.flAutoCambioE">
        <source>Automatic driver change in endurance races</source>
        <translation>Abilita cambio pilota automatico endurance</translation>
    </message>
    <message id="setup.flDNxFondo">
        <source>DNS, DNF at the bottom of the classification</source>
        <translation>DNS, DNF in fondo alla classifica</translation>
    </message>
    <message id="setup.hideDecoder">
        <source>Decoder block time at a grid start (sec)</source>
        <translation>Tempo blocco Decoder allo start in griglia (sec)</translation>
    </message>
    <message id="setup.hideFC">
        <source>Photocell / transponder blanking time (ms)</source>
        <translation>Tempo oscuramento FC / transponder (ms)</translation>
    </message>
    <message id="setup.hits1">
        <source>Hits threshold 1 (red)</source>
        <translation>Soglia 1 hits (rosso)</translation>
    </message>
    <message id="setup.hits2">
        <source>Hits threshold 2 (yellow)</source>
        <translation>Soglia 2 hits (giallo)</translation>
    </message>
    <message id="setup.language">
        <source>Program language</source>
        <translation>Lingua programma</translation>
    </message>
    <message id="setup.maxSpeedBox1">
        <source>Pit lane speed limit 1 (km/h)</source>
        <translation>Limite 1 velocità ai box (km/h)</translation>
    </message>
    <message id="setup.maxSpeedBox2">
        <source>Pit lane speed limit 2 (km/h)</source>
        <translation>Limite 2 velocità ai box (km/h)</translation>
    </message>
    <message id="setup.minboxtime">
        <source>Minimum pit time for endurance races (sec)</source>
        <translation>Tempo minimo box per gare endurance (sec)</translation>
    </message>
    <message id="setup.noEdiName">
        <source>Lock changes of names from the secretary</source>
        <translation>Blocca modifica nomi dalla segreteria</translation>
    </message>
    <message id="setup.out1">
        <source>1- Last lap</source>
        <translation>1- Ultimo giro</translation>
    </message>
    <message id="setup.out10">
        <source>10- Grid start</source>
        <translation>10- Start Griglia</translation>
    </message>
    <message id="setup.out11">
        <source>11- Event start</source>
        <translation>11- Start Evento</translation>
    </message>
    <message id="setup.out12">
        <source>12- Automatic event start</source>
        <translation>12- Start Evento Auto</translation>
    </message>
    <message id="setup.out13">
        <source>13- Event start blink</source>
        <translation>13- Start Evento blink</translation>
    </message>
    <message id="setup.out14">
        <source>14- Automatic event start blink</source>
        <translation>14- Start Evento Auto blink</translation>
    </message>
    <message id="setup.out2">
        <source>2- End of race</source>
        <translation>2- Fine gara</translation>
    </message>
    <message id="setup.out3">
        <source>3- Green at pit exit</source>
        <translation>3- Verde uscita box</translation>
    </message>
    <message id="setup.out4">
        <source>4- Pit entry</source>
        <translation>4- Ingresso box</translation>
    </message>
    <message id="setup.out5">
        <source>5- Traffic light1</source>
        <translation>5- Semaforo1</translation>
    </message>
    <message id="setup.out6">
        <source>6- Traffic light2</source>
        <translation>6- Semaforo2</translation>
    </message>
    <message id="setup.out7">
        <source>7- Traffic light3</source>
        <translation>7- Semaforo3</translation>
    </message>
    <message id="setup.out8">
        <source>8- Traffic light4</source>
        <translation>8- Semaforo4</translation>
    </message>
    <message id="setup.out9">
        <source>9- Karts assigned</source>
        <translation>9- Kart assegnati</translation>
    </message>
    <message id="setup.penaltyBoxTime">
        <source>Pit penalty under the minimum time (sec)</source>
        <translation>Penalità box sotto tempo minimo (sec)</translation>
    </message>
    <message id="setup.percBest">
        <source>High lap time warning percentage</source>
        <translation>Percentuale segnalazione tempo alto</translation>
    </message>
    <message id="setup.puntiDNF">
        <source>DNF points</source>
        <translation>Punti DNF</translation>
    </message>
    <message id="setup.puntiDNFHint">
        <source>Score of a competitor who did not finish; empty: the score follows the position as usual</source>
        <translation>Punteggio di un concorrente che non ha terminato la gara; vuoto: il punteggio segue la posizione come di consueto</translation>
    </message>
    <message id="setup.puntiDNQ">
        <source>DNQ points</source>
        <translation>Punti DNQ</translation>
    </message>
    <message id="setup.puntiDNQHint">
        <source>Score of a competitor who did not qualify; empty: the score follows the position as usual</source>
        <translation>Punteggio di un concorrente non qualificato; vuoto: il punteggio segue la posizione come di consueto</translation>
    </message>
    <message id="setup.puntiDNS">
        <source>DNS points</source>
        <translation>Punti DNS</translation>
    </message>
    <message id="setup.puntiDNSHint">
        <source>Score of a competitor who did not start; empty: the score follows the position as usual</source>
        <translation>Punteggio di un concorrente non partito; vuoto: il punteggio segue la posizione come di consueto</translation>
    </message>
    <message id="setup.puntiDSQ">
        <source>DSQ points</source>
        <translation>Punti DSQ</translation>
    </message>
    <message id="setup.puntiDSQHint">
        <source>Score of a disqualified competitor; empty: the score follows the position as usual</source>
        <translation>Punteggio di un concorrente squalificato; vuoto: il punteggio segue la posizione come di consueto</translation>
    </message>
    <message id="setup.reportPrinter">
        <source>Report printer</source>
        <translation>Stampante report</translation>
    </message>
    <message id="setup.serieInterval">
        <source>Interval</source>
        <translation>Intervallo</translation>
    </message>
    <message id="setup.serieStart">
        <source>Start value</source>
        <translation>Valore di partenza</translation>
    </message>
    <message id="setup.serieTotal">
        <source>Total scores</source>
        <translation>Punteggi totali</translation>
    </message>
    <message id="setup.strength1">
        <source>Strength threshold 1 (red)</source>
        <translation>Soglia 1 strength (rosso)</translation>
    </message>
    <message id="setup.strength2">
        <source>Strength threshold 2 (yellow)</source>
        <translation>Soglia 2 strength (giallo)</translation>
    </message>
    <message id="setup.stripHint">
        <source>Click to exit</source>
        <translation>Click per uscire</translation>
    </message>
</context>
</TS>
