<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="report.preview">
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message id="report.print">
        <source>Print</source>
        <translation>Stampa</translation>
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
        <translation>Larghezza pagina</translation>
    </message>
    <message id="report.find">
        <source>Find</source>
        <translation>Cerca</translation>
    </message>
    <message id="report.notFound">
        <source>Text not found.</source>
        <translation>Testo non trovato.</translation>
    </message>
    <message id="report.printFailed">
        <source>Printing failed</source>
        <translation>Stampa non riuscita</translation>
    </message>
    <message id="report.exportFailed">
        <source>Export failed</source>
        <translation>Esportazione non riuscita</translation>
    </message>
    <message id="report.check">
        <source>Check</source>
        <translation>Verifica</translation>
    </message>
    <message id="report.save">
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message id="report.template">
        <source>Template</source>
        <translation>Modello</translation>
    </message>
    <message id="report.noErrors">
        <source>No errors.</source>
        <translation>Nessun errore.</translation>
    </message>
    <message id="report.noPreviewData">
        <source>No data to preview this template with.</source>
        <translation>Nessun dato per l'anteprima di questo modello.</translation>
    </message>
    <message id="report.saveFailed">
        <source>The template could not be saved:</source>
        <translation>Impossibile salvare il modello:</translation>
    </message>
    <message id="report.saveChanges">
        <source>Save the changes to the template?</source>
        <translation>Salvare le modifiche al modello?</translation>
    </message>
</context>
</TS>
