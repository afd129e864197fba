<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="stampe.IDS06">
        <source>No heat selected!</source>
        <translation>Kein Lauf ausgewählt!</translation>
    </message>
    <message id="stampe.IDS07">
        <source>Print template not found!</source>
        <translation>Druckvorlage nicht gefunden!</translation>
    </message>
    <message id="stampe.IDS08">
        <source>Error Printing %1:</source>
        <translation>Fehler beim Drucken %1:</translation>
    </message>
    <message id="stampe.IDS09">
        <source>Error opening editor: %1</source>
        <translation>Fehler beim Öffnen des Editors: %1</translation>
    </message>
    <message id="stampe.IDS10">
        <source>Print Error: %1</source>
        <translation>Druckfehler: %1</translation>
    </message>
    <message id="stampe.IDS11">
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message id="stampe.unknownField">
        <source>Unknown competitor field: %1</source>
        <translation>Unbekanntes Teilnehmerfeld: %1</translation>
    </message>
    <message id="stampe.noHeat">
        <source>The heat no longer exists.</source>
        <translation>Der Lauf existiert nicht mehr.</translation>
    </message>
    <message id="stampe.warning">
        <source>Print warning: %1</source>
        <translation>Druckhinweis: %1</translation>
    </message>
    <message id="stampe.badId">
        <source>Not a competitor id: %1</source>
        <translation>Keine Fahrer-ID: %1</translation>
    </message>
    <message id="stampe.noCompetitor">
        <source>No competitor selected.</source>
        <translation>Kein Fahrer ausgewählt.</translation>
    </message>
</context>
</TS>
