<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="timedata.IDSss">
        <source>seconds</source>
        <translation>seconds</translation>
    </message>
    <message id="timedata.IDSnn">
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message id="timedata.IDShh">
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message id="timedata.IDSlaps">
        <source>laps</source>
        <translation>laps</translation>
    </message>
</context>
</TS>
