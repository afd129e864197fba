<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="report.preview">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="report.print">
        <source>Print</source>
        <translation>Print</translation>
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
        <translation>Page width</translation>
    </message>
    <message id="report.find">
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message id="report.notFound">
        <source>Text not found.</source>
        <translation>Text not found.</translation>
    </message>
    <message id="report.printFailed">
        <source>Printing failed</source>
        <translation>Printing failed</translation>
    </message>
    <message id="report.exportFailed">
        <source>Export failed</source>
        <translation>Export failed</translation>
    </message>
    <message id="report.check">
        <source>Check</source>
        <translation>Check</translation>
    </message>
    <message id="report.save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="report.template">
        <source>Template</source>
        <translation>Template</translation>
    </message>
    <message id="report.noErrors">
        <source>No errors.</source>
        <translation>No errors.</translation>
    </message>
    <message id="report.noPreviewData">
        <source>No data to preview this template with.</source>
        <translation>No data to preview this template with.</translation>
    </message>
    <message id="report.saveFailed">
        <source>The template could not be saved:</source>
        <translation>The template could not be saved:</translation>
    </message>
    <message id="report.saveChanges">
        <source>Save the changes to the template?</source>
        <translation>Save the changes to the template?</translation>
    </message>
</context>
</TS>
