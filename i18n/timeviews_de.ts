<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="views.IDS47">
        <source>Laps / time correction</source>
        <translation>Runden- / Zeitkorrektur</translation>
    </message>
    <message id="views.IDS51">
        <source>Time correction (sec)</source>
        <translation>Zeitkorrektur (Sek.)</translation>
    </message>
    <message id="views.IDS_4">
        <source>Average on %1 laps</source>
        <translation>Durchschnitt über %1 Runden</translation>
    </message>
    <message id="views.gara.average">
        <source>Average</source>
        <translation>Schnitt</translation>
    </message>
    <message id="views.gara.class">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="views.gara.driver">
        <source>T. driver</source>
        <translation>Z. Fahrer</translation>
    </message>
    <message id="views.gara.laps">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="views.gara.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.gara.time">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="views.giri.categoria">
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message id="views.giri.classe">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="views.giri.giro">
        <source>Lap</source>
        <translation>Runde</translation>
    </message>
    <message id="views.giri.idNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.giri.nota">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="views.giri.tempo">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="views.giri.tipo">
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message id="views.giri.usRx">
        <source>Rx time</source>
        <translation>Rx-Zeit</translation>
    </message>
    <message id="views.pass.orario">
        <source>hours</source>
        <translation>Uhrzeit</translation>
    </message>
    <message id="views.pass.tempo">
        <source>time</source>
        <translation>Zeit</translation>
    </message>
    <message id="views.pit.lap">
        <source>Lap</source>
        <translation>Runde</translation>
    </message>
    <message id="views.pit.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.pit.speed">
        <source>Speed %1</source>
        <translation>Geschw. %1</translation>
    </message>
    <message id="views.pit.timeIn">
        <source>Time In</source>
        <translation>Zeit Ein</translation>
    </message>
    <message id="views.pit.timeOut">
        <source>Time Out</source>
        <translation>Zeit Aus</translation>
    </message>
</context>
</TS>
