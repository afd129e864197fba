<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="netstyles.STL_campi.0">
        <source>Driver</source>
        <translation>Pilota</translation>
    </message>
    <message id="netstyles.STL_campi.1">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="netstyles.STL_campi.2">
        <source>Total time</source>
        <translation>Tempo totale</translation>
    </message>
    <message id="netstyles.STL_campi.3">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="netstyles.STL_campi.4">
        <source>Last lap</source>
        <translation>Ultimo giro</translation>
    </message>
    <message id="netstyles.STL_campi.5">
        <source>Best time</source>
        <translation>Tempo migliore</translation>
    </message>
    <message id="netstyles.STL_campi.6">
        <source>Lap best time</source>
        <translation>N. giro migliore</translation>
    </message>
    <message id="netstyles.STL_campi.7">
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message id="netstyles.STL_campi.8">
        <source>Race n.</source>
        <translation>N. gara</translation>
    </message>
    <message id="netstyles.STL_campi.9">
        <source>Distance</source>
        <translation>Distacco</translation>
    </message>
    <message id="netstyles.STL_campi.10">
        <source>Gap</source>
        <translation>Gap</translation>
    </message>
    <message id="netstyles.STL_campi.11">
        <source>Intermediate 1</source>
        <translation>Intermedio 1</translation>
    </message>
    <message id="netstyles.STL_campi.12">
        <source>Intermediate 2</source>
        <translation>Intermedio 2</translation>
    </message>
    <message id="netstyles.STL_campi.13">
        <source>Speed 1</source>
        <translation>Velocità 1</translation>
    </message>
    <message id="netstyles.STL_campi.14">
        <source>Max speed</source>
        <translation>Velocità massima</translation>
    </message>
    <message id="netstyles.STL_campi.15">
        <source>Vehicle</source>
        <translation>Mezzo</translation>
    </message>
    <message id="netstyles.STL_campi.16">
        <source>Intermediate 3</source>
        <translation>Intermedio 3</translation>
    </message>
    <message id="netstyles.STL_campi.17">
        <source>Intermediate 4</source>
        <translation>Intermedio 4</translation>
    </message>
    <message id="netstyles.STL_campi.18">
        <source>Speed 2</source>
        <translation>Velocità 2</translation>
    </message>
    <message id="netstyles.STL_campi.19">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="netstyles.STL_campi.20">
        <source>Prev.1</source>
        <translation>Prev.1</translation>
    </message>
    <message id="netstyles.STL_campi.21">
        <source>Prev.2</source>
        <translation>Prev.2</translation>
    </message>
    <message id="netstyles.STL_campi.22">
        <source>User 1</source>
        <translation>User 1</translation>
    </message>
    <message id="netstyles.STL_campi.23">
        <source>User 2</source>
        <translation>User 2</translation>
    </message>
    <message id="netstyles.STL_campi.24">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="netstyles.STL_pit.0">
        <source>Pit driver</source>
        <translation>Pit pilota</translation>
    </message>
    <message id="netstyles.STL_pit.1">
        <source>Pit stint</source>
        <translation>Pit stint</translation>
    </message>
    <message id="netstyles.STL_pit.2">
        <source>Pit total time</source>
        <translation>Pit tempo totale</translation>
    </message>
    <message id="netstyles.STL_pit.3">
        <source>Pit hours</source>
        <translation>Pit orario Pit</translation>
    </message>
    <message id="netstyles.STL_pit.4">
        <source>Pit position</source>
        <translation>Pit posizione</translation>
    </message>
    <message id="netstyles.STL_pit.5">
        <source>Pit race no</source>
        <translation>Pit n. gara</translation>
    </message>
    <message id="netstyles.STL_pit.6">
        <source>Pit team</source>
        <translation>Pit team</translation>
    </message>
    <message id="netstyles.COL_stile">
        <source>Style</source>
        <translation>Stile</translation>
    </message>
    <message id="netstyles.COL_campo">
        <source>Field name</source>
        <translation>Nome campo</translation>
    </message>
    <message id="netstyles.COL_titolo">
        <source>Title</source>
        <translation>Titolo</translation>
    </message>
    <message id="netstyles.COL_left">
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message id="netstyles.COL_width">
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message id="netstyles.COL_visible">
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message id="netstyles.COL_color">
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message id="netstyles.ACT_creaStile">
        <source>Create style</source>
        <translation>Crea stile</translation>
    </message>
    <message id="netstyles.ACT_delStile">
        <source>Delete style</source>
        <translation>Elimina stile</translation>
    </message>
    <message id="netstyles.ACT_creaPit">
        <source>Create pit</source>
        <translation>Crea stile pit</translation>
    </message>
    <message id="netstyles.ACT_delPit">
        <source>Delete pit</source>
        <translation>Elimina stile pit</translation>
    </message>
    <message id="netstyles.IDS_27">
        <source>New style creation</source>
        <translation>Creazione nuovo stile</translation>
    </message>
    <message id="netstyles.IDS_28">
        <source>Style name?</source>
        <translation>Nome stile?</translation>
    </message>
    <message id="netstyles.IDS10">
        <source>Confirm the deletion of the style?</source>
        <translation>Confermi la cancellazione dello stile?</translation>
    </message>
    <message id="netstyles.IDS_30">
        <source>New pit style creation</source>
        <translation>Creazione nuovo stile pit</translation>
    </message>
    <message id="netstyles.IDS_31">
        <source>Pit style name?</source>
        <translation>Nome stile pit?</translation>
    </message>
    <message id="netstyles.IDS_29">
        <source>Confirm the deletion of the pit style?</source>
        <translation>Confermi la cancellazione dello stile pit?</translation>
    </message>
    <message id="netstyles.IDS_badName">
        <source>A layout needs a name, and not "Default".</source>
        <translation>Lo stile deve avere un nome, diverso da "Default".</translation>
    </message>
    <message id="netstyles.IDS_notStored">
        <source>The layout was not stored in the database: %1</source>
        <translation>Lo stile non è stato salvato nel database: %1</translation>
    </message>
    <message id="netstyles.IDS_unreadable">
        <source>The stored layouts cannot be read: %1</source>
        <translation>Gli stili salvati non sono leggibili: %1</translation>
    </message>
</context>
</TS>
