<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="views.ACT_addDrv">
        <source>Add driver</source>
        <translation>Add driver</translation>
    </message>
    <message id="views.ACT_addFlag">
        <source>Insert flag</source>
        <translation>Insert flag</translation>
    </message>
    <message id="views.ACT_addLap">
        <source>Insert lap</source>
        <translation>Insert lap</translation>
    </message>
    <message id="views.ACT_aggGiriNome">
        <source>Update names</source>
        <translation>Update names</translation>
    </message>
    <message id="views.ACT_assDissFC">
        <source>Associate / Disassociate</source>
        <translation>Associate / Disassociate</translation>
    </message>
    <message id="views.ACT_assegnaSTG">
        <source>Assign driver</source>
        <translation>Assign driver</translation>
    </message>
    <message id="views.ACT_cambioPit">
        <source>Driver change at the pit</source>
        <translation>Driver change at the pit</translation>
    </message>
    <message id="views.ACT_chDrvLap">
        <source>Assign new driver to the lap</source>
        <translation>Assign new driver to the lap</translation>
    </message>
    <message id="views.ACT_chDrvLap.hint">
        <source>Change the driver's association to the individual laps selected without changing the transponder</source>
        <translation>Change the driver's association to the individual laps selected without changing the transponder</translation>
    </message>
    <message id="views.ACT_colonne">
        <source>Visible columns</source>
        <translation>Visible columns</translation>
    </message>
    <message id="views.ACT_corrGiro">
        <source>Lap correction</source>
        <translation>Lap correction</translation>
    </message>
    <message id="views.ACT_corrTotDBG">
        <source>Total laps / time correction</source>
        <translation>Total laps / time correction</translation>
    </message>
    <message id="views.ACT_corrTotali">
        <source>Laps / time correction</source>
        <translation>Laps / time correction</translation>
    </message>
    <message id="views.ACT_delMan">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="views.ACT_delTransp">
        <source>Delete driver</source>
        <translation>Delete driver</translation>
    </message>
    <message id="views.ACT_doppi">
        <source>See alarm</source>
        <translation>See alarm</translation>
    </message>
    <message id="views.ACT_findBest">
        <source>Find best</source>
        <translation>Find best</translation>
    </message>
    <message id="views.ACT_inValid">
        <source>Invalidate / Restore</source>
        <translation>Invalidate / Restore</translation>
    </message>
    <message id="views.ACT_noTempo">
        <source>Invalidate / Revalidate time</source>
        <translation>Invalidate / Revalidate time</translation>
    </message>
    <message id="views.ACT_pitManI">
        <source>Force Entry Pit</source>
        <translation>Force Entry Pit</translation>
    </message>
    <message id="views.ACT_pitManO">
        <source>Force Exit Pit</source>
        <translation>Force Exit Pit</translation>
    </message>
    <message id="views.ACT_sgancia">
        <source>Dissociate transp.</source>
        <translation>Dissociate transp.</translation>
    </message>
    <message id="views.ACT_spostaFC">
        <source>Move lap</source>
        <translation>Move lap</translation>
    </message>
    <message id="views.CHB_bandiere">
        <source>Flags</source>
        <translation>Flags</translation>
    </message>
    <message id="views.CHB_blocca">
        <source>Block</source>
        <translation>Block</translation>
    </message>
    <message id="views.CHB_hideFC.hint">
        <source>Shows the steps of the backup photocells</source>
        <translation>Shows the steps of the backup photocells</translation>
    </message>
    <message id="views.CHB_interm">
        <source>Intermediates</source>
        <translation>Intermediates</translation>
    </message>
    <message id="views.CHB_invalid">
        <source>Invalids</source>
        <translation>Invalids</translation>
    </message>
    <message id="views.CHB_speedBox.hint">
        <source>Show pit speeds if you exceed the limits</source>
        <translation>Show pit speeds if you exceed the limits</translation>
    </message>
    <message id="views.CHB_speedSegnali">
        <source>Signals</source>
        <translation>Signals</translation>
    </message>
    <message id="views.CHB_velo">
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message id="views.IDS47">
        <source>Laps / time correction</source>
        <translation>Laps / time correction</translation>
    </message>
    <message id="views.IDS51">
        <source>Time correction (sec)</source>
        <translation>Time correction (sec)</translation>
    </message>
    <message id="views.IDS_4">
        <source>Average on %1 laps</source>
        <translation>Average on %1 laps</translation>
    </message>
    <message id="views.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="views.gara.average">
        <source>Average</source>
        <translation>Average</translation>
    </message>
    <message id="views.gara.class">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="views.gara.driver">
        <source>T. driver</source>
        <translation>T. driver</translation>
    </message>
    <message id="views.gara.laps">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="views.gara.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.gara.time">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="views.giri.categoria">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="views.giri.classe">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="views.giri.giro">
        <source>Lap</source>
        <translation>Lap</translation>
    </message>
    <message id="views.giri.idNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.giri.nota">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="views.giri.tempo">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="views.giri.tipo">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="views.giri.usRx">
        <source>Rx time</source>
        <translation>Rx time</translation>
    </message>
    <message id="views.pass.orario">
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message id="views.pass.tempo">
        <source>time</source>
        <translation>time</translation>
    </message>
    <message id="views.pit.lap">
        <source>Lap</source>
        <translation>Lap</translation>
    </message>
    <message id="views.pit.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.pit.speed">
        <source>Speed %1</source>
        <translation>Speed %1</translation>
    </message>
    <message id="views.pit.timeIn">
        <source>Time In</source>
        <translation>Time In</translation>
    </message>
    <message id="views.pit.timeOut">
        <source>Time Out</source>
        <translation>Time Out</translation>
    </message>
    <message id="views.giri.numGara">
        <source>Race no.</source>
        <translation>Race no.</translation>
    </message>
    <message id="views.tree.orario">
        <source>Start time</source>
        <translation>Start time</translation>
    </message>
    <message id="views.tree.oraFine">
        <source>End time</source>
        <translation>End time</translation>
    </message>
    <message id="views.tree.durata">
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message id="views.tree.ordinamento">
        <source>Order</source>
        <translation>Order</translation>
    </message>
    <message id="views.tree.piloti">
        <source>Drivers</source>
        <translation>Drivers</translation>
    </message>
    <message id="views.tree.tipo">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="views.tree.partenza">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="views.tree.descrizione">
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="views.display.all">
        <source> --ALL--</source>
        <translation> --ALL--</translation>
    </message>
    <message id="views.display.allInRace">
        <source> --ALL IN RACE--</source>
        <translation> --ALL IN RACE--</translation>
    </message>
    <message id="views.pass.usRx">
        <source>Rx time</source>
        <translation>Rx time</translation>
    </message>
</context>
</TS>
