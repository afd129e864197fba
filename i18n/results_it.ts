<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="results.heatNotFound">
        <source>Heat %1 not found</source>
        <translation>Batteria %1 non trovata</translation>
    </message>
    <message id="results.noHeat">
        <source>No heat selected!</source>
        <translation>Nessuna batteria selezionata!</translation>
    </message>
    <message id="results.heatTwice">
        <source>A heat is selected more than once.</source>
        <translation>Una batteria è selezionata più di una volta.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Tipo di classifica combinata sconosciuto: %1.</translation>
    </message>
    <message id="results.badColumn">
        <source>"%1" is not a column of the competitors.</source>
        <translation>"%1" non è un campo dei piloti.</translation>
    </message>
    <message id="results.noGroups">
        <source>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</source>
        <translation>Una riga di riassegnazione ha un campo senza valore, e la prima riga non ha un campo per raggruppare i piloti.</translation>
    </message>
</context>
</TS>
