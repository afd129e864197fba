<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="control.BUT_salva">
        <source>Confirm</source>
        <translation>Conferma</translation>
    </message>
    <message id="control.CHB_wetRace">
        <source>Wet race</source>
        <translation>Gara bagnata</translation>
    </message>
    <message id="control.EDI_numHint">
        <source>Insert the no. and press enter to assign a pass to the driver.
Press the INS key to simulate a manual passage from the photocell.</source>
        <translation>Inserisci il numero e premi invio per assegnare un passaggio al pilota.
Premi il tasto INS per simulare un passaggio manuale dalla fotocellula.</translation>
    </message>
    <message id="control.FormChkColonne">
        <source>Visible columns</source>
        <translation>Colonne visibili</translation>
    </message>
    <message id="control.FormNGara">
        <source>Ins. lap</source>
        <translation>Ins. passaggio</translation>
    </message>
    <message id="control.FormTempoGiri">
        <source>Race duration</source>
        <translation>Durata gara</translation>
    </message>
    <message id="control.IDS47">
        <source>Laps / time correction</source>
        <translation>Correzione giri / tempo</translation>
    </message>
    <message id="control.IDS_2">
        <source>&lt;BR&gt;Total time corr.: &lt;B&gt;%1&lt;/B&gt;</source>
        <translation>&lt;BR&gt;Corr. tempo totale: &lt;B&gt;%1&lt;/B&gt;</translation>
    </message>
    <message id="control.IDS_3">
        <source>&lt;BR&gt;Totale laps corr.: &lt;B&gt;%1&lt;/B&gt;&lt;/P&gt;</source>
        <translation>&lt;BR&gt;Corr. giri totali: &lt;B&gt;%1&lt;/B&gt;&lt;/P&gt;</translation>
    </message>
    <message id="control.IDS_recalcDurata">
        <source>Also confirm the recalculation of the end flag
(the operation may take some time)?</source>
        <translation>Confermi anche il ricalcolo della bandiera di fine
(l'operazione può richiedere del tempo)?</translation>
    </message>
    <message id="control.IDS_recalcMinimo">
        <source>Do you also confirm the recalculation of times with the minimum?</source>
        <translation>Confermi anche il ricalcolo dei tempi con il minimo?</translation>
    </message>
    <message id="control.LAB_num">
        <source>Race no.</source>
        <translation>Num. di gara</translation>
    </message>
    <message id="control.QDL_durata">
        <source>New race duration</source>
        <translation>Nuova durata gara</translation>
    </message>
    <message id="control.QDL_durataLaps">
        <source>Laps:</source>
        <translation>Giri:</translation>
    </message>
    <message id="control.QDL_durataTime">
        <source>Time (hh%1mm):</source>
        <translation>Tempo (hh%1mm):</translation>
    </message>
    <message id="control.QDL_minimo">
        <source>New minimum time</source>
        <translation>Nuovo tempo minimo</translation>
    </message>
    <message id="control.QDL_minimoPrompt">
        <source>Sec.</source>
        <translation>Sec.</translation>
    </message>
    <message id="control.RAD_griglia">
        <source>Grid start</source>
        <translation>Partenza in griglia</translation>
    </message>
    <message id="control.RAD_norm">
        <source>Normal start</source>
        <translation>Partenza normale</translation>
    </message>
    <message id="control.SPE_giri">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="control.SPE_timeH">
        <source>Hours</source>
        <translation>Ore</translation>
    </message>
    <message id="control.SPE_timeM">
        <source>Minutes</source>
        <translation>Minuti</translation>
    </message>
    <message id="control.cancel">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="control.manualNoTime">
        <source>Manual passing of transponder %1 not counted: the decoder has not sent its time yet.</source>
        <translation>Passaggio manuale del transponder %1 non contato: il decoder non ha ancora inviato il suo orario.</translation>
    </message>
    <message id="control.noDecoderTime">
        <source>The decoder has not sent its time yet: try again in a moment.</source>
        <translation>Il decoder non ha ancora inviato il suo orario: riprovare tra un momento.</translation>
    </message>
    <message id="control.manualNoDecoder">
        <source>Manual passing of transponder %1 not counted: there is no start/finish decoder.</source>
        <translation>Passaggio manuale del transponder %1 non contato: manca il decoder di partenza/arrivo.</translation>
    </message>
    <message id="control.manualNoRace">
        <source>Manual passing of transponder %1 not counted: no race is armed or running.</source>
        <translation>Passaggio manuale del transponder %1 non contato: nessuna gara attivata o in corso.</translation>
    </message>
    <message id="control.manualNotStored">
        <source>Manual passing of transponder %1 not stored: see the message log.</source>
        <translation>Passaggio manuale del transponder %1 non registrato: vedi il registro dei messaggi.</translation>
    </message>
    <message id="control.tooLow">
        <source>Too low value!
Continue anyway?</source>
        <translation>Valore troppo basso!
Continuare comunque?</translation>
    </message>
    <message id="control.valueError">
        <source>Value error!</source>
        <translation>Errore nel valore!</translation>
    </message>
    <message id="control.wupHint1">
        <source>DoubleClick: Enable timer</source>
        <translation>Doppio click: attiva il timer</translation>
    </message>
    <message id="control.wupHint2">
        <source>Click: start/stop timer</source>
        <translation>Click: avvia/ferma il timer</translation>
    </message>
    <message id="control.wupHint3">
        <source>RightClick: load value</source>
        <translation>Click destro: imposta il valore</translation>
    </message>
    <message id="control.wupPrompt">
        <source>Value (1-900):</source>
        <translation>Valore (1-900):</translation>
    </message>
    <message id="control.wupTitle">
        <source>Starting time (sec)?</source>
        <translation>Tempo di partenza (sec)?</translation>
    </message>
</context>
</TS>
