<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="netsetup.caption">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="netsetup.LMDTabSheet1">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="netsetup.LMDTabSheet2">
        <source>Connections</source>
        <translation>Connections</translation>
    </message>
    <message id="netsetup.LMDTabSheet3">
        <source>Configure styles</source>
        <translation>Configure styles</translation>
    </message>
    <message id="netsetup.LMDTabSheet4">
        <source>Configure pits</source>
        <translation>Configure pits</translation>
    </message>
    <message id="netsetup.LAB_programma">
        <source>Visualization</source>
        <translation>Visualization</translation>
    </message>
    <message id="netsetup.LAB_varie">
        <source>Various</source>
        <translation>Various</translation>
    </message>
    <message id="netsetup.LAB_rete">
        <source>Network</source>
        <translation>Network</translation>
    </message>
    <message id="netsetup.LED_connTime">
        <source>Connection status</source>
        <translation>Connection status</translation>
    </message>
    <message id="netsetup.ACT_save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="netsetup.ACT_save.hint">
        <source>Save setup setting</source>
        <translation>Save setup setting</translation>
    </message>
    <message id="netsetup.ACT_exit">
        <source>Abort</source>
        <translation>Abort</translation>
    </message>
    <message id="netsetup.ACT_exit.hint">
        <source>Abort setup setting</source>
        <translation>Abort setup setting</translation>
    </message>
    <message id="netsetup.gridGaraRig">
        <source>Custom Race grid: rows</source>
        <translation>Custom Race grid: rows</translation>
    </message>
    <message id="netsetup.gridGaraCol">
        <source>Custom Race grid: columns</source>
        <translation>Custom Race grid: columns</translation>
    </message>
    <message id="netsetup.gridGaraTit">
        <source>Custom Race grid: title</source>
        <translation>Custom Race grid: title</translation>
    </message>
    <message id="netsetup.gridGaraImgSize">
        <source>Image size for standard grid</source>
        <translation>Image size for standard grid</translation>
    </message>
    <message id="netsetup.tipoGrafica">
        <source>Graphic type</source>
        <translation>Graphic type</translation>
    </message>
    <message id="netsetup.stile">
        <source>Graphic style</source>
        <translation>Graphic style</translation>
    </message>
    <message id="netsetup.stilePit">
        <source>Pit style</source>
        <translation>Pit style</translation>
    </message>
    <message id="netsetup.scrollTime">
        <source>Scroll time</source>
        <translation>Scroll time</translation>
    </message>
    <message id="netsetup.garaPilota1">
        <source>Fist driver showing race</source>
        <translation>Fist driver showing race</translation>
    </message>
    <message id="netsetup.garaPiloti">
        <source>Max driver in race page</source>
        <translation>Max driver in race page</translation>
    </message>
    <message id="netsetup.pistaRT">
        <source>Track for realtime positions</source>
        <translation>Track for realtime positions</translation>
    </message>
    <message id="netsetup.msgScorri">
        <source>Scrolling message</source>
        <translation>Scrolling message</translation>
    </message>
    <message id="netsetup.msgShow">
        <source>Immediate message</source>
        <translation>Immediate message</translation>
    </message>
    <message id="netsetup.txtWup">
        <source>Text for warmup</source>
        <translation>Text for warmup</translation>
    </message>
    <message id="netsetup.language">
        <source>Program language</source>
        <translation>Program language</translation>
    </message>
    <message id="netsetup.nomimaiuscoli">
        <source>Name UPPERCASE</source>
        <translation>Name UPPERCASE</translation>
    </message>
    <message id="netsetup.onlynick">
        <source>Use only Nickname</source>
        <translation>Use only Nickname</translation>
    </message>
    <message id="netsetup.pitGridOpt">
        <source>Pitstop grid</source>
        <translation>Pitstop grid</translation>
    </message>
    <message id="netsetup.nomeeteam">
        <source>Team + name if team race</source>
        <translation>Team + name if team race</translation>
    </message>
    <message id="netsetup.addrServer">
        <source>Address DB server (Manager)</source>
        <translation>Address DB server (Manager)</translation>
    </message>
    <message id="netsetup.addrTime">
        <source>Address PC Manager</source>
        <translation>Address PC Manager</translation>
    </message>
    <message id="netsetup.IDS01">
        <source>Undo changes?</source>
        <translation>Undo changes?</translation>
    </message>
    <message id="netsetup.IDS02">
        <source>Restart the application to activate the changes!</source>
        <translation>Restart the application to activate the changes!</translation>
    </message>
    <message id="netsetup.IDS03">
        <source>no</source>
        <translation>no</translation>
    </message>
    <message id="netsetup.IDS04">
        <source>YES</source>
        <translation>YES</translation>
    </message>
    <message id="netsetup.IDS05">
        <source>Disabled</source>
        <translation>Disabled</translation>
    </message>
    <message id="netsetup.IDS06">
        <source>Only with pit busy</source>
        <translation>Only with pit busy</translation>
    </message>
    <message id="netsetup.IDS07">
        <source>Always show</source>
        <translation>Always show</translation>
    </message>
    <message id="netsetup.IDS08">
        <source>Large graphics</source>
        <translation>Large graphics</translation>
    </message>
    <message id="netsetup.IDS09">
        <source>Lines graphics</source>
        <translation>Lines graphics</translation>
    </message>
    <message id="netsetup.IDS11">
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message id="netsetup.IDS_notSaved">
        <source>The settings were not saved:</source>
        <translation>The settings were not saved:</translation>
    </message>
</context>
</TS>
