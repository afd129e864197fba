<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="lapengine.passingNotStored">
        <source>Database error in %1: %2. The passing of transponder %3 (decoder %4, input %5, decoder time %6 us) was not stored and is kept for a replay.</source>
        <translation>Database error in %1: %2. The passing of transponder %3 (decoder %4, input %5, decoder time %6 us) was not stored and is kept for a replay.</translation>
    </message>
    <message id="lapengine.dbError">
        <source>Database error in %1: %2</source>
        <translation>Database error in %1: %2</translation>
    </message>
    <message id="lapengine.scriptIncomplete">
        <source>the script did not complete</source>
        <translation>the script did not complete</translation>
    </message>
    <message id="lapengine.unexpected">
        <source>unexpected error</source>
        <translation>unexpected error</translation>
    </message>
</context>
</TS>
