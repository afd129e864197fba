<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="timedata.IDSss">
        <source>seconds</source>
        <translation>secondi</translation>
    </message>
    <message id="timedata.IDSnn">
        <source>minutes</source>
        <translation>minuti</translation>
    </message>
    <message id="timedata.IDShh">
        <source>hours</source>
        <translation>ore</translation>
    </message>
    <message id="timedata.IDSlaps">
        <source>laps</source>
        <translation>giri</translation>
    </message>
</context>
</TS>
