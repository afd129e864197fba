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
    <message id="results.pointsLater">
        <source>The combined classification by points (type %1) is not available yet.</source>
        <translation>La classifica combinata a punti (tipo %1) non è ancora disponibile.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Tipo di classifica combinata sconosciuto: %1.</translation>
    </message>
</context>
</TS>
