<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="netstyles.STL_campi.0">
        <source>Driver</source>
        <translation>Fahrer</translation>
    </message>
    <message id="netstyles.STL_campi.1">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="netstyles.STL_campi.2">
        <source>Total time</source>
        <translation>Gesamtzeit</translation>
    </message>
    <message id="netstyles.STL_campi.3">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="netstyles.STL_campi.4">
        <source>Last lap</source>
        <translation>Letzte Runde</translation>
    </message>
    <message id="netstyles.STL_campi.5">
        <source>Best time</source>
        <translation>Beste Zeit</translation>
    </message>
    <message id="netstyles.STL_campi.6">
        <source>Lap best time</source>
        <translation>Runde der besten Zeit</translation>
    </message>
    <message id="netstyles.STL_campi.7">
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message id="netstyles.STL_campi.8">
        <source>Race n.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="netstyles.STL_campi.9">
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message id="netstyles.STL_campi.10">
        <source>Gap</source>
        <translation>Gap</translation>
    </message>
    <message id="netstyles.STL_campi.11">
        <source>Intermediate 1</source>
        <translation>Zwischenzeit 1</translation>
    </message>
    <message id="netstyles.STL_campi.12">
        <source>Intermediate 2</source>
        <translation>Zwischenzeit 2</translation>
    </message>
    <message id="netstyles.STL_campi.13">
        <source>Speed 1</source>
        <translation>Geschwindigkeit 1</translation>
    </message>
    <message id="netstyles.STL_campi.14">
        <source>Max speed</source>
        <translation>Höchstgeschwindigkeit</translation>
    </message>
    <message id="netstyles.STL_campi.15">
        <source>Vehicle</source>
        <translation>Fahrzeug</translation>
    </message>
    <message id="netstyles.STL_campi.16">
        <source>Intermediate 3</source>
        <translation>Zwischenzeit 3</translation>
    </message>
    <message id="netstyles.STL_campi.17">
        <source>Intermediate 4</source>
        <translation>Zwischenzeit 4</translation>
    </message>
    <message id="netstyles.STL_campi.18">
        <source>Speed 2</source>
        <translation>Geschwindigkeit 2</translation>
    </message>
    <message id="netstyles.STL_campi.19">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="netstyles.STL_campi.20">
        <source>Prev.1</source>
        <translation>Vorh.1</translation>
    </message>
    <message id="netstyles.STL_campi.21">
        <source>Prev.2</source>
        <translation>Vorh.2</translation>
    </message>
    <message id="netstyles.STL_campi.22">
        <source>User 1</source>
        <translation>Benutzer 1</translation>
    </message>
    <message id="netstyles.STL_campi.23">
        <source>User 2</source>
        <translation>Benutzer 2</translation>
    </message>
    <message id="netstyles.STL_campi.24">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="netstyles.STL_pit.0">
        <source>Pit driver</source>
        <translation>Box Fahrer</translation>
    </message>
    <message id="netstyles.STL_pit.1">
        <source>Pit stint</source>
        <translation>Box Stint</translation>
    </message>
    <message id="netstyles.STL_pit.2">
        <source>Pit total time</source>
        <translation>Box Gesamtzeit</translation>
    </message>
    <message id="netstyles.STL_pit.3">
        <source>Pit hours</source>
        <translation>Box Uhrzeit</translation>
    </message>
    <message id="netstyles.STL_pit.4">
        <source>Pit position</source>
        <translation>Box Position</translation>
    </message>
    <message id="netstyles.STL_pit.5">
        <source>Pit race no</source>
        <translation>Box Startnr.</translation>
    </message>
    <message id="netstyles.STL_pit.6">
        <source>Pit team</source>
        <translation>Box Team</translation>
    </message>
    <message id="netstyles.COL_stile">
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message id="netstyles.COL_campo">
        <source>Field name</source>
        <translation>Feldname</translation>
    </message>
    <message id="netstyles.COL_titolo">
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message id="netstyles.COL_left">
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message id="netstyles.COL_width">
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message id="netstyles.COL_visible">
        <source>Visible</source>
        <translation>Sichtbar</translation>
    </message>
    <message id="netstyles.COL_color">
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message id="netstyles.ACT_creaStile">
        <source>Create style</source>
        <translation>Stil schaffen</translation>
    </message>
    <message id="netstyles.ACT_delStile">
        <source>Delete style</source>
        <translation>Stil löschen</translation>
    </message>
    <message id="netstyles.ACT_creaPit">
        <source>Create pit</source>
        <translation>Grube erstellen</translation>
    </message>
    <message id="netstyles.ACT_delPit">
        <source>Delete pit</source>
        <translation>Grube löschen</translation>
    </message>
    <message id="netstyles.IDS_27">
        <source>New style creation</source>
        <translation>Neue Stilkreation</translation>
    </message>
    <message id="netstyles.IDS_28">
        <source>Style name?</source>
        <translation>Style-Name?</translation>
    </message>
    <message id="netstyles.IDS10">
        <source>Confirm the deletion of the style?</source>
        <translation>Löschen des stils bestätigen?</translation>
    </message>
    <message id="netstyles.IDS_30">
        <source>New pit style creation</source>
        <translation>Neue Kreation im grubenstil</translation>
    </message>
    <message id="netstyles.IDS_31">
        <source>Pit style name?</source>
        <translation>Name des Pit-Stils?</translation>
    </message>
    <message id="netstyles.IDS_29">
        <source>Confirm the deletion of the pit style?</source>
        <translation>Bestätigen sie das löschen des grubenstils?</translation>
    </message>
    <message id="netstyles.IDS_badName">
        <source>A layout needs a name, and not "Default".</source>
        <translation>Der Stil braucht einen Namen, nicht "Default".</translation>
    </message>
    <message id="netstyles.IDS_notStored">
        <source>The layout was not stored in the database: %1</source>
        <translation>Der Stil wurde nicht in der Datenbank gespeichert: %1</translation>
    </message>
    <message id="netstyles.IDS_unreadable">
        <source>The stored layouts cannot be read: %1</source>
        <translation>Die gespeicherten Stile sind nicht lesbar: %1</translation>
    </message>
</context>
</TS>
