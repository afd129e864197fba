<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="main.IDS05">
        <source>There are %1 new batteries to import!
Continue?</source>
        <translation>There are %1 new batteries to import!
Continue?</translation>
    </message>
    <message id="main.IDS06">
        <source>No batteries found for import!</source>
        <translation>No batteries found for import!</translation>
    </message>
    <message id="main.heatImportFailed">
        <source>%1 of %2 rows were not imported:</source>
        <translation>%1 of %2 rows were not imported:</translation>
    </message>
    <message id="main.heatImportRow">
        <source>row %1 (%2): %3</source>
        <translation>row %1 (%2): %3</translation>
    </message>
    <message id="main.heatListExcelFiles">
        <source>Excel files</source>
        <translation>Excel files</translation>
    </message>
    <message id="main.heatListOpenTitle">
        <source>Import batteries</source>
        <translation>Import batteries</translation>
    </message>
    <message id="main.heatListOverwrite">
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message id="main.heatListSaveTitle">
        <source>Heat list save path</source>
        <translation>Heat list save path</translation>
    </message>
</context>
</TS>
