<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="decoders.noX2Sdk">
        <source>There is no X2 decoder library on this system.</source>
        <translation>There is no X2 decoder library on this system.</translation>
    </message>
</context>
</TS>
