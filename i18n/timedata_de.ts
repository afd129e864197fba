<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="timedata.IDSss">
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message id="timedata.IDSnn">
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message id="timedata.IDShh">
        <source>hours</source>
        <translation>Stunden</translation>
    </message>
    <message id="timedata.IDSlaps">
        <source>laps</source>
        <translation>Runden</translation>
    </message>
</context>
</TS>
