<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="posto.IDS01">
        <source>Local DB server error!!</source>
        <translation>Errore server DB locale!!</translation>
    </message>
    <message id="posto.IDS05">
        <source>Error in general initialization!</source>
        <translation>Errore nelle inizializzazioni generali!</translation>
    </message>
    <message id="posto.IDS20">
        <source>WARNING!
The name of the event has changed.
Do you want to completely delete the previously recorded laps?</source>
        <translation>ATTENZIONE!
E' cambiato il nome dell'evento.
Vuoi cancellare completamente i passaggi registrati precedentemente?</translation>
    </message>
    <message id="posto.IDS21">
        <source>%1 passings have not reached the station yet and would be lost.
Delete them all the same?</source>
        <translation>%1 passaggi non sono ancora arrivati al server e andrebbero persi.
Cancellarli comunque?</translation>
    </message>
    <message id="posto.IDS58">
        <source>Warning!
Changing the time on the receiver affects the timing of the next laps.
Continue?</source>
        <translation>Attenzione!
Il cambio dell'orario sul ricevitore ha effetto sul tempo dei prossimi passaggi.
Continuare?</translation>
    </message>
    <message id="posto.IDS59">
        <source>Operation done!</source>
        <translation>Operazione eseguita!</translation>
    </message>
    <message id="posto.IDS60">
        <source>Error in performing the operation!</source>
        <translation>Errore nell'esecuzione dell'operazione!</translation>
    </message>
    <message id="posto.caption">
        <source>KVL Time detection station</source>
        <translation>KVL Postazione rilevamento tempi</translation>
    </message>
    <message id="posto.decoderPort">
        <source>Decoder port %1
%2</source>
        <translation>Porta decoder %1
%2</translation>
    </message>
    <message id="posto.errDecoder">
        <source>Error activating decoder!</source>
        <translation>Errore nell'attivazione del decoder!</translation>
    </message>
    <message id="posto.errSer">
        <source>Decoder communication error!</source>
        <translation>Errore comunicazione decoder!</translation>
    </message>
    <message id="posto.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Tempo non valido!</translation>
    </message>
    <message id="posto.gt.IDS02">
        <source>Driver not found!</source>
        <translation>Concorrente non trovato!</translation>
    </message>
    <message id="posto.gt.lblDriver">
        <source>Driver</source>
        <translation>Pilota</translation>
    </message>
    <message id="posto.gt.lblNote">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="posto.gt.lblRaceNo">
        <source>Race no</source>
        <translation>N. di gara</translation>
    </message>
    <message id="posto.gt.lblTime">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="posto.imposta.IDS01">
        <source>Restart the program to activate the new settings!</source>
        <translation>Riavviare il programma per attivare le nuove impostazioni!</translation>
    </message>
    <message id="posto.imposta.IDS02">
        <source>Error in saving parameters!</source>
        <translation>Errore nel salvataggio dei parametri!</translation>
    </message>
    <message id="posto.imposta.IDS03">
        <source>WARNING!
Do you want to completely delete the local race data?</source>
        <translation>ATTENZIONE!
Vuoi cancellare completamente i dati di gara locali?</translation>
    </message>
    <message id="posto.imposta.IDS04">
        <source>Settings changed!
Do you want to update the passings already saved as well?</source>
        <translation>Impostazioni cambiate!
Vuoi aggiornare anche i passaggi già salvati?</translation>
    </message>
    <message id="posto.imposta.IDS05">
        <source>Warning!
The saved passages are from a ring station!
Double passages may occur when changing the station type.
To continue?</source>
        <translation>Attenzione!
I passaggi salvati sono di una postazione ad anello!
Cambiando il tipo di postazione potrebbero verificarsi passaggi doppi.
Continuare?</translation>
    </message>
    <message id="posto.imposta.badKey">
        <source>The station key is not valid (32 characters as the station server shows it): the stored key stays.</source>
        <translation>La chiave della stazione non è valida (32 caratteri come li mostra il server della stazione): resta quella salvata.</translation>
    </message>
    <message id="posto.imposta.btnReset">
        <source>Race reset</source>
        <translation>Azzeramento gare</translation>
    </message>
    <message id="posto.imposta.caption">
        <source>Setup</source>
        <translation>Impostazioni</translation>
    </message>
    <message id="posto.imposta.credentials">
        <source>Decoder credentials</source>
        <translation>Credenziali decoder</translation>
    </message>
    <message id="posto.imposta.hintReset">
        <source>Reset of all data loaded locally
Races, competitors, heats ...</source>
        <translation>Azzeramento di tutti i dati caricati localmente
Gare, concorrenti, batterie...</translation>
    </message>
    <message id="posto.imposta.keyKept">
        <source>(stored: type a new key to replace it)</source>
        <translation>(salvata: scrivere una nuova chiave per sostituirla)</translation>
    </message>
    <message id="posto.imposta.lblKey">
        <source>Station key</source>
        <translation>Chiave stazione</translation>
    </message>
    <message id="posto.imposta.lblMaster">
        <source>Master address</source>
        <translation>Indirizzo Master</translation>
    </message>
    <message id="posto.imposta.lblPostName">
        <source>Post name</source>
        <translation>Nome postazione</translation>
    </message>
    <message id="posto.imposta.lblSector">
        <source>Sector</source>
        <translation>Settore</translation>
    </message>
    <message id="posto.imposta.lblType">
        <source>Station type</source>
        <translation>Tipo postazione</translation>
    </message>
    <message id="posto.lblEvent">
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message id="posto.lblPort1">
        <source>Finish line</source>
        <translation>Traguardo</translation>
    </message>
    <message id="posto.lblPort2">
        <source>Second</source>
        <translation>Secondo</translation>
    </message>
    <message id="posto.lblSector">
        <source>Sector</source>
        <translation>Settore</translation>
    </message>
    <message id="posto.lblStation">
        <source>Station</source>
        <translation>Postazione</translation>
    </message>
    <message id="posto.main.IDS01">
        <source>Race in progress!</source>
        <translation>Gara in corso!</translation>
    </message>
    <message id="posto.main.IDS02">
        <source>Transponder not valid or driver already assigned!</source>
        <translation>Transponder non valido o già assegnato!</translation>
    </message>
    <message id="posto.main.IDS03">
        <source>Manual lap entry</source>
        <translation>Inserimento giro manuale</translation>
    </message>
    <message id="posto.main.IDS05">
        <source>Confirm the status change of the selected lap?</source>
        <translation>Confermi il cambio di stato del giro selezionato?</translation>
    </message>
    <message id="posto.main.IDS06">
        <source>Edit note</source>
        <translation>Modifica nota</translation>
    </message>
    <message id="posto.main.IDS07">
        <source>Lap assignment</source>
        <translation>Assegnazione giro</translation>
    </message>
    <message id="posto.main.IDS10">
        <source>Race in progress!
Please close the race to exit</source>
        <translation>Gara in corso!!
Chiudere la gara per uscire</translation>
    </message>
    <message id="posto.main.IDS11">
        <source>Confirm program exit?</source>
        <translation>Confermi l'uscita dal programma?</translation>
    </message>
    <message id="posto.main.IDS15">
        <source>Transponder assignment</source>
        <translation>Assegnazione transponder</translation>
    </message>
    <message id="posto.main.IDS16">
        <source>Do you confirm the deletion of the progressive?</source>
        <translation>Confermi la cancellazione del progressivo?</translation>
    </message>
    <message id="posto.main.IDS22">
        <source>Confirm the dissociation of the transponder?</source>
        <translation>Confermi la dissociazione del transponder?</translation>
    </message>
    <message id="posto.main.IDS28">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Confermi la dissociazione del giro manuale dal concorrente:</translation>
    </message>
    <message id="posto.main.IDS33">
        <source>Confirm the event closing? </source>
        <translation>Confermi la chiusura dell'evento?</translation>
    </message>
    <message id="posto.main.IDS45">
        <source>Confirm heat loading?</source>
        <translation>Confermi il caricamento della batteria?</translation>
    </message>
    <message id="posto.main.IDS48">
        <source>Lap time correction</source>
        <translation>Correzione tempo giro</translation>
    </message>
    <message id="posto.main.IDS61">
        <source>Existing file!
Overwrite?</source>
        <translation>File esistente!
Sovrascrivere?</translation>
    </message>
    <message id="posto.main.assDiss">
        <source>Associate / Disassociate</source>
        <translation>Associa / Dissocia</translation>
    </message>
    <message id="posto.main.assign">
        <source>Assign transp.</source>
        <translation>Assegna transp.</translation>
    </message>
    <message id="posto.main.block">
        <source>Block</source>
        <translation>Blocca</translation>
    </message>
    <message id="posto.main.colCategory">
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message id="posto.main.colClass">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="posto.main.colDescription">
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message id="posto.main.colDrivers">
        <source>Drivers</source>
        <translation>Piloti</translation>
    </message>
    <message id="posto.main.colEnd">
        <source>End time</source>
        <translation>Ora fine</translation>
    </message>
    <message id="posto.main.colHours">
        <source>Hours</source>
        <translation>Orario</translation>
    </message>
    <message id="posto.main.colLastName">
        <source>Last name</source>
        <translation>Cognome</translation>
    </message>
    <message id="posto.main.colLicense">
        <source>License</source>
        <translation>Licenza</translation>
    </message>
    <message id="posto.main.colName">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="posto.main.colNat">
        <source>Nat</source>
        <translation>Naz</translation>
    </message>
    <message id="posto.main.colNote">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="posto.main.colPassing">
        <source>Passing</source>
        <translation>Passaggio</translation>
    </message>
    <message id="posto.main.delete">
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message id="posto.main.dissociate">
        <source>Dissociate transp.</source>
        <translation>Dissocia transp.</translation>
    </message>
    <message id="posto.main.editPassing">
        <source>Edit passing</source>
        <translation>Modifica passaggio</translation>
    </message>
    <message id="posto.main.elapsed">
        <source> Elapsed</source>
        <translation> Trascorso</translation>
    </message>
    <message id="posto.main.export">
        <source>Export steps</source>
        <translation>Esporta passaggi</translation>
    </message>
    <message id="posto.main.green">
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message id="posto.main.hideInvalid">
        <source>Hide invalids</source>
        <translation>Nascondi invalidi</translation>
    </message>
    <message id="posto.main.hintExport">
        <source>Export steps per server</source>
        <translation>Esportazione passaggi per server</translation>
    </message>
    <message id="posto.main.hintGreen">
        <source>Activate the reception of the times valid for the race</source>
        <translation>Attiva la ricezione dei tempi validi per la gara</translation>
    </message>
    <message id="posto.main.hintStop">
        <source>Stop the receiver and the timing</source>
        <translation>Ferma il ricevitore e la rilevazione dei tempi</translation>
    </message>
    <message id="posto.main.import">
        <source>Import data</source>
        <translation>Importa dati</translation>
    </message>
    <message id="posto.main.insert">
        <source>Insert passing</source>
        <translation>Inserisci passaggio</translation>
    </message>
    <message id="posto.main.invalidate">
        <source>Invalidate / Reset</source>
        <translation>Invalida / Ripristina</translation>
    </message>
    <message id="posto.main.lblHeat">
        <source>Heat</source>
        <translation>Batteria</translation>
    </message>
    <message id="posto.main.load">
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message id="posto.main.pageDrivers">
        <source>Drivers</source>
        <translation>Concorrenti</translation>
    </message>
    <message id="posto.main.pageGara">
        <source>In progress</source>
        <translation>In Corso</translation>
    </message>
    <message id="posto.main.pageSelection">
        <source>Selection</source>
        <translation>Selezione</translation>
    </message>
    <message id="posto.main.refresh">
        <source>Refresh</source>
        <translation>Rinfresca</translation>
    </message>
    <message id="posto.main.setup">
        <source>Setup</source>
        <translation>Impostazioni</translation>
    </message>
    <message id="posto.main.version">
        <source>Ver: %1  Build: %2</source>
        <translation>Ver: %1  Build: %2</translation>
    </message>
</context>
</TS>
