<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="decoders.noX2Sdk">
        <source>There is no X2 decoder library on this system.</source>
        <translation>Auf diesem System gibt es keine Bibliothek für X2-Decoder.</translation>
    </message>
</context>
</TS>
