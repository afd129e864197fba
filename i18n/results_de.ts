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
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Unbekannter Typ der kombinierten Wertung: %1.</translation>
    </message>
    <message id="results.badColumn">
        <source>"%1" is not a column of the competitors.</source>
        <translation>"%1" ist kein Feld der Fahrer.</translation>
    </message>
    <message id="results.noGroups">
        <source>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</source>
        <translation>Eine Zeile der Punktevergabe hat ein Feld ohne Wert, und die erste Zeile hat kein Feld, nach dem die Fahrer gruppiert werden.</translation>
    </message>
</context>
</TS>
