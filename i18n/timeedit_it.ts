<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="timeedit.doppi.IDS01">
        <source>Split the time into %1 laps?</source>
        <translation>Splitto il tempo in %1 giri?</translation>
    </message>
    <message id="timeedit.doppi.IDS02">
        <source>Do you confirm the reset of the alarm?</source>
        <translation>Confermi l'azzeramento dell'allarme?</translation>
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
</context>
</TS>
