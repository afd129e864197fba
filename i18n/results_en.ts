<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="results.heatNotFound">
        <source>Heat %1 not found</source>
        <translation>Heat %1 not found</translation>
    </message>
    <message id="results.noHeat">
        <source>No heat selected!</source>
        <translation>No heat selected!</translation>
    </message>
    <message id="results.heatTwice">
        <source>A heat is selected more than once.</source>
        <translation>A heat is selected more than once.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Unknown type of combined classification: %1.</translation>
    </message>
    <message id="results.badColumn">
        <source>"%1" is not a column of the competitors.</source>
        <translation>"%1" is not a column of the competitors.</translation>
    </message>
    <message id="results.noGroups">
        <source>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</source>
        <translation>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</translation>
    </message>
</context>
</TS>
