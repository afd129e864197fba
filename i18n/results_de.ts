<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="results.heatNotFound">
        <source>Heat %1 not found</source>
        <translation>Lauf %1 nicht gefunden</translation>
    </message>
    <message id="results.noHeat">
        <source>No heat selected!</source>
        <translation>Kein Lauf ausgewählt!</translation>
    </message>
    <message id="results.heatTwice">
        <source>A heat is selected more than once.</source>
        <translation>Ein Lauf ist mehrfach ausgewählt.</translation>
    </message>
    <message id="results.pointsLater">
        <source>The combined classification by points (type %1) is not available yet.</source>
        <translation>Die kombinierte Wertung nach Punkten (Typ %1) ist noch nicht verfügbar.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Unbekannter Typ der kombinierten Wertung: %1.</translation>
    </message>
</context>
</TS>
