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
    <message id="batt.error">
        <source>Error!!</source>
        <translation>Error!!</translation>
    </message>
    <message id="batt.caption">
        <source>HEAT MANAGEMENT</source>
        <translation>GESTIONE BATTERIE</translation>
    </message>
    <message id="batt.captionHint">
        <source>Click for exit</source>
        <translation>Click per uscire</translation>
    </message>
    <message id="batt.LAB_desc">
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message id="batt.LAB_orario">
        <source>Starting time</source>
        <translation>Orario partenza</translation>
    </message>
    <message id="batt.LAB_tipo">
        <source>Race type</source>
        <translation>Tipo gara</translation>
    </message>
    <message id="batt.LAB_duraGiri">
        <source>Laps duration</source>
        <translation>Durata giri</translation>
    </message>
    <message id="batt.LAB_duraTempo">
        <source>Time duration</source>
        <translation>Durata tempo</translation>
    </message>
    <message id="batt.LAB_duraDrv">
        <source>Duration single driver</source>
        <translation>Durata singolo concorrente</translation>
    </message>
    <message id="batt.LAB_minimo">
        <source>Minimum time</source>
        <translation>Tempo minimo</translation>
    </message>
    <message id="batt.LAB_settore">
        <source>Sector</source>
        <translation>Settore</translation>
    </message>
    <message id="batt.LAB_note">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="batt.LAB_gruppo">
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message id="batt.tipo0">
        <source>free practice</source>
        <translation>prove libere</translation>
    </message>
    <message id="batt.tipo1">
        <source>practice</source>
        <translation>prove</translation>
    </message>
    <message id="batt.tipo2">
        <source>qualifying</source>
        <translation>qualifiche</translation>
    </message>
    <message id="batt.tipo3">
        <source>finals</source>
        <translation>finali</translation>
    </message>
    <message id="batt.tipo4">
        <source>special stage race</source>
        <translation>gara speciale a tappe</translation>
    </message>
    <message id="batt.tipo5">
        <source>pursuit race</source>
        <translation>inseguimento</translation>
    </message>
    <message id="batt.tipo6">
        <source>team race</source>
        <translation>gara a squadre</translation>
    </message>
    <message id="batt.qualif1">
        <source>% minimum on the first (rounding defect)</source>
        <translation>% minima sul primo (arr. difetto)</translation>
    </message>
    <message id="batt.qualif2">
        <source>% minimum on the first (excess rounding)</source>
        <translation>% minima sul primo (arr. eccesso)</translation>
    </message>
    <message id="batt.qualif3">
        <source>Maximum % on the time of the first</source>
        <translation>% massima sul tempo del primo</translation>
    </message>
    <message id="batt.CBX_tipo.hint">
        <source>Race type for classifications
If 'free practice', 'practice' or 'qualifying' the DNS, DNF attributes are not set</source>
        <translation>Tipologia di gara per classifiche
Se 'prove libere', 'prove' o 'qualifiche' non vengono settati gli attributi di DNS, DNF</translation>
    </message>
    <message id="batt.CBX_qualif.hint">
        <source>Minimum qualification requirement</source>
        <translation>Requisito minimo per la qualificazione</translation>
    </message>
    <message id="batt.CBX_campiCambio.hint">
        <source>Field used to discriminate class change and take the shortest time</source>
        <translation>Campo usato per discriminare il cambio di classe e prendere il tempo minore</translation>
    </message>
    <message id="batt.CHB_startBox.hint">
        <source>If a driver passes for the first lap with a time above the minimum time he is considered as started from the pits and gets the green flag's starting time</source>
        <translation>Se un concorrente passa per il primo giro con un tempo superiore al tempo minimo viene considerato come partito dai box e gli viene dato il tempo di partenza della bandiera verde</translation>
    </message>
    <message id="batt.DTP_minimo.hint">
        <source>(m:ss) Minimum lap time</source>
        <translation>(m:ss) Tempo minimo sul giro</translation>
    </message>
    <message id="batt.DTP_tMin.hint">
        <source>(m:ss) Minimum time for signalling</source>
        <translation>(m:ss) Tempo minimo per segnalazione</translation>
    </message>
    <message id="batt.DTP_tMax.hint">
        <source>(m:ss) Maximum time for signalling</source>
        <translation>(m:ss) Tempo massimo per segnalazione</translation>
    </message>
    <message id="batt.DTP_wup.hint">
        <source>(m:ss) Warm-up time for the automatic start</source>
        <translation>(m:ss) Tempo di warmup per partenza automatica</translation>
    </message>
    <message id="batt.DTP_duraDrv.hint">
        <source>Race duration counted on each single driver</source>
        <translation>Durata della gara calcolata su ogni singolo concorrente</translation>
    </message>
    <message id="batt.CBX_gruppo.hint">
        <source>Membership group</source>
        <translation>Gruppo di appartenenza</translation>
    </message>
    <message id="batt.GRB_qualif">
        <source>Qualification requirement</source>
        <translation>Requisito qualifica</translation>
    </message>
    <message id="batt.CHB_vediQ">
        <source>View only</source>
        <translation>Vedi solo</translation>
    </message>
    <message id="batt.GRB_ordine">
        <source>Order</source>
        <translation>Ordinamento</translation>
    </message>
    <message id="batt.RAB_bestLap">
        <source>Best lap</source>
        <translation>Giro migliore</translation>
    </message>
    <message id="batt.RAB_media">
        <source>Average laps</source>
        <translation>Media giri</translation>
    </message>
    <message id="batt.RAB_giriTempo">
        <source>Laps/Time</source>
        <translation>Giri/Tempo</translation>
    </message>
    <message id="batt.GRB_partenza">
        <source>Starting type</source>
        <translation>Tipo di partenza</translation>
    </message>
    <message id="batt.RAB_griglia">
        <source>Grid</source>
        <translation>Griglia</translation>
    </message>
    <message id="batt.RAB_singola">
        <source>Staggered</source>
        <translation>Singola</translation>
    </message>
    <message id="batt.CHB_giro1No">
        <source>Do not count first lap</source>
        <translation>Non conteggiare primo giro</translation>
    </message>
    <message id="batt.CHB_startBox">
        <source>Start from pitlane</source>
        <translation>Partenza dalla pitlane</translation>
    </message>
    <message id="batt.GRB_meteo">
        <source>Weather</source>
        <translation>Meteo</translation>
    </message>
    <message id="batt.ACT_nuova">
        <source>New</source>
        <translation>Nuova</translation>
    </message>
    <message id="batt.ACT_salva">
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message id="batt.ACT_gruppi">
        <source>Group</source>
        <translation>Gruppi</translation>
    </message>
    <message id="batt.Inserimentometeo1">
        <source>Weather input</source>
        <translation>Inserimento meteo</translation>
    </message>
    <message id="batt.ACT_drvAddDBG">
        <source>Add driver</source>
        <translation>Aggiungi piloti</translation>
    </message>
    <message id="batt.ACT_drvAddSTG">
        <source>Add drivers</source>
        <translation>Aggiungi piloti</translation>
    </message>
    <message id="batt.ACT_drvDelete">
        <source>Delete driver</source>
        <translation>Elimina pilota</translation>
    </message>
    <message id="batt.ACT_drvDelAll">
        <source>Delete all</source>
        <translation>Elimina tutti</translation>
    </message>
    <message id="batt.ACT_riordino">
        <source>Reorder time</source>
        <translation>Riordina tempo</translation>
    </message>
    <message id="batt.ACT_riordino.hint">
        <source>Reorder the heat by the result</source>
        <translation>Riordina la batteria in base al risultato</translation>
    </message>
    <message id="batt.ACT_penalita">
        <source>Penalty</source>
        <translation>Penalità</translation>
    </message>
    <message id="batt.ACT_trova">
        <source>Find</source>
        <translation>Trova</translation>
    </message>
    <message id="batt.IDS05">
        <source>&lt;P align="center"&gt;&lt;FONT size="10"&gt;&lt;B&gt;Driver list&lt;/B&gt;&lt;/FONT&gt;&lt;/P&gt;</source>
        <translation>&lt;P align="center"&gt;&lt;FONT size="10"&gt;&lt;B&gt;Lista concorrenti&lt;/B&gt;&lt;/FONT&gt;&lt;/P&gt;</translation>
    </message>
    <message id="batt.IDS16">
        <source>Sun
Partially cloudy
Cloudy
Rainy
Windy
Hurricane</source>
        <translation>Sole
Coperto
Nuvoloso
Pioggia
Vento
Uragano</translation>
    </message>
    <message id="batt.LAB_merge">
        <source>Merge: </source>
        <translation>Merge: </translation>
    </message>
    <message id="batt.meteoPrompt">
        <source>Weather?</source>
        <translation>Meteo?</translation>
    </message>
    <message id="batt.IDS13">
        <source>Warning!
If you change the type of race, the results will not be updated correctly.
Continue?</source>
        <translation>Attenzione!
Cambiando il tipo di gara i risultati non verranno aggiornati correttamente.
Continuare?</translation>
    </message>
    <message id="batt.IDS_2">
        <source>Copy of: </source>
        <translation>Copia di: </translation>
    </message>
    <message id="batt.IDS15">
        <source>Group already exists!</source>
        <translation>Gruppo già esistente!</translation>
    </message>
    <message id="batt.colNum">
        <source>Race n.</source>
        <translation>N. gara</translation>
    </message>
    <message id="batt.colNome">
        <source>name</source>
        <translation>Nome</translation>
    </message>
    <message id="batt.colPilota">
        <source>Driver</source>
        <translation>Pilota</translation>
    </message>
    <message id="batt.colClasse">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="batt.colGruppo">
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message id="batt.DBG_nomi.hint">
        <source>CTRL+F to find</source>
        <translation>CTRL+F per ricerca</translation>
    </message>
    <message id="batt.PAN_piloti.hint">
        <source>Click for the driver list</source>
        <translation>Click per la lista dei concorrenti</translation>
    </message>
    <message id="batt.findNext">
        <source>Find &amp;next</source>
        <translation>Trova &amp;successivo</translation>
    </message>
    <message id="batt.findPrev">
        <source>Find &amp;previous</source>
        <translation>Trova &amp;precedente</translation>
    </message>
    <message id="batt.matchCase">
        <source>Match case</source>
        <translation>Maiuscole/minuscole</translation>
    </message>
    <message id="batt.colRisultato">
        <source>Result</source>
        <translation>Risultato</translation>
    </message>
    <message id="batt.IDS12">
        <source>Race not compatible!</source>
        <translation>Gara non compatibile!</translation>
    </message>
    <message id="batt.IDS01">
        <source>Driver already entered!</source>
        <translation>Concorrente già inserito!</translation>
    </message>
    <message id="batt.IDS08">
        <source>Driver n.</source>
        <translation>Concorrente n.</translation>
    </message>
    <message id="batt.IDS10">
        <source>%1
Confirm the cancellation of the driver?</source>
        <translation>%1
Confermi la cancellazione del concorrente?</translation>
    </message>
    <message id="batt.IDS14">
        <source>Attention!
There are race results that will be eliminated.
Continue?</source>
        <translation>Attenzione!
Ci sono risultati di gara che verranno eliminati.
Continuare?</translation>
    </message>
    <message id="batt.IDS02">
        <source>Confirm the cancellation of all drivers?</source>
        <translation>Confermi la cancellazione di tutti i concorrenti?</translation>
    </message>
    <message id="batt.IDS07">
        <source>Confirm the reordering of positions based on time?</source>
        <translation>Confermi il riordino delle posizioni in base al tempo?</translation>
    </message>
    <message id="batt.IDS06">
        <source>Results</source>
        <translation>Risultati</translation>
    </message>
    <message id="batt.IDS17">
        <source>Rows: %1</source>
        <translation>Righe: %1</translation>
    </message>
    <message id="batt.IDS11">
        <source>Confirm the cancellation of the selected drivers?</source>
        <translation>Confermi la cancellazione dei concorrenti selezionati?</translation>
    </message>
    <message id="batt.highlight">
        <source>Highlight</source>
        <translation>Evidenzia</translation>
    </message>
</context>
</TS>
