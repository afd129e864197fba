<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="timeedit.ACT_cambioPilota">
        <source>Driver change in team</source>
        <translation>Cambio pilota in team</translation>
    </message>
    <message id="timeedit.ACT_ghost">
        <source>Hide driver</source>
        <translation>Nascondi pilota</translation>
    </message>
    <message id="timeedit.ACT_ghost.hint">
        <source>Hide rider data from NET and WEB view</source>
        <translation>Nascondi i dati del pilota dalla visualizzazione NET e WEB</translation>
    </message>
    <message id="timeedit.ACT_squalifica">
        <source>Disqualified (DSQ)</source>
        <translation>Disqualified (DSQ)</translation>
    </message>
    <message id="timeedit.CheckBox1.hint">
        <source>Quick entry of a manual passing</source>
        <translation>Inserimento rapido di un passaggio manuale</translation>
    </message>
    <message id="timeedit.DLG_team">
        <source>Team Driver Change</source>
        <translation>Cambio Pilota Team</translation>
    </message>
    <message id="timeedit.IDS02">
        <source>Invalid driver!</source>
        <translation>Pilota non valido!</translation>
    </message>
    <message id="timeedit.IDS03">
        <source>Manual lap entry</source>
        <translation>Inserimento giro manuale</translation>
    </message>
    <message id="timeedit.IDS04">
        <source>Time not valid!</source>
        <translation>Tempo non valido!</translation>
    </message>
    <message id="timeedit.IDS05">
        <source>Progressive %1.
Do you confirm the status change?</source>
        <translation>Progressivo %1.
Confermi il cambio di stato?</translation>
    </message>
    <message id="timeedit.IDS05A">
        <source>Do you confirm the status change of the selected progressives?</source>
        <translation>Confermi il cambio di stato dei progressivi selezionati?</translation>
    </message>
    <message id="timeedit.IDS05B">
        <source>I can't invalidate this progressive!</source>
        <translation>Non posso invalidare questo giro!</translation>
    </message>
    <message id="timeedit.IDS06">
        <source>I can't invalidate a correction!</source>
        <translation>Non posso invalidare una correzione!</translation>
    </message>
    <message id="timeedit.IDS07">
        <source>Lap assignment</source>
        <translation>Assegnazione giro</translation>
    </message>
    <message id="timeedit.IDS08">
        <source>Choice of flag insertion</source>
        <translation>Scelta inserimento bandiera</translation>
    </message>
    <message id="timeedit.IDS12">
        <source>Time less than the minimum time!
Continue anyway?</source>
        <translation>Tempo inferiore al tempo minimo!
Continuare ugualmente?</translation>
    </message>
    <message id="timeedit.IDS13">
        <source>Invalid selection!</source>
        <translation>Selezione non valida!</translation>
    </message>
    <message id="timeedit.IDS15">
        <source>The next time seems normal!
Do you confirm the entry?</source>
        <translation>Il tempo successivo sembra normale!
Confermi l'inserimento?</translation>
    </message>
    <message id="timeedit.IDS16">
        <source>Do you confirm the deletion of the progressive?</source>
        <translation>Confermi la cancellazione del progressivo?</translation>
    </message>
    <message id="timeedit.IDS17">
        <source>Do you confirm the rehabilitation of time?</source>
        <translation>Confermi la riabilitazione del tempo?</translation>
    </message>
    <message id="timeedit.IDS18">
        <source>Do you confirm the cancellation of time?</source>
        <translation>Confermi la cancellazione del tempo?</translation>
    </message>
    <message id="timeedit.IDS21">
        <source>Operation done!</source>
        <translation>Operazione eseguita!</translation>
    </message>
    <message id="timeedit.IDS22">
        <source>Confirm the dissociation of the transponder from the driver:</source>
        <translation>Confermi la dissociazione del transponder dal concorrente:</translation>
    </message>
    <message id="timeedit.IDS23">
        <source>Time higher than that of the next lap!</source>
        <translation>Tempo superiore a quello del giro successivo!</translation>
    </message>
    <message id="timeedit.IDS27">
        <source>Invalid driver or transponder!</source>
        <translation>Pilota o transponder non validi!</translation>
    </message>
    <message id="timeedit.IDS28">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Confermi la dissociazione del giro manuale dal concorrente:</translation>
    </message>
    <message id="timeedit.IDS29">
        <source>Driver choice</source>
        <translation>Scelta pilota</translation>
    </message>
    <message id="timeedit.IDS30">
        <source>Driver already in the race with another transponder!
Do I still add the transponder to this driver?</source>
        <translation>Pilota già in gara con altro transponder!
Aggiungo comunque il transponder a questo pilota?</translation>
    </message>
    <message id="timeedit.IDS31">
        <source>%1 drivers updated!</source>
        <translation>%1 piloti aggiornati!</translation>
    </message>
    <message id="timeedit.IDS32">
        <source>No data to update!</source>
        <translation>Nessun dato da aggiornare!</translation>
    </message>
    <message id="timeedit.IDS35">
        <source>Confirm the complete cancellation of the driver?</source>
        <translation>Conferma la cancellazione completa del concorrente?</translation>
    </message>
    <message id="timeedit.IDS36">
        <source>Warning!
A driver has been selected in the race.
All race data and related passages will be deleted.
Continue?</source>
        <translation>Attenzione!
E' stato selezionato un concorrente in gara.
Verranno cancellati tutti i dati di gara ed i relativi passaggi.
Continuare?</translation>
    </message>
    <message id="timeedit.IDS48">
        <source>Lap time correction</source>
        <translation>Correzione tempo giro</translation>
    </message>
    <message id="timeedit.IDS50">
        <source>Value too low!</source>
        <translation>Valore troppo basso!</translation>
    </message>
    <message id="timeedit.IDS54">
        <source>Lap entry for new competitor</source>
        <translation>Inserimento giro nuovo concorrente</translation>
    </message>
    <message id="timeedit.IDS59">
        <source>Confirm the update of the competitors?</source>
        <translation>Confermi l'aggiornamento dei concorrenti?</translation>
    </message>
    <message id="timeedit.IDS63">
        <source>Team: %1
Select next driver</source>
        <translation>Team: %1
Selezionare il prossimo pilota</translation>
    </message>
    <message id="timeedit.IDS64">
        <source>There was no pit stop.
Confirm the driver change?</source>
        <translation>Non c'è stato un pit stop.
Confermi il cambio del pilota?</translation>
    </message>
    <message id="timeedit.IDS65">
        <source>Note insertion</source>
        <translation>Inserimento nota</translation>
    </message>
    <message id="timeedit.IDS68">
        <source>Driver without transponder!</source>
        <translation>Concorrente senza transponder!</translation>
    </message>
    <message id="timeedit.IDS75">
        <source>Lap time offset</source>
        <translation>Spostamento tempo giro</translation>
    </message>
    <message id="timeedit.IDS76">
        <source>I can't override an existing lap!</source>
        <translation>Non posso oltrepassare un giro esistente!</translation>
    </message>
    <message id="timeedit.IDS77">
        <source>I can't move this lap!</source>
        <translation>Non posso spostare questo giro!</translation>
    </message>
    <message id="timeedit.IDS_errore">
        <source>Internal error!</source>
        <translation>Errore interno!</translation>
    </message>
    <message id="timeedit.delNotDone">
        <source>The competitor could not be deleted from the race.</source>
        <translation>Il concorrente non è stato cancellato dalla gara.</translation>
    </message>
    <message id="timeedit.doppi.BUT_azzera">
        <source>Reset and close</source>
        <translation>Azzera e chiudi</translation>
    </message>
    <message id="timeedit.doppi.BUT_splitta">
        <source>Split</source>
        <translation>Splitta</translation>
    </message>
    <message id="timeedit.doppi.IDS01">
        <source>Split the time into %1 laps?</source>
        <translation>Splitto il tempo in %1 giri?</translation>
    </message>
    <message id="timeedit.doppi.IDS02">
        <source>Do you confirm the reset of the alarm?</source>
        <translation>Confermi l'azzeramento dell'allarme?</translation>
    </message>
    <message id="timeedit.doppi.caption">
        <source>List of possible missed laps</source>
        <translation>Lista possibili passaggi persi</translation>
    </message>
    <message id="timeedit.errSer">
        <source>Decoder communication error!</source>
        <translation>Errore di comunicazione con il decoder!</translation>
    </message>
    <message id="timeedit.gt.CHB_vediTutti">
        <source>Show all</source>
        <translation>Vedi tutti</translation>
    </message>
    <message id="timeedit.gt.CancelBtn">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="timeedit.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Tempo non valido!</translation>
    </message>
    <message id="timeedit.gt.IDS02">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="timeedit.gt.IDS03">
        <source>Hours</source>
        <translation>Orario</translation>
    </message>
    <message id="timeedit.gt.LAB_giri">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="timeedit.gt.LAB_nGara">
        <source>Race no.</source>
        <translation>N. gara</translation>
    </message>
    <message id="timeedit.gt.LAB_nota">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="timeedit.gt.LAB_piloti">
        <source>Driver</source>
        <translation>Pilota</translation>
    </message>
    <message id="timeedit.gt.LAB_tipoBandiera">
        <source>Flag type</source>
        <translation>Tipo bandiera</translation>
    </message>
    <message id="timeedit.CheckBox1">
        <source>Quick no.</source>
        <translation>N. rapido</translation>
    </message>
</context>
</TS>
