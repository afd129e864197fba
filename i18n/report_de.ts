<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="report.preview">
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message id="report.print">
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message id="report.exportPdf">
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message id="report.exportHtml">
        <source>HTML</source>
        <translation>HTML</translation>
    </message>
    <message id="report.exportCsv">
        <source>CSV</source>
        <translation>CSV</translation>
    </message>
    <message id="report.exportPng">
        <source>PNG</source>
        <translation>PNG</translation>
    </message>
    <message id="report.fitWidth">
        <source>Page width</source>
        <translation>Seitenbreite</translation>
    </message>
    <message id="report.find">
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message id="report.notFound">
        <source>Text not found.</source>
        <translation>Text nicht gefunden.</translation>
    </message>
    <message id="report.printFailed">
        <source>Printing failed</source>
        <translation>Drucken fehlgeschlagen</translation>
    </message>
    <message id="report.exportFailed">
        <source>Export failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message id="report.check">
        <source>Check</source>
        <translation>Prüfen</translation>
    </message>
    <message id="report.save">
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message id="report.template">
        <source>Template</source>
        <translation>Vorlage</translation>
    </message>
    <message id="report.noErrors">
        <source>No errors.</source>
        <translation>Keine Fehler.</translation>
    </message>
    <message id="report.noPreviewData">
        <source>No data to preview this template with.</source>
        <translation>Keine Daten für die Vorschau dieser Vorlage.</translation>
    </message>
    <message id="report.saveFailed">
        <source>The template could not be saved:</source>
        <translation>Die Vorlage konnte nicht gespeichert werden:</translation>
    </message>
    <message id="report.saveChanges">
        <source>Save the changes to the template?</source>
        <translation>Änderungen an der Vorlage speichern?</translation>
    </message>
</context>
</TS>
