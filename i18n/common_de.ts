<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="common.ok">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="common.cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="common.yes">
        <source>YES</source>
        <translation>JA</translation>
    </message>
    <message id="common.no">
        <source>no</source>
        <translation>nein</translation>
    </message>
</context>
</TS>
