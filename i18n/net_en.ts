<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="net.ACT_setup">
        <source>&amp;Setup</source>
        <translation>&amp;Setup</translation>
    </message>
    <message id="net.action_size">
        <source>Resizeable</source>
        <translation>Resizeable</translation>
    </message>
    <message id="net.ACT_esci">
        <source>&amp;Exit</source>
        <translation>&amp;Exit</translation>
    </message>
    <message id="net.IDS02">
        <source>Quillet address is not valid, the program will be closed</source>
        <translation>Quillet address is not valid, the program will be closed</translation>
    </message>
    <message id="net.IDS04">
        <source>Last Lap</source>
        <translation>Last Lap</translation>
    </message>
    <message id="net.IDS05">
        <source>END</source>
        <translation>END</translation>
    </message>
    <message id="net.IDS06">
        <source>%d Lap</source>
        <translation>%d Lap</translation>
    </message>
    <message id="net.IDS03">
        <source>Check the server address in the Setup</source>
        <translation>Check the server address in the Setup</translation>
    </message>
</context>
</TS>
