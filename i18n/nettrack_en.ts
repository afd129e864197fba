<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="net.Apri1">
        <source>New track</source>
        <translation>New track</translation>
    </message>
    <message id="net.Elimina1">
        <source>Delete track</source>
        <translation>Delete track</translation>
    </message>
    <message id="net.Edit1">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="net.Caricapista1">
        <source>Show test track</source>
        <translation>Show test track</translation>
    </message>
    <message id="net.VediNascondipercorso1">
        <source>Show / Hide path</source>
        <translation>Show / Hide path</translation>
    </message>
    <message id="net.Start1">
        <source>Start test</source>
        <translation>Start test</translation>
    </message>
    <message id="net.Stop1">
        <source>Stop test</source>
        <translation>Stop test</translation>
    </message>
    <message id="net.PickDialog1">
        <source>Select track</source>
        <translation>Select track</translation>
    </message>
    <message id="net.IDS57">
        <source>Track name already exists</source>
        <translation>Track name already exists</translation>
    </message>
    <message id="net.IDS58">
        <source>Confirm the elimination of the track?</source>
        <translation>Confirm the elimination of the track?</translation>
    </message>
    <message id="net.IDS59">
        <source>Confirm path overwriting?</source>
        <translation>Confirm path overwriting?</translation>
    </message>
    <message id="net.IDS60">
        <source>Track test</source>
        <translation>Track test</translation>
    </message>
    <message id="net.IDS61">
        <source>Duration in seconds</source>
        <translation>Duration in seconds</translation>
    </message>
</context>
</TS>
