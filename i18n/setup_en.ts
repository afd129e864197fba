<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="setup.ACT_creaPunti">
        <source>Create series</source>
        <translation>Create series</translation>
    </message>
    <message id="setup.ACT_duplica">
        <source>Duplicate</source>
        <translation>Duplicate</translation>
    </message>
    <message id="setup.ACT_duplicaMezzo">
        <source>Duplicate halved</source>
        <translation>Duplicate halved</translation>
    </message>
    <message id="setup.ACT_penaDn">
        <source>Move down</source>
        <translation>Move down</translation>
    </message>
    <message id="setup.ACT_penaUp">
        <source>Move up</source>
        <translation>Move up</translation>
    </message>
    <message id="setup.ACT_salva">
        <source>&amp;Save changes</source>
        <translation>&amp;Save changes</translation>
    </message>
    <message id="setup.ACT_vuota">
        <source>Reset event data</source>
        <translation>Reset event data</translation>
    </message>
    <message id="setup.ACT_vuotaHint">
        <source>Complete reset of the race data and of the competitors</source>
        <translation>Complete reset of the race data and of the competitors</translation>
    </message>
    <message id="setup.Cancella1">
        <source>Delete all</source>
        <translation>Delete all</translation>
    </message>
    <message id="setup.DBG_puntiHint">
        <source>CTRL+DEL to delete</source>
        <translation>CTRL+DEL to delete</translation>
    </message>
    <message id="setup.DBG_puntiTHint">
        <source>Arrow down to add a score scheme
CTRL+DEL to delete</source>
        <translation>Arrow down to add a score scheme
CTRL+DEL to delete</translation>
    </message>
    <message id="setup.IDS01">
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message id="setup.IDS02">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="setup.IDS03">
        <source>no</source>
        <translation>no</translation>
    </message>
    <message id="setup.IDS04">
        <source>YES</source>
        <translation>YES</translation>
    </message>
    <message id="setup.IDS05">
        <source>Confirm the complete reset of all event data?</source>
        <translation>Confirm the complete reset of all event data?</translation>
    </message>
    <message id="setup.IDS07">
        <source>Code already used!</source>
        <translation>Code already used!</translation>
    </message>
    <message id="setup.IDS08">
        <source>Transponder already used!</source>
        <translation>Transponder already used!</translation>
    </message>
    <message id="setup.IDS11">
        <source>Confirm the deletion of the entire table?</source>
        <translation>Confirm the deletion of the entire table?</translation>
    </message>
    <message id="setup.IDS12">
        <source>Code or tranponder already used!</source>
        <translation>Code or tranponder already used!</translation>
    </message>
    <message id="setup.IDS13">
        <source>Enter a positive value</source>
        <translation>Enter a positive value</translation>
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
        <translation>Text of the penalty notice. It may hold:
&lt;name&gt; competitor name
&lt;nick&gt; competitor nickname
&lt;time&gt; time applied
&lt;time2&gt; time applied with description
&lt;laps&gt; laps applied
&lt;laps2&gt; laps applied with description
&lt;pos&gt; positions applied
&lt;pos2&gt; positions applied with description</translation>
    </message>
    <message id="setup.IDS15">
        <source>Enabling the automatic penalty</source>
        <translation>Enabling the automatic penalty</translation>
    </message>
    <message id="setup.IDS16">
        <source>Server DB Address (Manager)</source>
        <translation>Server DB Address (Manager)</translation>
    </message>
    <message id="setup.IDS17">
        <source>Address Manager</source>
        <translation>Address Manager</translation>
    </message>
    <message id="setup.IDS18">
        <source>Attention!
The application will be closed to activate the changes!</source>
        <translation>Attention!
The application will be closed to activate the changes!</translation>
    </message>
    <message id="setup.IDS20">
        <source>Score description</source>
        <translation>Score description</translation>
    </message>
    <message id="setup.IDS_1">
        <source>Total value out of range</source>
        <translation>Total value out of range</translation>
    </message>
    <message id="setup.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Operation failed!
Close all open programs and try again.</translation>
    </message>
    <message id="setup.IDSdel">
        <source>Confirm the deletion of the selected row?</source>
        <translation>Confirm the deletion of the selected row?</translation>
    </message>
    <message id="setup.Importa1">
        <source>Import from CSV file</source>
        <translation>Import from CSV file</translation>
    </message>
    <message id="setup.LAB_data">
        <source>Event date</source>
        <translation>Event date</translation>
    </message>
    <message id="setup.LAB_dirGara">
        <source>Race director</source>
        <translation>Race director</translation>
    </message>
    <message id="setup.LAB_dirTempo">
        <source>Head of timekeeping</source>
        <translation>Head of timekeeping</translation>
    </message>
    <message id="setup.LAB_evento">
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message id="setup.LAB_impena">
        <source>Predefined penalties</source>
        <translation>Predefined penalties</translation>
    </message>
    <message id="setup.LAB_lunga">
        <source>Track length (m)</source>
        <translation>Track length (m)</translation>
    </message>
    <message id="setup.LAB_orga">
        <source>Organiser</source>
        <translation>Organiser</translation>
    </message>
    <message id="setup.LAB_pista">
        <source>Track</source>
        <translation>Track</translation>
    </message>
    <message id="setup.LAB_transp">
        <source>Organiser's transponder list</source>
        <translation>Organiser's transponder list</translation>
    </message>
    <message id="setup.MQD_serie">
        <source>Series creation values</source>
        <translation>Series creation values</translation>
    </message>
    <message id="setup.PAG_evento">
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message id="setup.PAG_generale">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="setup.PAG_impena">
        <source>Penalties</source>
        <translation>Penalties</translation>
    </message>
    <message id="setup.PAG_punti">
        <source>Scores</source>
        <translation>Scores</translation>
    </message>
    <message id="setup.PAG_transp">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="setup.PAG_uscite">
        <source>Outputs</source>
        <translation>Outputs</translation>
    </message>
    <message id="setup.VAL_evento">
        <source>Race</source>
        <translation>Race</translation>
    </message>
    <message id="setup.VAL_server">
        <source>Network connections</source>
        <translation>Network connections</translation>
    </message>
    <message id="setup.VAL_stampe">
        <source>Prints</source>
        <translation>Prints</translation>
    </message>
    <message id="setup.VAL_varie">
        <source>Miscellaneous</source>
        <translation>Miscellaneous</translation>
    </message>
    <message id="setup.XDG_transpHint">
        <source>Arrow down to add
CTRL+DEL to delete</source>
        <translation>Arrow down to add
CTRL+DEL to delete</translation>
    </message>
    <message id="setup.addrServerP">
        <source>Station server address</source>
        <translation>Station server address</translation>
    </message>
    <message id="setup.addrTime">
        <source>Time address</source>
        <translation>Time address</translation>
    </message>
    <message id="setup.autoNo">
        <source>no</source>
        <translation>no</translation>
    </message>
    <message id="setup.autoSpeed">
        <source>Speed limit box</source>
        <translation>Speed limit box</translation>
    </message>
    <message id="setup.bracciPrinter">
        <source>Wristband printer</source>
        <translation>Wristband printer</translation>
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
        <translation>Condition</translation>
    </message>
    <message id="setup.colDescrizione">
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="setup.colDurata">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="setup.colGiri">
        <source>Laps</source>
        <translation>Laps</translation>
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
        <translation>Positions</translation>
    </message>
    <message id="setup.colPunti">
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message id="setup.colScale">
        <source>Score description</source>
        <translation>Score description</translation>
    </message>
    <message id="setup.colTempo">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="setup.colTesto">
        <source>Penalty text</source>
        <translation>Penalty text</translation>
    </message>
    <message id="setup.colTitolo">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="setup.colTransponder">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="setup.cond1">
        <source>Race start</source>
        <translation>Race start</translation>
    </message>
    <message id="setup.cond2">
        <source>Race pause</source>
        <translation>Race pause</translation>
    </message>
    <message id="setup.copyFailed">
        <source>Copy failed!</source>
        <translation>Copy failed!</translation>
    </message>
    <message id="setup.copyOk">
        <source>Copy successful!</source>
        <translation>Copy successful!</translation>
    </message>
    <message id="setup.dbServer">
        <source>DB server address</source>
        <translation>DB server address</translation>
    </message>
    <message id="setup.dnxNotNumber">
        <source>Enter a number, or nothing for the points of the position.</source>
        <translation>Enter a number, or nothing for the points of the position.</translation>
    </message>
    <message id="setup.transpNotNumber">
        <source>%1 is not a transponder number.</source>
        <translation>%1 is not a transponder number.</translation>
    </message>
    <message id="setup.notANumber">
        <source>%1 is not a number.</source>
        <translation>%1 is not a number.</translation>
    </message>
    <message id="setup.notATime">
        <source>%1 is not a time (hh:mm:ss).</source>
        <translation>%1 is not a time (hh:mm:ss).</translation>
    </message>
    <message id="setup.etichPrinter">
        <source>Label printer</source>
        <translation>Label printer</translation>
    </message>
    <message id="setup.flAutoCambioE">
        <source>Automatic driver change in endurance races</source>
        <translation>Automatic driver change in endurance races</translation>
    </message>
    <message id="setup.flDNxFondo">
        <source>DNS, DNF at the bottom of the classification</source>
        <translation>DNS, DNF at the bottom of the classification</translation>
    </message>
    <message id="setup.hideDecoder">
        <source>Decoder block time at a grid start (sec)</source>
        <translation>Decoder block time at a grid start (sec)</translation>
    </message>
    <message id="setup.hideFC">
        <source>Photocell / transponder blanking time (ms)</source>
        <translation>Photocell / transponder blanking time (ms)</translation>
    </message>
    <message id="setup.hits1">
        <source>Hits threshold 1 (red)</source>
        <translation>Hits threshold 1 (red)</translation>
    </message>
    <message id="setup.hits2">
        <source>Hits threshold 2 (yellow)</source>
        <translation>Hits threshold 2 (yellow)</translation>
    </message>
    <message id="setup.language">
        <source>Program language</source>
        <translation>Program language</translation>
    </message>
    <message id="setup.maxSpeedBox1">
        <source>Pit lane speed limit 1 (km/h)</source>
        <translation>Pit lane speed limit 1 (km/h)</translation>
    </message>
    <message id="setup.maxSpeedBox2">
        <source>Pit lane speed limit 2 (km/h)</source>
        <translation>Pit lane speed limit 2 (km/h)</translation>
    </message>
    <message id="setup.minboxtime">
        <source>Minimum pit time for endurance races (sec)</source>
        <translation>Minimum pit time for endurance races (sec)</translation>
    </message>
    <message id="setup.noEdiName">
        <source>Lock changes of names from the secretary</source>
        <translation>Lock changes of names from the secretary</translation>
    </message>
    <message id="setup.out1">
        <source>1- Last lap</source>
        <translation>1- Last lap</translation>
    </message>
    <message id="setup.out10">
        <source>10- Grid start</source>
        <translation>10- Grid start</translation>
    </message>
    <message id="setup.out11">
        <source>11- Event start</source>
        <translation>11- Event start</translation>
    </message>
    <message id="setup.out12">
        <source>12- Automatic event start</source>
        <translation>12- Automatic event start</translation>
    </message>
    <message id="setup.out13">
        <source>13- Event start blink</source>
        <translation>13- Event start blink</translation>
    </message>
    <message id="setup.out14">
        <source>14- Automatic event start blink</source>
        <translation>14- Automatic event start blink</translation>
    </message>
    <message id="setup.out2">
        <source>2- End of race</source>
        <translation>2- End of race</translation>
    </message>
    <message id="setup.out3">
        <source>3- Green at pit exit</source>
        <translation>3- Green at pit exit</translation>
    </message>
    <message id="setup.out4">
        <source>4- Pit entry</source>
        <translation>4- Pit entry</translation>
    </message>
    <message id="setup.out5">
        <source>5- Traffic light1</source>
        <translation>5- Traffic light1</translation>
    </message>
    <message id="setup.out6">
        <source>6- Traffic light2</source>
        <translation>6- Traffic light2</translation>
    </message>
    <message id="setup.out7">
        <source>7- Traffic light3</source>
        <translation>7- Traffic light3</translation>
    </message>
    <message id="setup.out8">
        <source>8- Traffic light4</source>
        <translation>8- Traffic light4</translation>
    </message>
    <message id="setup.out9">
        <source>9- Karts assigned</source>
        <translation>9- Karts assigned</translation>
    </message>
    <message id="setup.penaltyBoxTime">
        <source>Pit penalty under the minimum time (sec)</source>
        <translation>Pit penalty under the minimum time (sec)</translation>
    </message>
    <message id="setup.percBest">
        <source>High lap time warning percentage</source>
        <translation>High lap time warning percentage</translation>
    </message>
    <message id="setup.puntiDNF">
        <source>DNF points</source>
        <translation>DNF points</translation>
    </message>
    <message id="setup.puntiDNFHint">
        <source>Score of a competitor who did not finish; empty: the score follows the position as usual</source>
        <translation>Score of a competitor who did not finish; empty: the score follows the position as usual</translation>
    </message>
    <message id="setup.puntiDNQ">
        <source>DNQ points</source>
        <translation>DNQ points</translation>
    </message>
    <message id="setup.puntiDNQHint">
        <source>Score of a competitor who did not qualify; empty: the score follows the position as usual</source>
        <translation>Score of a competitor who did not qualify; empty: the score follows the position as usual</translation>
    </message>
    <message id="setup.puntiDNS">
        <source>DNS points</source>
        <translation>DNS points</translation>
    </message>
    <message id="setup.puntiDNSHint">
        <source>Score of a competitor who did not start; empty: the score follows the position as usual</source>
        <translation>Score of a competitor who did not start; empty: the score follows the position as usual</translation>
    </message>
    <message id="setup.puntiDSQ">
        <source>DSQ points</source>
        <translation>DSQ points</translation>
    </message>
    <message id="setup.puntiDSQHint">
        <source>Score of a disqualified competitor; empty: the score follows the position as usual</source>
        <translation>Score of a disqualified competitor; empty: the score follows the position as usual</translation>
    </message>
    <message id="setup.reportPrinter">
        <source>Report printer</source>
        <translation>Report printer</translation>
    </message>
    <message id="setup.serieInterval">
        <source>Interval</source>
        <translation>Interval</translation>
    </message>
    <message id="setup.serieStart">
        <source>Start value</source>
        <translation>Start value</translation>
    </message>
    <message id="setup.serieTotal">
        <source>Total scores</source>
        <translation>Total scores</translation>
    </message>
    <message id="setup.strength1">
        <source>Strength threshold 1 (red)</source>
        <translation>Strength threshold 1 (red)</translation>
    </message>
    <message id="setup.strength2">
        <source>Strength threshold 2 (yellow)</source>
        <translation>Strength threshold 2 (yellow)</translation>
    </message>
    <message id="setup.stripHint">
        <source>Click to exit</source>
        <translation>Click to exit</translation>
    </message>
</context>
</TS>
