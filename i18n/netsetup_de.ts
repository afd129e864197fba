<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="netsetup.caption">
        <source>Setup</source>
        <translation>Konfiguration</translation>
    </message>
    <message id="netsetup.LMDTabSheet1">
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message id="netsetup.LMDTabSheet2">
        <source>Connections</source>
        <translation>Verbindungen</translation>
    </message>
    <message id="netsetup.LMDTabSheet3">
        <source>Configure styles</source>
        <translation>Stile konfigurieren</translation>
    </message>
    <message id="netsetup.LMDTabSheet4">
        <source>Configure pits</source>
        <translation>Gruben konfigurieren</translation>
    </message>
    <message id="netsetup.LAB_programma">
        <source>Visualization</source>
        <translation>Visualisierung</translation>
    </message>
    <message id="netsetup.LAB_varie">
        <source>Various</source>
        <translation>Verschiedene</translation>
    </message>
    <message id="netsetup.LAB_rete">
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message id="netsetup.LED_connTime">
        <source>Connection status</source>
        <translation>Verbindungsstatus</translation>
    </message>
    <message id="netsetup.ACT_save">
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message id="netsetup.ACT_save.hint">
        <source>Save setup setting</source>
        <translation>Setup-Einstellung speichern</translation>
    </message>
    <message id="netsetup.ACT_exit">
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="netsetup.ACT_exit.hint">
        <source>Abort setup setting</source>
        <translation>Setup-Einstellung verwerfen</translation>
    </message>
    <message id="netsetup.gridGaraRig">
        <source>Custom Race grid: rows</source>
        <translation>Benutzerdefiniertes Rennraster: Zeilen</translation>
    </message>
    <message id="netsetup.gridGaraCol">
        <source>Custom Race grid: columns</source>
        <translation>Benutzerdefiniertes Rennraster: Spalten</translation>
    </message>
    <message id="netsetup.gridGaraTit">
        <source>Custom Race grid: title</source>
        <translation>Benutzerdefiniertes Rennraster: Titel</translation>
    </message>
    <message id="netsetup.gridGaraImgSize">
        <source>Image size for standard grid</source>
        <translation>Bildgröße für Standardraster</translation>
    </message>
    <message id="netsetup.tipoGrafica">
        <source>Graphic type</source>
        <translation>Grafiktyp</translation>
    </message>
    <message id="netsetup.stile">
        <source>Graphic style</source>
        <translation>Grafikstil</translation>
    </message>
    <message id="netsetup.stilePit">
        <source>Pit style</source>
        <translation>Boxenstil</translation>
    </message>
    <message id="netsetup.scrollTime">
        <source>Scroll time</source>
        <translation>Seitenwechselzeit</translation>
    </message>
    <message id="netsetup.garaPilota1">
        <source>Fist driver showing race</source>
        <translation>Erster angezeigter Fahrer</translation>
    </message>
    <message id="netsetup.garaPiloti">
        <source>Max driver in race page</source>
        <translation>Max. Fahrer pro Rennseite</translation>
    </message>
    <message id="netsetup.pistaRT">
        <source>Track for realtime positions</source>
        <translation>Strecke für Echtzeitpositionen</translation>
    </message>
    <message id="netsetup.msgScorri">
        <source>Scrolling message</source>
        <translation>Laufschrift</translation>
    </message>
    <message id="netsetup.msgShow">
        <source>Immediate message</source>
        <translation>Sofortnachricht</translation>
    </message>
    <message id="netsetup.txtWup">
        <source>Text for warmup</source>
        <translation>Text für Warmup</translation>
    </message>
    <message id="netsetup.language">
        <source>Program language</source>
        <translation>Programmsprache</translation>
    </message>
    <message id="netsetup.nomimaiuscoli">
        <source>Name UPPERCASE</source>
        <translation>Namen GROSSBUCHSTABEN</translation>
    </message>
    <message id="netsetup.onlynick">
        <source>Use only Nickname</source>
        <translation>Nur Spitzname verwenden</translation>
    </message>
    <message id="netsetup.pitGridOpt">
        <source>Pitstop grid</source>
        <translation>Boxenstopp-Raster</translation>
    </message>
    <message id="netsetup.nomeeteam">
        <source>Team + name if team race</source>
        <translation>Team + Name bei Teamrennen</translation>
    </message>
    <message id="netsetup.addrServer">
        <source>Address DB server (Manager)</source>
        <translation>Adresse DB-Server (Manager)</translation>
    </message>
    <message id="netsetup.addrTime">
        <source>Address PC Manager</source>
        <translation>Adresse PC Manager</translation>
    </message>
    <message id="netsetup.IDS01">
        <source>Undo changes?</source>
        <translation>Änderungen rückgängig machen?</translation>
    </message>
    <message id="netsetup.IDS02">
        <source>Restart the application to activate the changes!</source>
        <translation>Starten Sie die Anwendung neu, um die Änderungen zu aktivieren!</translation>
    </message>
    <message id="netsetup.IDS03">
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message id="netsetup.IDS04">
        <source>YES</source>
        <translation>YA</translation>
    </message>
    <message id="netsetup.IDS05">
        <source>Disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message id="netsetup.IDS06">
        <source>Only with pit busy</source>
        <translation>Nur bei Grube besetzt</translation>
    </message>
    <message id="netsetup.IDS07">
        <source>Always show</source>
        <translation>Immer anzeigen</translation>
    </message>
    <message id="netsetup.IDS08">
        <source>Large graphics</source>
        <translation>Große Grafiken</translation>
    </message>
    <message id="netsetup.IDS09">
        <source>Lines graphics</source>
        <translation>Liniengrafik</translation>
    </message>
    <message id="netsetup.IDS11">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="netsetup.IDS_notSaved">
        <source>The settings were not saved:</source>
        <translation>Die Einstellungen wurden nicht gespeichert:</translation>
    </message>
</context>
</TS>
