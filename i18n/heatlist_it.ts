<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="main.IDS05">
        <source>There are %1 new batteries to import!
Continue?</source>
        <translation>Ci sono %1 nuove batterie da importare!
Continuare?</translation>
    </message>
    <message id="main.IDS06">
        <source>No batteries found for import!</source>
        <translation>Non sono state trovate batterie da importare!</translation>
    </message>
    <message id="main.heatImportFailed">
        <source>%1 of %2 rows were not imported:</source>
        <translation>%1 di %2 righe non sono state importate:</translation>
    </message>
    <message id="main.heatImportRow">
        <source>row %1 (%2): %3</source>
        <translation>riga %1 (%2): %3</translation>
    </message>
    <message id="main.heatListExcelFiles">
        <source>Excel files</source>
        <translation>File Excel</translation>
    </message>
    <message id="main.heatListOpenTitle">
        <source>Import batteries</source>
        <translation>Importa batterie</translation>
    </message>
    <message id="main.heatListOverwrite">
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 esiste già.
Vuoi sostituirlo?</translation>
    </message>
    <message id="main.heatListSaveTitle">
        <source>Heat list save path</source>
        <translation>Percorso salvataggio lista batterie</translation>
    </message>
</context>
</TS>
