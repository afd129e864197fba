<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="views.IDS47">
        <source>Laps / time correction</source>
        <translation>Laps / time correction</translation>
    </message>
    <message id="views.IDS51">
        <source>Time correction (sec)</source>
        <translation>Time correction (sec)</translation>
    </message>
    <message id="views.IDS_4">
        <source>Average on %1 laps</source>
        <translation>Average on %1 laps</translation>
    </message>
    <message id="views.gara.average">
        <source>Average</source>
        <translation>Average</translation>
    </message>
    <message id="views.gara.class">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="views.gara.driver">
        <source>T. driver</source>
        <translation>T. driver</translation>
    </message>
    <message id="views.gara.laps">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="views.gara.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.gara.time">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="views.giri.categoria">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="views.giri.classe">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="views.giri.giro">
        <source>Lap</source>
        <translation>Lap</translation>
    </message>
    <message id="views.giri.idNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.giri.nota">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="views.giri.tempo">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="views.giri.tipo">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="views.giri.usRx">
        <source>Rx time</source>
        <translation>Rx time</translation>
    </message>
    <message id="views.pass.orario">
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message id="views.pass.tempo">
        <source>time</source>
        <translation>time</translation>
    </message>
    <message id="views.pit.lap">
        <source>Lap</source>
        <translation>Lap</translation>
    </message>
    <message id="views.pit.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.pit.speed">
        <source>Speed %1</source>
        <translation>Speed %1</translation>
    </message>
    <message id="views.pit.timeIn">
        <source>Time In</source>
        <translation>Time In</translation>
    </message>
    <message id="views.pit.timeOut">
        <source>Time Out</source>
        <translation>Time Out</translation>
    </message>
</context>
</TS>
