<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="datab.DLG_server.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>Se vuoto, riparte con la configurazione locale</translation>
    </message>
    <message id="datab.DLG_server.secretaryPrompt">
        <source>Name or IP server address</source>
        <translation>Name or IP server address</translation>
    </message>
    <message id="datab.DLG_server.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Connessione fallita!  Inserire il nuovo indirizzo del DB</translation>
    </message>
    <message id="datab.IDS01A">
        <source>Application will close, please Restart.</source>
        <translation>L'applicazione verrà chiusa, riavviarla.</translation>
    </message>
    <message id="datab.IDS04">
        <source>KVL Secretary</source>
        <translation>KVL Segreteria</translation>
    </message>
    <message id="datab.IDS05">
        <source>Loading boot parameters error!</source>
        <translation>Errore nel caricamento dei parametri di avvio!</translation>
    </message>
    <message id="datab.IDS06">
        <source>Results not received!</source>
        <translation>Risultati non pervenuti!</translation>
    </message>
    <message id="datab.IDS10">
        <source>Race running!</source>
        <translation>Gara in corso!</translation>
    </message>
    <message id="datab.IDS_N1">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="datab.IDS_N10">
        <source>Phone</source>
        <translation>Telefono</translation>
    </message>
    <message id="datab.IDS_N12">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="datab.IDS_N14">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="datab.IDS_N15">
        <source>License</source>
        <translation>Licenza</translation>
    </message>
    <message id="datab.IDS_N16">
        <source>Document number</source>
        <translation>Numero documento</translation>
    </message>
    <message id="datab.IDS_N17">
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message id="datab.IDS_N18">
        <source>Vehicle</source>
        <translation>Mezzo</translation>
    </message>
    <message id="datab.IDS_N19">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="datab.IDS_N2">
        <source>Surname</source>
        <translation>Cognome</translation>
    </message>
    <message id="datab.IDS_N20">
        <source>Tires</source>
        <translation>Gomme</translation>
    </message>
    <message id="datab.IDS_N21">
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message id="datab.IDS_N22">
        <source>Club</source>
        <translation>Club</translation>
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
        <translation>Nick</translation>
    </message>
    <message id="datab.IDS_N4">
        <source>City</source>
        <translation>Città</translation>
    </message>
    <message id="datab.IDS_N5">
        <source>Nation</source>
        <translation>Nazione</translation>
    </message>
    <message id="datab.IDS_N6">
        <source>Address</source>
        <translation>Indirizzo</translation>
    </message>
    <message id="datab.IDS_N7">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="datab.IDS_N9">
        <source>Birth place</source>
        <translation>Luogo di nascita</translation>
    </message>
    <message id="datab.IDS_error">
        <source>KVL Manager - Error!</source>
        <translation>KVL Manager - Errore!</translation>
    </message>
    <message id="datab.companionFailed">
        <source>%1 could not be started: %2</source>
        <translation>Impossibile avviare %1: %2</translation>
    </message>
    <message id="datab.companionMissing">
        <source>%1 is not installed beside this program (%2).</source>
        <translation>%1 non è installato accanto a questo programma (%2).</translation>
    </message>
    <message id="datab.creationError">
        <source>Error in creation table!</source>
        <translation>Errore nella creazione delle tabelle!</translation>
    </message>
    <message id="datab.settingNotSaved">
        <source>The setting was not saved:</source>
        <translation>Impostazione non salvata:</translation>
    </message>
    <message id="main.ACT_DBTools">
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message id="main.ACT_batt">
        <source>Heat</source>
        <translation>Batterie</translation>
    </message>
    <message id="main.ACT_esci">
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message id="main.ACT_importaNomi">
        <source>Import drivers</source>
        <translation>Importa concorrenti</translation>
    </message>
    <message id="main.ACT_menu">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="main.ACT_nomi">
        <source>Driver list</source>
        <translation>Anagrafica</translation>
    </message>
    <message id="main.ACT_refresh">
        <source>Refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message id="main.ACT_setup">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="main.ACT_stampe">
        <source>Reports</source>
        <translation>Stampe</translation>
    </message>
    <message id="main.ACT_vediGara">
        <source>Show race</source>
        <translation>Vedi gara</translation>
    </message>
    <message id="main.IDS01">
        <source>Error:</source>
        <translation>Errore:</translation>
    </message>
    <message id="main.IDS28">
        <source>Exit program</source>
        <translation>Chiusura del programma</translation>
    </message>
    <message id="main.IDS32">
        <source>Check the server IP address in configuration.</source>
        <translation>Verificare l'indirizzo del server nel Setup</translation>
    </message>
    <message id="main.LAB_nota">
        <source>Note of the selected event</source>
        <translation>Nota dell'evento selezionato</translation>
    </message>
    <message id="main.PAN_eventi">
        <source>Races</source>
        <translation>Corse</translation>
    </message>
    <message id="main.progressHint">
        <source>please wait...</source>
        <translation>operazione in corso...</translation>
    </message>
    <message id="menu.LAB_batt">
        <source>Heat</source>
        <translation>Batterie</translation>
    </message>
    <message id="menu.LAB_nomi">
        <source>Driver list</source>
        <translation>Anagrafica</translation>
    </message>
    <message id="menu.LAB_stampe">
        <source>Reports</source>
        <translation>Stampe</translation>
    </message>
    <message id="menu.LAB_time">
        <source>Timing</source>
        <translation>Cronometro</translation>
    </message>
    <message id="menu.LAB_tools">
        <source>Tools</source>
        <translation>Utilità</translation>
    </message>
    <message id="ui.alreadyRunning">
        <source>%1 is already running.</source>
        <translation>%1 è già in esecuzione.</translation>
    </message>
    <message id="ui.lockNotWritable">
        <source>%1 cannot start: its lock file %2 cannot be written. The folder must be writable.</source>
        <translation>%1 non può partire: il suo file di blocco %2 non può essere scritto. La cartella deve essere scrivibile.</translation>
    </message>
    <message id="main.ACT_delBatt">
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message id="main.ACT_delBatt.hint">
        <source>Delete the selected heat/merge</source>
        <translation>Elimina la batteria/merge selezionata</translation>
    </message>
    <message id="main.ACT_duplica">
        <source>Clone</source>
        <translation>Duplica</translation>
    </message>
    <message id="main.ACT_duplica.hint">
        <source>Clone the selected heat</source>
        <translation>Duplica la batteria selezionata</translation>
    </message>
    <message id="main.ACT_merge">
        <source>Merge races</source>
        <translation>Combina gare</translation>
    </message>
    <message id="main.ACT_merge.hint">
        <source>Merge of the selected races for further processing</source>
        <translation>Merge delle gare selezionate per elaborazioni successive</translation>
    </message>
    <message id="main.ACT_risultato">
        <source>Result</source>
        <translation>Risultato</translation>
    </message>
    <message id="main.ACT_risultato.hint">
        <source>Show the race result</source>
        <translation>Vedi il risultato della corsa</translation>
    </message>
    <message id="main.ACT_gruppi">
        <source>Edit groups</source>
        <translation>Modifica gruppi</translation>
    </message>
    <message id="main.ACT_gruppi.hint">
        <source>Management of the heat groups</source>
        <translation>Gestione dei gruppi di batterie</translation>
    </message>
    <message id="main.ACT_autoBat">
        <source>Automatic Heats creation</source>
        <translation>Creazione automatica Batterie</translation>
    </message>
    <message id="main.ACT_autoFin">
        <source>Automatic Finals creation</source>
        <translation>Creazione automatica Finali</translation>
    </message>
    <message id="autobat.caption">
        <source>Automatic creation of heats</source>
        <translation>Creazione automatica batterie</translation>
    </message>
    <message id="autobat.Label1">
        <source>Data for subdivision</source>
        <translation>Dati suddivisione</translation>
    </message>
    <message id="autobat.hint">
        <source>Down arrow to add
Ctrl-Del to delete</source>
        <translation>Freccia giù per aggiungere
Ctrl-Del per eliminare</translation>
    </message>
    <message id="autobat.Button1">
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message id="autobat.colCampo">
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message id="autobat.colValore">
        <source>Value</source>
        <translation>Valore</translation>
    </message>
    <message id="autobat.colTotale">
        <source>Count</source>
        <translation>Totale</translation>
    </message>
    <message id="autobat.colOgniQuanti">
        <source>Every many</source>
        <translation>Ogni quanti</translation>
    </message>
    <message id="autobat.colProve">
        <source>Run n.</source>
        <translation>Prove</translation>
    </message>
    <message id="autobat.colCopia">
        <source>Copy race parameters</source>
        <translation>Copia parametri gara</translation>
    </message>
    <message id="autobat.colNome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="autobat.IDS_batt">
        <source>Heat</source>
        <translation>Batteria</translation>
    </message>
    <message id="autobat.IDS01">
        <source>Confirm the automatic creation of the heats?</source>
        <translation>Confermi la creazione automatica delle batterie?</translation>
    </message>
    <message id="autobat.IDS02">
        <source>%1 heat created!</source>
        <translation>%1 batterie create!</translation>
    </message>
    <message id="autobat.IDS03">
        <source>Not all lines have the parameters set correctly!
Do you confirm the creation anyway?</source>
        <translation>Non tutte le righe hanno i parametri impostati correttamente!
Confermi la creazione ugualmente?</translation>
    </message>
    <message id="autobat.failedRow">
        <source>Row %1: %2</source>
        <translation>Riga %1: %2</translation>
    </message>
    <message id="autofin.caption">
        <source>Automatic final creation</source>
        <translation>Creazione automatica finali</translation>
    </message>
    <message id="autofin.LAB_param">
        <source>Copy race parameters from:</source>
        <translation>Copia parametri gara da:</translation>
    </message>
    <message id="autofin.RadioGroup1">
        <source>Subdivision type</source>
        <translation>Tipo suddivisione</translation>
    </message>
    <message id="autofin.normale">
        <source>normal</source>
        <translation>normale</translation>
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
        <translation>Ogni quanti</translation>
    </message>
    <message id="autofin.EDI_split.hint">
        <source>Number of drivers for the subdivision every X finals</source>
        <translation>Numero di piloti per la suddivisione ogni X finali</translation>
    </message>
    <message id="autofin.Label1">
        <source>Data for subdivision</source>
        <translation>Dati suddivisione</translation>
    </message>
    <message id="autofin.Button1">
        <source>Create</source>
        <translation>Crea</translation>
    </message>
    <message id="autofin.colTipo">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="autofin.colPiloti">
        <source>N. drivers</source>
        <translation>N. piloti</translation>
    </message>
    <message id="autofin.colProve">
        <source>N. run</source>
        <translation>N. prove</translation>
    </message>
    <message id="autofin.colNome">
        <source>Name</source>
        <translation>Nome</translation>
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
        <translation>Confermi la creazione automatica delle finali?</translation>
    </message>
    <message id="autofin.IDS02">
        <source>Select a race for the parameters!</source>
        <translation>Selezionare una gara per i parametri!</translation>
    </message>
    <message id="autofin.IDS03">
        <source>Normal creation with the drivers inserted in sequence in the races with n. of valid drivers</source>
        <translation>Creazione normale con i piloti inseriti in sequenza nelle gare con n. di piloti valido</translation>
    </message>
    <message id="autofin.IDS04">
        <source>Split creation of the drivers where the first goes to the final A, the second to the final B and so on up to the number of &quot;every how many&quot;</source>
        <translation>Creazione splittata dei piloti dove il primo va nella finale A, il secondi nella finale B e così via fino al numero di &quot;ogni quanti&quot;</translation>
    </message>
    <message id="autofin.IDS05">
        <source>Not all drivers were included in the final!</source>
        <translation>Non tutti i piloti sono stati inseriti in finale!</translation>
    </message>
    <message id="autofin.IDS06">
        <source>Races beyond 4 are not used!
Continue?</source>
        <translation>Non vengono utilizzate le gare oltre le 4!
Continuare?</translation>
    </message>
    <message id="main.ACT_stampaGara">
        <source>Print Results</source>
        <translation>Stampa Risultati</translation>
    </message>
    <message id="main.ACT_stampaGara.hint">
        <source>Print the race results</source>
        <translation>Stampa i risultati di gara</translation>
    </message>
    <message id="main.ACT_esportaBatt">
        <source>Export batteries</source>
        <translation>Esporta batterie</translation>
    </message>
    <message id="main.ACT_importaBatt">
        <source>Import batteries</source>
        <translation>Importa batterie</translation>
    </message>
    <message id="main.IDS72">
        <source>Confirm the heatevent deletion?</source>
        <translation>Confermi la cancellazione della batteria?</translation>
    </message>
    <message id="main.IDS02">
        <source>There are several laps in the race that it will not be possible to recover.
Continue anyway?</source>
        <translation>Ci sono diversi giri nella gara che non sarà possibile recuperare.
Continuare ugualmente?</translation>
    </message>
    <message id="main.IDS73">
        <source>Error in heaat deletion!</source>
        <translation>Errore nella cancellazione della batteria!</translation>
    </message>
    <message id="main.IDS37">
        <source>No heat selected!</source>
        <translation>Nessuna batteria selezionata!</translation>
    </message>
    <message id="main.IDS_2">
        <source>Heat name</source>
        <translation>Nome batteria</translation>
    </message>
    <message id="main.IDS_3">
        <source>Goup name</source>
        <translation>Nome gruppo</translation>
    </message>
    <message id="main.IDS54A">
        <source>(time %1 + %2 laps)</source>
        <translation>(time %1 + %2 laps)</translation>
    </message>
    <message id="main.IDS53">
        <source>(laps: %1)</source>
        <translation>(laps: %1)</translation>
    </message>
    <message id="main.IDS54">
        <source>(time %1)</source>
        <translation>(time %1)</translation>
    </message>
    <message id="main.IDS56">
        <source>Race:</source>
        <translation>Gara:</translation>
    </message>
    <message id="gruppi.caption">
        <source>Inserting Groups</source>
        <translation>Inserimento Gruppi</translation>
    </message>
    <message id="gruppi.hint">
        <source>Down arrow to add
Ctrl + Del to delete</source>
        <translation>Freccia giù per aggiungere
Ctrl+Del per cancellare</translation>
    </message>
    <message id="gruppi.colNome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="gruppi.ACT_up">
        <source>Up</source>
        <translation>Su</translation>
    </message>
    <message id="gruppi.ACT_up.hint">
        <source>Move selection up</source>
        <translation>Sposta la selezione in alto</translation>
    </message>
    <message id="gruppi.ACT_dn">
        <source>Down</source>
        <translation>Giù</translation>
    </message>
    <message id="gruppi.ACT_dn.hint">
        <source>Move selection down</source>
        <translation>Sposta la selezione in basso</translation>
    </message>
    <message id="gruppi.delete">
        <source>Delete record?</source>
        <translation>Cancellare il record?</translation>
    </message>
    <message id="gruppi.IDS02">
        <source>The selected group is in use!
Continue anyway?</source>
        <translation>Il gruppo selezionato è in uso!
Continuare ugualmente?</translation>
    </message>
</context>
</TS>
