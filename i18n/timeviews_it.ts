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
</context>
</TS>
