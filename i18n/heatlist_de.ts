<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="main.IDS05">
        <source>There are %1 new batteries to import!
Continue?</source>
        <translation>Es gibt %1 neue Läufe zu importieren!
Fortfahren?</translation>
    </message>
    <message id="main.IDS06">
        <source>No batteries found for import!</source>
        <translation>Keine Läufe zum Importieren gefunden!</translation>
    </message>
    <message id="main.heatImportFailed">
        <source>%1 of %2 rows were not imported:</source>
        <translation>%1 von %2 Zeilen wurden nicht importiert:</translation>
    </message>
    <message id="main.heatImportRow">
        <source>row %1 (%2): %3</source>
        <translation>Zeile %1 (%2): %3</translation>
    </message>
    <message id="main.heatListExcelFiles">
        <source>Excel files</source>
        <translation>Excel-Dateien</translation>
    </message>
    <message id="main.heatListOpenTitle">
        <source>Import batteries</source>
        <translation>Läufe importieren</translation>
    </message>
    <message id="main.heatListOverwrite">
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existiert bereits.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message id="main.heatListSaveTitle">
        <source>Heat list save path</source>
        <translation>Speicherort der Laufliste</translation>
    </message>
</context>
</TS>
