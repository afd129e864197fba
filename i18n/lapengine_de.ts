<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="lapengine.passingNotStored">
        <source>Database error in %1: %2. The passing of transponder %3 (decoder %4, input %5, decoder time %6 us) was not stored and is kept for a replay.</source>
        <translation>Datenbankfehler in %1: %2. Die Durchfahrt von Transponder %3 (Decoder %4, Eingang %5, Decoderzeit %6 us) wurde nicht gespeichert und für eine Wiedergabe aufbewahrt.</translation>
    </message>
    <message id="lapengine.dbError">
        <source>Database error in %1: %2</source>
        <translation>Datenbankfehler in %1: %2</translation>
    </message>
    <message id="lapengine.scriptIncomplete">
        <source>the script did not complete</source>
        <translation>das Skript wurde nicht vollständig ausgeführt</translation>
    </message>
    <message id="lapengine.unexpected">
        <source>unexpected error</source>
        <translation>unerwarteter Fehler</translation>
    </message>
</context>
</TS>
