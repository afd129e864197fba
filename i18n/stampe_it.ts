<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="stampe.IDS06">
        <source>No heat selected!</source>
        <translation>Nessuna batteria selezionata!</translation>
    </message>
    <message id="stampe.IDS07">
        <source>Print template not found!</source>
        <translation>Modello di stampa non trovato!</translation>
    </message>
    <message id="stampe.IDS08">
        <source>Error Printing %1:</source>
        <translation>Errore nella stampa %1:</translation>
    </message>
    <message id="stampe.IDS09">
        <source>Error opening editor: %1</source>
        <translation>Errore nell'apertura editor %1:</translation>
    </message>
    <message id="stampe.IDS10">
        <source>Print Error: %1</source>
        <translation>Errore stampa %1:</translation>
    </message>
    <message id="stampe.IDS11">
        <source>Error: %1</source>
        <translation>Errore %1:</translation>
    </message>
    <message id="stampe.unknownField">
        <source>Unknown competitor field: %1</source>
        <translation>Campo concorrente sconosciuto: %1</translation>
    </message>
    <message id="stampe.noHeat">
        <source>The heat no longer exists.</source>
        <translation>La batteria non esiste più.</translation>
    </message>
    <message id="stampe.warning">
        <source>Print warning: %1</source>
        <translation>Avviso di stampa: %1</translation>
    </message>
    <message id="stampe.badId">
        <source>Not a competitor id: %1</source>
        <translation>Non è un id di concorrente: %1</translation>
    </message>
    <message id="stampe.noCompetitor">
        <source>No competitor selected.</source>
        <translation>Nessun concorrente selezionato.</translation>
    </message>
</context>
</TS>
