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
</context>
</TS>
