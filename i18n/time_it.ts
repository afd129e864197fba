<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="time.ACT_aggiorna">
        <source>Refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message id="time.ACT_bFine">
        <source>Finish</source>
        <translation>Fine</translation>
    </message>
    <message id="time.ACT_bGialla">
        <source>FCY</source>
        <translation>FCY</translation>
    </message>
    <message id="time.ACT_bRossa">
        <source>Red</source>
        <translation>Rossa</translation>
    </message>
    <message id="time.ACT_bRossaP">
        <source>Red (pause)</source>
        <translation>Rossa (pausa)</translation>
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
        <translation>Verde</translation>
    </message>
    <message id="time.ACT_bWup">
        <source>Warm-up</source>
        <translation>Riscaldamento</translation>
    </message>
    <message id="time.ACT_cambioPilota">
        <source>Driver change</source>
        <translation>Cambio pilota</translation>
    </message>
    <message id="time.ACT_ghost">
        <source>Ghost</source>
        <translation>Fantasma</translation>
    </message>
    <message id="time.ACT_squalifica">
        <source>Disqualification</source>
        <translation>Squalifica</translation>
    </message>
    <message id="time.Carica1">
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message id="time.IDS01">
        <source>Race in progress!</source>
        <translation>Gara in corso!</translation>
    </message>
    <message id="time.IDS02">
        <source>Application will close, please Restart</source>
        <translation>L'applicazione verrà chiusa, riavviarla</translation>
    </message>
    <message id="time.IDS03">
        <source>Invalid server address, application will close.</source>
        <translation>Indirizzo del server non valido, l'applicazione verrà chiusa.</translation>
    </message>
    <message id="time.IDS09">
        <source>Error in devices boot!</source>
        <translation>Errore nell'inizializzazione dei dispositivi!</translation>
    </message>
    <message id="time.IDS10">
        <source>Race in progress!
Please close the race to exit</source>
        <translation>Gara in corso!!
Chiudere la gara per uscire</translation>
    </message>
    <message id="time.IDS11">
        <source>Confirm program exit?</source>
        <translation>Confermi l'uscita dal programma?</translation>
    </message>
    <message id="time.IDS45">
        <source>Confirm heat loading?</source>
        <translation>Confermi il caricamento della batteria?</translation>
    </message>
    <message id="time.IDS46">
        <source>I can't load a race for loop 2!</source>
        <translation>Non posso caricare una gara per il loop 2!</translation>
    </message>
    <message id="time.IDS55">
        <source>DB loading failed!
Close all open programs and restart the program.</source>
        <translation>Caricamento del DB fallito!
Chiudere tutti i programmi aperti e riavviare il programma.</translation>
    </message>
    <message id="time.IDS61">
        <source>Continue?</source>
        <translation>Continuare?</translation>
    </message>
    <message id="time.IDS66">
        <source>Grid</source>
        <translation>Griglia</translation>
    </message>
    <message id="time.IDS67">
        <source>Staggered</source>
        <translation>Scaglionata</translation>
    </message>
    <message id="time.IDS73">
        <source>There are more than 2 green flags upon reopening that can distort the recalculation!</source>
        <translation>Ci sono più di 2 bandiere verdi alla riapertura che possono falsare il ricalcolo!</translation>
    </message>
    <message id="time.IDS_1">
        <source>Average %1 laps</source>
        <translation>Media %1 giri</translation>
    </message>
    <message id="time.IDS_delFine">
        <source>End flag removed!</source>
        <translation>Bandiera di fine rimossa!</translation>
    </message>
    <message id="time.IDS_delTL">
        <source>End of time flag removed!</source>
        <translation>Bandiera di fine tempo rimossa!</translation>
    </message>
    <message id="time.IDS_errore">
        <source>Internal error!</source>
        <translation>Errore interno!</translation>
    </message>
    <message id="time.IDS_moveFine">
        <source>End flag moved to prog: %1!</source>
        <translation>Bandiera di fine spostata al prog: %1!</translation>
    </message>
    <message id="time.IDS_moveTL">
        <source>End of time flag moved to prog: %1!</source>
        <translation>Bandiera di fine tempo spostata al prog: %1!</translation>
    </message>
    <message id="time.PAG_gara">
        <source>In progress</source>
        <translation>In corso</translation>
    </message>
    <message id="time.PAG_selezione">
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message id="time.dbWarning">
        <source>Database error in %1: %2</source>
        <translation>Errore del database in %1: %2</translation>
    </message>
    <message id="time.dbWarningHint">
        <source>The database reported an error: see the message log. Click to acknowledge.</source>
        <translation>Il database ha segnalato un errore: vedere il registro dei messaggi. Clic per confermare.</translation>
    </message>
    <message id="time.decoderPort">
        <source>Decoder port %1
%2</source>
        <translation>Porta decoder %1
%2</translation>
    </message>
    <message id="time.errDecoder">
        <source>Error activating decoder!</source>
        <translation>Errore nell'attivazione del decoder!</translation>
    </message>
    <message id="time.errSer">
        <source>Decoder communication error!</source>
        <translation>Errore comunicazione decoder!</translation>
    </message>
    <message id="time.flagNotMoved">
        <source>The flag could not be moved.</source>
        <translation>La bandiera non è stata spostata.</translation>
    </message>
    <message id="time.hoFirstLapNotCounted">
        <source>First lap not counted</source>
        <translation>Primo giro non conteggiato</translation>
    </message>
    <message id="time.hoGridStart">
        <source>Grid start</source>
        <translation>Partenza da griglia</translation>
    </message>
    <message id="time.inputDlg.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>Se vuoto, riparte con la configurazione locale</translation>
    </message>
    <message id="time.inputDlg.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Connessione fallita!  Inserire il nuovo indirizzo del DB</translation>
    </message>
    <message id="time.raceOver">
        <source>Race over!
It is not possible to continue.</source>
        <translation>Gara terminata!
Non è possibile continuare.</translation>
    </message>
    <message id="time.recalcFailed">
        <source>The race could not be recalculated.</source>
        <translation>Non è stato possibile ricalcolare la gara.</translation>
    </message>
    <message id="time.staggeredStart">
        <source>Staggered start</source>
        <translation>Partenza scaglionata</translation>
    </message>
    <message id="time.stopConfirm">
        <source>Confirm the race closing?</source>
        <translation>Confermi la chiusura della gara?</translation>
    </message>
    <message id="time.IDS46A">
        <source>I can't load a standard race on loop 2!</source>
        <translation>Non posso caricare una gara normale sul loop 2!</translation>
    </message>
    <message id="time.loop2SameFolder">
        <source>The second loop's database folder (dbconfig of group Loop2) is the main station's: %1. Set a folder of its own.</source>
        <translation>La cartella del database del loop 2 (dbconfig del gruppo Loop2) è quella della stazione principale: %1. Impostare una cartella propria.</translation>
    </message>
    <message id="time.loop2NoAddress">
        <source>The main station's address (addrTime) is empty.</source>
        <translation>L'indirizzo della stazione principale (addrTime) è vuoto.</translation>
    </message>
    <message id="time.loop2NoRemoteStore">
        <source>No copy of the main station's database was received yet: the updates wait.</source>
        <translation>Nessuna copia del database della stazione principale ricevuta finora: gli aggiornamenti restano in attesa.</translation>
    </message>
    <message id="time.loop2SaveFailed">
        <source>The second loop's changes could not be saved; the database copy is not loaded:</source>
        <translation>Impossibile salvare le modifiche del loop 2; la copia del database non viene caricata:</translation>
    </message>
    <message id="time.loop2SendFailed">
        <source>The second loop's updates could not be sent to the main station; they wait:</source>
        <translation>Impossibile inviare gli aggiornamenti del loop 2 alla stazione principale; restano in attesa:</translation>
    </message>
    <message id="time.loop2ReapplyFailed">
        <source>Second-loop updates that could not be applied again:</source>
        <translation>Aggiornamenti del loop 2 che non è stato possibile riapplicare:</translation>
    </message>
</context>
</TS>
