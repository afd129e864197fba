<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="control.BUT_salva">
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message id="control.CHB_wetRace">
        <source>Wet race</source>
        <translation>Regenrennen</translation>
    </message>
    <message id="control.EDI_numHint">
        <source>Insert the no. and press enter to assign a pass to the driver.
Press the INS key to simulate a manual passage from the photocell.</source>
        <translation>Nummer eingeben und Enter drücken, um dem Fahrer einen Durchgang zuzuweisen.
Die EINFG-Taste simuliert einen manuellen Durchgang der Lichtschranke.</translation>
    </message>
    <message id="control.FormChkColonne">
        <source>Visible columns</source>
        <translation>Sichtbare Spalten</translation>
    </message>
    <message id="control.FormNGara">
        <source>Ins. lap</source>
        <translation>Durchgang einf.</translation>
    </message>
    <message id="control.FormTempoGiri">
        <source>Race duration</source>
        <translation>Renndauer</translation>
    </message>
    <message id="control.IDS47">
        <source>Laps / time correction</source>
        <translation>Korrektur Runden / Zeit</translation>
    </message>
    <message id="control.IDS_2">
        <source>&lt;BR&gt;Total time corr.: &lt;B&gt;%1&lt;/B&gt;</source>
        <translation>&lt;BR&gt;Korr. Gesamtzeit: &lt;B&gt;%1&lt;/B&gt;</translation>
    </message>
    <message id="control.IDS_3">
        <source>&lt;BR&gt;Totale laps corr.: &lt;B&gt;%1&lt;/B&gt;&lt;/P&gt;</source>
        <translation>&lt;BR&gt;Korr. Gesamtrunden: &lt;B&gt;%1&lt;/B&gt;&lt;/P&gt;</translation>
    </message>
    <message id="control.IDS_recalcDurata">
        <source>Also confirm the recalculation of the end flag
(the operation may take some time)?</source>
        <translation>Auch die Zielflagge neu berechnen
(der Vorgang kann einige Zeit dauern)?</translation>
    </message>
    <message id="control.IDS_recalcMinimo">
        <source>Do you also confirm the recalculation of times with the minimum?</source>
        <translation>Sollen die Zeiten auch mit der Mindestzeit neu berechnet werden?</translation>
    </message>
    <message id="control.LAB_num">
        <source>Race no.</source>
        <translation>Startnummer</translation>
    </message>
    <message id="control.QDL_durata">
        <source>New race duration</source>
        <translation>Neue Renndauer</translation>
    </message>
    <message id="control.QDL_durataLaps">
        <source>Laps:</source>
        <translation>Runden:</translation>
    </message>
    <message id="control.QDL_durataTime">
        <source>Time (hh%1mm):</source>
        <translation>Zeit (hh%1mm):</translation>
    </message>
    <message id="control.QDL_minimo">
        <source>New minimum time</source>
        <translation>Neue Mindestzeit</translation>
    </message>
    <message id="control.QDL_minimoPrompt">
        <source>Sec.</source>
        <translation>Sek.</translation>
    </message>
    <message id="control.RAD_griglia">
        <source>Grid start</source>
        <translation>Startaufstellung</translation>
    </message>
    <message id="control.RAD_norm">
        <source>Normal start</source>
        <translation>Normaler Start</translation>
    </message>
    <message id="control.SPE_giri">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="control.SPE_timeH">
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message id="control.SPE_timeM">
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message id="control.cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="control.manualNoTime">
        <source>Manual passing of transponder %1 not counted: the decoder has not sent its time yet.</source>
        <translation>Manueller Durchgang von Transponder %1 nicht gezählt: der Decoder hat seine Zeit noch nicht gesendet.</translation>
    </message>
    <message id="control.noDecoderTime">
        <source>The decoder has not sent its time yet: try again in a moment.</source>
        <translation>Der Decoder hat seine Zeit noch nicht gesendet: bitte gleich noch einmal versuchen.</translation>
    </message>
    <message id="control.manualNoDecoder">
        <source>Manual passing of transponder %1 not counted: there is no start/finish decoder.</source>
        <translation>Manueller Durchgang von Transponder %1 nicht gezählt: es gibt keinen Start-/Ziel-Decoder.</translation>
    </message>
    <message id="control.manualNoRace">
        <source>Manual passing of transponder %1 not counted: no race is armed or running.</source>
        <translation>Manueller Durchgang von Transponder %1 nicht gezählt: kein Rennen ist scharfgeschaltet oder läuft.</translation>
    </message>
    <message id="control.manualNotStored">
        <source>Manual passing of transponder %1 not stored: see the message log.</source>
        <translation>Manueller Durchgang von Transponder %1 nicht gespeichert: siehe Meldungsprotokoll.</translation>
    </message>
    <message id="control.tooLow">
        <source>Too low value!
Continue anyway?</source>
        <translation>Wert zu niedrig!
Trotzdem fortfahren?</translation>
    </message>
    <message id="control.valueError">
        <source>Value error!</source>
        <translation>Ungültiger Wert!</translation>
    </message>
    <message id="control.wupHint1">
        <source>DoubleClick: Enable timer</source>
        <translation>Doppelklick: Timer aktivieren</translation>
    </message>
    <message id="control.wupHint2">
        <source>Click: start/stop timer</source>
        <translation>Klick: Timer starten/anhalten</translation>
    </message>
    <message id="control.wupHint3">
        <source>RightClick: load value</source>
        <translation>Rechtsklick: Wert eingeben</translation>
    </message>
    <message id="control.wupPrompt">
        <source>Value (1-900):</source>
        <translation>Wert (1-900):</translation>
    </message>
    <message id="control.wupTitle">
        <source>Starting time (sec)?</source>
        <translation>Startzeit (Sek.)?</translation>
    </message>
</context>
</TS>
