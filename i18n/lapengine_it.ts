<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="lapengine.passingNotStored">
        <source>Database error in %1: %2. The passing of transponder %3 (decoder %4, input %5, decoder time %6 us) was not stored and is kept for a replay.</source>
        <translation>Errore del database in %1: %2. Il passaggio del transponder %3 (decoder %4, ingresso %5, tempo decoder %6 us) non è stato salvato ed è tenuto per un reinvio.</translation>
    </message>
    <message id="lapengine.dbError">
        <source>Database error in %1: %2</source>
        <translation>Errore del database in %1: %2</translation>
    </message>
    <message id="lapengine.scriptIncomplete">
        <source>the script did not complete</source>
        <translation>lo script non è stato completato</translation>
    </message>
    <message id="lapengine.unexpected">
        <source>unexpected error</source>
        <translation>errore imprevisto</translation>
    </message>
</context>
</TS>
