<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="netsetup.caption">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="netsetup.LMDTabSheet1">
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message id="netsetup.LMDTabSheet2">
        <source>Connections</source>
        <translation>Connessioni</translation>
    </message>
    <message id="netsetup.LMDTabSheet3">
        <source>Configure styles</source>
        <translation>Configura stili</translation>
    </message>
    <message id="netsetup.LMDTabSheet4">
        <source>Configure pits</source>
        <translation>Configura pit</translation>
    </message>
    <message id="netsetup.LAB_programma">
        <source>Visualization</source>
        <translation>Visualizzazione</translation>
    </message>
    <message id="netsetup.LAB_varie">
        <source>Various</source>
        <translation>Varie</translation>
    </message>
    <message id="netsetup.LAB_rete">
        <source>Network</source>
        <translation>Rete</translation>
    </message>
    <message id="netsetup.LED_connTime">
        <source>Connection status</source>
        <translation>Stato connessione</translation>
    </message>
    <message id="netsetup.ACT_save">
        <source>Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message id="netsetup.ACT_save.hint">
        <source>Save setup setting</source>
        <translation>Salva la modifica al Setup</translation>
    </message>
    <message id="netsetup.ACT_exit">
        <source>Abort</source>
        <translation>&amp;Annulla</translation>
    </message>
    <message id="netsetup.ACT_exit.hint">
        <source>Abort setup setting</source>
        <translation>Annulla la modifica al Setup</translation>
    </message>
    <message id="netsetup.gridGaraRig">
        <source>Custom Race grid: rows</source>
        <translation>Custom griglia Gara: righe</translation>
    </message>
    <message id="netsetup.gridGaraCol">
        <source>Custom Race grid: columns</source>
        <translation>Custom griglia Gara: colonne</translation>
    </message>
    <message id="netsetup.gridGaraTit">
        <source>Custom Race grid: title</source>
        <translation>Custom griglia Gara: titolo</translation>
    </message>
    <message id="netsetup.gridGaraImgSize">
        <source>Image size for standard grid</source>
        <translation>Dimensioni immagini griglia standard</translation>
    </message>
    <message id="netsetup.tipoGrafica">
        <source>Graphic type</source>
        <translation>Tipo di grafica</translation>
    </message>
    <message id="netsetup.stile">
        <source>Graphic style</source>
        <translation>Stile grafica</translation>
    </message>
    <message id="netsetup.stilePit">
        <source>Pit style</source>
        <translation>Stile pit</translation>
    </message>
    <message id="netsetup.scrollTime">
        <source>Scroll time</source>
        <translation>Tempo di cambio pagina</translation>
    </message>
    <message id="netsetup.garaPilota1">
        <source>Fist driver showing race</source>
        <translation>Primo pilota visual. gara</translation>
    </message>
    <message id="netsetup.garaPiloti">
        <source>Max driver in race page</source>
        <translation>Max piloti per pagina gara</translation>
    </message>
    <message id="netsetup.pistaRT">
        <source>Track for realtime positions</source>
        <translation>Pista per posizioni realtime</translation>
    </message>
    <message id="netsetup.msgScorri">
        <source>Scrolling message</source>
        <translation>Messaggio a scorrimento</translation>
    </message>
    <message id="netsetup.msgShow">
        <source>Immediate message</source>
        <translation>Messaggio immediato</translation>
    </message>
    <message id="netsetup.txtWup">
        <source>Text for warmup</source>
        <translation>Testo per warmup</translation>
    </message>
    <message id="netsetup.language">
        <source>Program language</source>
        <translation>Lingua programma</translation>
    </message>
    <message id="netsetup.nomimaiuscoli">
        <source>Name UPPERCASE</source>
        <translation>Nomi MAIUSCOLI</translation>
    </message>
    <message id="netsetup.onlynick">
        <source>Use only Nickname</source>
        <translation>Usa solo nickname</translation>
    </message>
    <message id="netsetup.pitGridOpt">
        <source>Pitstop grid</source>
        <translation>Griglia Pitstop</translation>
    </message>
    <message id="netsetup.nomeeteam">
        <source>Team + name if team race</source>
        <translation>Team + nome se gara squadre</translation>
    </message>
    <message id="netsetup.addrServer">
        <source>Address DB server (Manager)</source>
        <translation>Indirizzo DB server (manager)</translation>
    </message>
    <message id="netsetup.addrTime">
        <source>Address PC Manager</source>
        <translation>Indirizzo PC Manager</translation>
    </message>
    <message id="netsetup.IDS01">
        <source>Undo changes?</source>
        <translation>Annullare le modifiche?</translation>
    </message>
    <message id="netsetup.IDS02">
        <source>Restart the application to activate the changes!</source>
        <translation>Riavviare l&apos;applicazione per attivare le modifiche!</translation>
    </message>
    <message id="netsetup.IDS03">
        <source>no</source>
        <translation>no</translation>
    </message>
    <message id="netsetup.IDS04">
        <source>YES</source>
        <translation>SI</translation>
    </message>
    <message id="netsetup.IDS05">
        <source>Disabled</source>
        <translation>Disabilitata</translation>
    </message>
    <message id="netsetup.IDS06">
        <source>Only with pit busy</source>
        <translation>Solo con presenza al box</translation>
    </message>
    <message id="netsetup.IDS07">
        <source>Always show</source>
        <translation>Sempre attiva</translation>
    </message>
    <message id="netsetup.IDS08">
        <source>Large graphics</source>
        <translation>Grafica grande</translation>
    </message>
    <message id="netsetup.IDS09">
        <source>Lines graphics</source>
        <translation>Grafica righe</translation>
    </message>
    <message id="netsetup.IDS11">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="netsetup.IDS_notSaved">
        <source>The settings were not saved:</source>
        <translation>Le impostazioni non sono state salvate:</translation>
    </message>
</context>
</TS>
