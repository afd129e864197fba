<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="stampe.IDS06">
        <source>No heat selected!</source>
        <translation>No heat selected!</translation>
    </message>
    <message id="stampe.IDS07">
        <source>Print template not found!</source>
        <translation>Print template not found!</translation>
    </message>
    <message id="stampe.IDS08">
        <source>Error Printing %1:</source>
        <translation>Error Printing %1:</translation>
    </message>
    <message id="stampe.IDS09">
        <source>Error opening editor: %1</source>
        <translation>Error opening editor: %1</translation>
    </message>
    <message id="stampe.IDS10">
        <source>Print Error: %1</source>
        <translation>Print Error: %1</translation>
    </message>
    <message id="stampe.IDS11">
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message id="stampe.unknownField">
        <source>Unknown competitor field: %1</source>
        <translation>Unknown competitor field: %1</translation>
    </message>
    <message id="stampe.noHeat">
        <source>The heat no longer exists.</source>
        <translation>The heat no longer exists.</translation>
    </message>
    <message id="stampe.warning">
        <source>Print warning: %1</source>
        <translation>Print warning: %1</translation>
    </message>
    <message id="stampe.badId">
        <source>Not a competitor id: %1</source>
        <translation>Not a competitor id: %1</translation>
    </message>
    <message id="stampe.noCompetitor">
        <source>No competitor selected.</source>
        <translation>No competitor selected.</translation>
    </message>
</context>
</TS>
