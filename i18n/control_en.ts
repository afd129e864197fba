<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="control.BUT_salva">
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message id="control.CHB_wetRace">
        <source>Wet race</source>
        <translation>Wet race</translation>
    </message>
    <message id="control.EDI_numHint">
        <source>Insert the no. and press enter to assign a pass to the driver.
Press the INS key to simulate a manual passage from the photocell.</source>
        <translation>Insert the no. and press enter to assign a pass to the driver.
Press the INS key to simulate a manual passage from the photocell.</translation>
    </message>
    <message id="control.FormChkColonne">
        <source>Visible columns</source>
        <translation>Visible columns</translation>
    </message>
    <message id="control.FormNGara">
        <source>Ins. lap</source>
        <translation>Ins. lap</translation>
    </message>
    <message id="control.FormTempoGiri">
        <source>Race duration</source>
        <translation>Race duration</translation>
    </message>
    <message id="control.IDS47">
        <source>Laps / time correction</source>
        <translation>Laps / time correction</translation>
    </message>
    <message id="control.IDS_2">
        <source>&lt;BR&gt;Total time corr.: &lt;B&gt;%1&lt;/B&gt;</source>
        <translation>&lt;BR&gt;Total time corr.: &lt;B&gt;%1&lt;/B&gt;</translation>
    </message>
    <message id="control.IDS_3">
        <source>&lt;BR&gt;Totale laps corr.: &lt;B&gt;%1&lt;/B&gt;&lt;/P&gt;</source>
        <translation>&lt;BR&gt;Totale laps corr.: &lt;B&gt;%1&lt;/B&gt;&lt;/P&gt;</translation>
    </message>
    <message id="control.IDS_recalcDurata">
        <source>Also confirm the recalculation of the end flag
(the operation may take some time)?</source>
        <translation>Also confirm the recalculation of the end flag
(the operation may take some time)?</translation>
    </message>
    <message id="control.IDS_recalcMinimo">
        <source>Do you also confirm the recalculation of times with the minimum?</source>
        <translation>Do you also confirm the recalculation of times with the minimum?</translation>
    </message>
    <message id="control.LAB_num">
        <source>Race no.</source>
        <translation>Race no.</translation>
    </message>
    <message id="control.QDL_durata">
        <source>New race duration</source>
        <translation>New race duration</translation>
    </message>
    <message id="control.QDL_durataLaps">
        <source>Laps:</source>
        <translation>Laps:</translation>
    </message>
    <message id="control.QDL_durataTime">
        <source>Time (hh%1mm):</source>
        <translation>Time (hh%1mm):</translation>
    </message>
    <message id="control.QDL_minimo">
        <source>New minimum time</source>
        <translation>New minimum time</translation>
    </message>
    <message id="control.QDL_minimoPrompt">
        <source>Sec.</source>
        <translation>Sec.</translation>
    </message>
    <message id="control.RAD_griglia">
        <source>Grid start</source>
        <translation>Grid start</translation>
    </message>
    <message id="control.RAD_norm">
        <source>Normal start</source>
        <translation>Normal start</translation>
    </message>
    <message id="control.SPE_giri">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="control.SPE_timeH">
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
    <message id="control.SPE_timeM">
        <source>Minutes</source>
        <translation>Minutes</translation>
    </message>
    <message id="control.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="control.manualNoTime">
        <source>Manual passing of transponder %1 not counted: the decoder has not sent its time yet.</source>
        <translation>Manual passing of transponder %1 not counted: the decoder has not sent its time yet.</translation>
    </message>
    <message id="control.noDecoderTime">
        <source>The decoder has not sent its time yet: try again in a moment.</source>
        <translation>The decoder has not sent its time yet: try again in a moment.</translation>
    </message>
    <message id="control.manualNoDecoder">
        <source>Manual passing of transponder %1 not counted: there is no start/finish decoder.</source>
        <translation>Manual passing of transponder %1 not counted: there is no start/finish decoder.</translation>
    </message>
    <message id="control.manualNoRace">
        <source>Manual passing of transponder %1 not counted: no race is armed or running.</source>
        <translation>Manual passing of transponder %1 not counted: no race is armed or running.</translation>
    </message>
    <message id="control.manualNotStored">
        <source>Manual passing of transponder %1 not stored: see the message log.</source>
        <translation>Manual passing of transponder %1 not stored: see the message log.</translation>
    </message>
    <message id="control.tooLow">
        <source>Too low value!
Continue anyway?</source>
        <translation>Too low value!
Continue anyway?</translation>
    </message>
    <message id="control.valueError">
        <source>Value error!</source>
        <translation>Value error!</translation>
    </message>
    <message id="control.wupHint1">
        <source>DoubleClick: Enable timer</source>
        <translation>DoubleClick: Enable timer</translation>
    </message>
    <message id="control.wupHint2">
        <source>Click: start/stop timer</source>
        <translation>Click: start/stop timer</translation>
    </message>
    <message id="control.wupHint3">
        <source>RightClick: load value</source>
        <translation>RightClick: load value</translation>
    </message>
    <message id="control.wupPrompt">
        <source>Value (1-900):</source>
        <translation>Value (1-900):</translation>
    </message>
    <message id="control.wupTitle">
        <source>Starting time (sec)?</source>
        <translation>Starting time (sec)?</translation>
    </message>
</context>
</TS>
