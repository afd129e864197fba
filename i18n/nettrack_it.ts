<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="net.Apri1">
        <source>New track</source>
        <translation>Nuova pista</translation>
    </message>
    <message id="net.Elimina1">
        <source>Delete track</source>
        <translation>Elimina pista</translation>
    </message>
    <message id="net.Edit1">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="net.Caricapista1">
        <source>Show test track</source>
        <translation>Vedi pista test</translation>
    </message>
    <message id="net.VediNascondipercorso1">
        <source>Show / Hide path</source>
        <translation>Vedi/Nascondi percorso</translation>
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
        <translation>Selezione pista</translation>
    </message>
    <message id="net.IDS57">
        <source>Track name already exists</source>
        <translation>Nome pista già esistente</translation>
    </message>
    <message id="net.IDS58">
        <source>Confirm the elimination of the track?</source>
        <translation>Confermi l'eliminazione della pista?</translation>
    </message>
    <message id="net.IDS59">
        <source>Confirm path overwriting?</source>
        <translation>Confermi la sovrascrittura del percorso?</translation>
    </message>
    <message id="net.IDS60">
        <source>Track test</source>
        <translation>Test percorso</translation>
    </message>
    <message id="net.IDS61">
        <source>Duration in seconds</source>
        <translation>Durata in secondi</translation>
    </message>
</context>
</TS>
