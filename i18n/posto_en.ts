<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="posto.IDS01">
        <source>Local DB server error!!</source>
        <translation>Local DB server error!!</translation>
    </message>
    <message id="posto.IDS05">
        <source>Error in general initialization!</source>
        <translation>Error in general initialization!</translation>
    </message>
    <message id="posto.IDS20">
        <source>WARNING!
The name of the event has changed.
Do you want to completely delete the previously recorded laps?</source>
        <translation>WARNING!
The name of the event has changed.
Do you want to completely delete the previously recorded laps?</translation>
    </message>
    <message id="posto.IDS58">
        <source>Warning!
Changing the time on the receiver affects the timing of the next laps.
Continue?</source>
        <translation>Warning!
Changing the time on the receiver affects the timing of the next laps.
Continue?</translation>
    </message>
    <message id="posto.IDS59">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="posto.IDS60">
        <source>Error in performing the operation!</source>
        <translation>Error in performing the operation!</translation>
    </message>
    <message id="posto.caption">
        <source>KVL Time detection station</source>
        <translation>KVL Time detection station</translation>
    </message>
    <message id="posto.decoderPort">
        <source>Decoder port %1
%2</source>
        <translation>Decoder port %1
%2</translation>
    </message>
    <message id="posto.errDecoder">
        <source>Error activating decoder!</source>
        <translation>Error activating decoder!</translation>
    </message>
    <message id="posto.errSer">
        <source>Decoder communication error!</source>
        <translation>Decoder communication error!</translation>
    </message>
    <message id="posto.lblEvent">
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message id="posto.lblPort1">
        <source>Finish line</source>
        <translation>Finish line</translation>
    </message>
    <message id="posto.lblPort2">
        <source>Second</source>
        <translation>Second</translation>
    </message>
    <message id="posto.lblSector">
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message id="posto.lblStation">
        <source>Station</source>
        <translation>Station</translation>
    </message>
</context>
</TS>
