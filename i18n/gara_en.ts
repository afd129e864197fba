<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="gara.ACT_addLap">
        <source>Insert lap</source>
        <translation>Insert lap</translation>
    </message>
    <message id="gara.ACT_addPosto">
        <source>Insert passing</source>
        <translation>Insert passing</translation>
    </message>
    <message id="gara.ACT_aggiorna">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="gara.ACT_assDisPosto">
        <source>Associate / Disassociate passing</source>
        <translation>Associate / Disassociate passing</translation>
    </message>
    <message id="gara.ACT_assegna">
        <source>Assign driver</source>
        <translation>Assign driver</translation>
    </message>
    <message id="gara.ACT_corrT">
        <source>Time correction</source>
        <translation>Time correction</translation>
    </message>
    <message id="gara.ACT_delGiro">
        <source>Delete lap</source>
        <translation>Delete lap</translation>
    </message>
    <message id="gara.ACT_delPasso">
        <source>Delete passing</source>
        <translation>Delete passing</translation>
    </message>
    <message id="gara.ACT_giriTempo">
        <source>Total laps / time correction</source>
        <translation>Total laps / time correction</translation>
    </message>
    <message id="gara.ACT_invalid">
        <source>Invalidate / Restore</source>
        <translation>Invalidate / Restore</translation>
    </message>
    <message id="gara.ACT_invalidPosto">
        <source>Invalidate / Restore passing</source>
        <translation>Invalidate / Restore passing</translation>
    </message>
    <message id="gara.IDS03">
        <source>Driver selection</source>
        <translation>Driver selection</translation>
    </message>
    <message id="gara.IDS04">
        <source>Driver already in the race</source>
        <translation>Driver already in the race</translation>
    </message>
    <message id="gara.IDS05">
        <source>Lap time correction</source>
        <translation>Lap time correction</translation>
    </message>
    <message id="gara.IDS06">
        <source>Value too low!</source>
        <translation>Value too low!</translation>
    </message>
    <message id="gara.IDS07">
        <source>Do you confirm the status change?</source>
        <translation>Do you confirm the status change?</translation>
    </message>
    <message id="gara.IDS08">
        <source>Insert new lap</source>
        <translation>Insert new lap</translation>
    </message>
    <message id="gara.IDS09">
        <source>Total laps / time correction</source>
        <translation>Total laps / time correction</translation>
    </message>
    <message id="gara.IDS10">
        <source>It is not possible to delete a normal passage</source>
        <translation>It is not possible to delete a normal passage</translation>
    </message>
    <message id="gara.IDS11">
        <source>Do you confirm the cancellation of the passage?</source>
        <translation>Do you confirm the cancellation of the passage?</translation>
    </message>
    <message id="gara.IDS11A">
        <source>Do you confirm the deletion of the selected passages?</source>
        <translation>Do you confirm the deletion of the selected passages?</translation>
    </message>
    <message id="gara.IDS12">
        <source>Driver already assigned!
Do you want to continue to replace it?</source>
        <translation>Driver already assigned!
Do you want to continue to replace it?</translation>
    </message>
    <message id="gara.IDS13">
        <source>Do you confirm the status change of the selected progressive?</source>
        <translation>Do you confirm the status change of the selected progressive?</translation>
    </message>
    <message id="gara.IDS13A">
        <source>Do you confirm the status change of the selected progressives?</source>
        <translation>Do you confirm the status change of the selected progressives?</translation>
    </message>
    <message id="gara.IDS14">
        <source>Lap assignment</source>
        <translation>Lap assignment</translation>
    </message>
    <message id="gara.IDS15">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Confirm the disassociation of the manual lap from the driver:</translation>
    </message>
    <message id="gara.IDS16">
        <source>Values not all filled in!</source>
        <translation>Values not all filled in!</translation>
    </message>
    <message id="gara.IDS17">
        <source>Insert new passing</source>
        <translation>Insert new passing</translation>
    </message>
    <message id="gara.IDS18">
        <source>Rows: %1</source>
        <translation>Rows: %1</translation>
    </message>
    <message id="gara.PAG_passaggi">
        <source>Passing</source>
        <translation>Passing</translation>
    </message>
    <message id="gara.caption">
        <source>LAPS TIME MANAGEMENT</source>
        <translation>LAPS TIME MANAGEMENT</translation>
    </message>
    <message id="gara.colBatt">
        <source>Heat</source>
        <translation>Heat</translation>
    </message>
    <message id="gara.colCateg">
        <source>Categ.</source>
        <translation>Categ.</translation>
    </message>
    <message id="gara.colClasse">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="gara.colGap">
        <source>Gap 1° / r.</source>
        <translation>Gap 1° / r.</translation>
    </message>
    <message id="gara.colGiri">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="gara.colN">
        <source>n.</source>
        <translation>n.</translation>
    </message>
    <message id="gara.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="gara.colNota">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="gara.colNum">
        <source>Num</source>
        <translation>Num</translation>
    </message>
    <message id="gara.colOra">
        <source>Rx time</source>
        <translation>Rx time</translation>
    </message>
    <message id="gara.colPassaggio">
        <source>Passing</source>
        <translation>Passing</translation>
    </message>
    <message id="gara.colPosiz">
        <source>Pos.</source>
        <translation>Pos.</translation>
    </message>
    <message id="gara.colSettore">
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message id="gara.colTempo">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="gara.colTipo">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="gara.colTransp">
        <source>Transp.</source>
        <translation>Transp.</translation>
    </message>
    <message id="gara.error">
        <source>Race view:</source>
        <translation>Race view:</translation>
    </message>
</context>
</TS>
