<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="views.IDS47">
        <source>Laps / time correction</source>
        <translation>Correzione giri / tempo</translation>
    </message>
    <message id="views.IDS51">
        <source>Time correction (sec)</source>
        <translation>Correzione tempo (sec)</translation>
    </message>
    <message id="views.IDS_4">
        <source>Average on %1 laps</source>
        <translation>Media su %1 giri</translation>
    </message>
    <message id="views.gara.average">
        <source>Average</source>
        <translation>Media</translation>
    </message>
    <message id="views.gara.class">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="views.gara.driver">
        <source>T. driver</source>
        <translation>T. pilota</translation>
    </message>
    <message id="views.gara.laps">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="views.gara.name">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="views.gara.time">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="views.giri.categoria">
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message id="views.giri.classe">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="views.giri.giro">
        <source>Lap</source>
        <translation>Giro</translation>
    </message>
    <message id="views.giri.idNome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="views.giri.nota">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="views.giri.tempo">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="views.giri.tipo">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="views.giri.usRx">
        <source>Rx time</source>
        <translation>Ora Rx</translation>
    </message>
    <message id="views.pass.orario">
        <source>hours</source>
        <translation>orario</translation>
    </message>
    <message id="views.pass.tempo">
        <source>time</source>
        <translation>tempo</translation>
    </message>
    <message id="views.pit.lap">
        <source>Lap</source>
        <translation>Giro</translation>
    </message>
    <message id="views.pit.name">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="views.pit.speed">
        <source>Speed %1</source>
        <translation>Vel. %1</translation>
    </message>
    <message id="views.pit.timeIn">
        <source>Time In</source>
        <translation>Orario In</translation>
    </message>
    <message id="views.pit.timeOut">
        <source>Time Out</source>
        <translation>Orario Out</translation>
    </message>
</context>
</TS>
