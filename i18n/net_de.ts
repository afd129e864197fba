<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="net.ACT_setup">
        <source>&amp;Setup</source>
        <translation>&amp;Konfiguration</translation>
    </message>
    <message id="net.action_size">
        <source>Resizeable</source>
        <translation>In der Größe veränderbar</translation>
    </message>
    <message id="net.ACT_esci">
        <source>&amp;Exit</source>
        <translation>&amp;Ausgang</translation>
    </message>
    <message id="net.IDS02">
        <source>Quillet address is not valid, the program will be closed</source>
        <translation>Quillet-Adresse ist ungültig, das Programm wird geschlossen</translation>
    </message>
    <message id="net.IDS04">
        <source>Last Lap</source>
        <translation>Letzte Runde</translation>
    </message>
    <message id="net.IDS05">
        <source>END</source>
        <translation>END</translation>
    </message>
    <message id="net.IDS06">
        <source>%d Lap</source>
        <translation>%d Runde</translation>
    </message>
    <message id="net.IDS03">
        <source>Check the server address in the Setup</source>
        <translation>Überprüfen Sie die Serveradresse im Setup</translation>
    </message>
</context>
</TS>
