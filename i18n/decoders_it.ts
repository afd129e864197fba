<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="decoders.noX2Sdk">
        <source>There is no X2 decoder library on this system.</source>
        <translation>Su questo sistema non c'è la libreria dei decoder X2.</translation>
    </message>
</context>
</TS>
