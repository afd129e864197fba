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
    <message id="net.LST_titoli.1">
        <source>N.</source>
        <translation>N.</translation>
    </message>
    <message id="net.LST_titoli.2">
        <source>Pos.</source>
        <translation>Pos.</translation>
    </message>
    <message id="net.LST_titoli.3">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="net.LST_titoli.4">
        <source>Nick</source>
        <translation>Nick</translation>
    </message>
    <message id="net.LST_titoli.5">
        <source>Last</source>
        <translation>Last</translation>
    </message>
    <message id="net.LST_titoli.6">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="net.LST_titoli.7">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="net.LST_titoli.8">
        <source>Best</source>
        <translation>Best</translation>
    </message>
    <message id="net.LST_titoli.9">
        <source>Best n.</source>
        <translation>Best n.</translation>
    </message>
    <message id="net.LST_titoli.10">
        <source>Dist. 1 °</source>
        <translation>Dist. 1 °</translation>
    </message>
    <message id="net.LST_titoli.11">
        <source>Dist. r.</source>
        <translation>Dist. r.</translation>
    </message>
    <message id="net.LST_titoli.12">
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message id="net.LST_titoli.13">
        <source>Intermediates</source>
        <translation>Intermediates</translation>
    </message>
    <message id="net.LST_titoli.14">
        <source>Intermediates</source>
        <translation>Intermediates</translation>
    </message>
    <message id="net.LST_titoli.15">
        <source>Box time</source>
        <translation>Box time</translation>
    </message>
    <message id="net.LST_titoli.16">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="net.LST_titoli.17">
        <source>Pilot Perm.</source>
        <translation>Pilot Perm.</translation>
    </message>
    <message id="net.LST_titoli.18">
        <source>Pilot</source>
        <translation>Pilot</translation>
    </message>
    <message id="net.LST_titoli.19">
        <source>Nick</source>
        <translation>Nick</translation>
    </message>
    <message id="net.LST_titoli.20">
        <source>Entry Box</source>
        <translation>Entry Box</translation>
    </message>
    <message id="net.LST_titoli.21">
        <source>Exit Box</source>
        <translation>Exit Box</translation>
    </message>
    <message id="net.LST_titoli.22">
        <source>In / Out Box</source>
        <translation>In / Out Box</translation>
    </message>
    <message id="net.LST_titoli.23">
        <source>Traffic Light Box</source>
        <translation>Traffic Light Box</translation>
    </message>
    <message id="net.LST_titoli.24">
        <source>Perm. Pilot T.</source>
        <translation>Perm. Pilot T.</translation>
    </message>
</context>
</TS>
