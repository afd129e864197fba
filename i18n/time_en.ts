<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="time.ACT_aggiorna">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="time.ACT_bFine">
        <source>Finish</source>
        <translation>Finish</translation>
    </message>
    <message id="time.ACT_bGialla">
        <source>FCY</source>
        <translation>FCY</translation>
    </message>
    <message id="time.ACT_bRossa">
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message id="time.ACT_bRossaP">
        <source>Red (pause)</source>
        <translation>Red (pause)</translation>
    </message>
    <message id="time.ACT_bSC">
        <source>SC</source>
        <translation>SC</translation>
    </message>
    <message id="time.ACT_bVSC">
        <source>VSC</source>
        <translation>VSC</translation>
    </message>
    <message id="time.ACT_bVerde">
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message id="time.ACT_bWup">
        <source>Warm-up</source>
        <translation>Warm-up</translation>
    </message>
    <message id="time.ACT_cambioPilota">
        <source>Driver change</source>
        <translation>Driver change</translation>
    </message>
    <message id="time.ACT_ghost">
        <source>Ghost</source>
        <translation>Ghost</translation>
    </message>
    <message id="time.ACT_squalifica">
        <source>Disqualification</source>
        <translation>Disqualification</translation>
    </message>
    <message id="time.Carica1">
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message id="time.IDS01">
        <source>Race in progress!</source>
        <translation>Race in progress!</translation>
    </message>
    <message id="time.IDS02">
        <source>Application will close, please Restart</source>
        <translation>Application will close, please Restart</translation>
    </message>
    <message id="time.IDS03">
        <source>Invalid server address, application will close.</source>
        <translation>Invalid server address, application will close.</translation>
    </message>
    <message id="time.IDS09">
        <source>Error in devices boot!</source>
        <translation>Error in devices boot!</translation>
    </message>
    <message id="time.IDS10">
        <source>Race in progress!
Please close the race to exit</source>
        <translation>Race in progress!
Please close the race to exit</translation>
    </message>
    <message id="time.IDS11">
        <source>Confirm program exit?</source>
        <translation>Confirm program exit?</translation>
    </message>
    <message id="time.IDS45">
        <source>Confirm heat loading?</source>
        <translation>Confirm heat loading?</translation>
    </message>
    <message id="time.IDS46">
        <source>I can't load a race for loop 2!</source>
        <translation>I can't load a race for loop 2!</translation>
    </message>
    <message id="time.IDS55">
        <source>DB loading failed!
Close all open programs and restart the program.</source>
        <translation>DB loading failed!
Close all open programs and restart the program.</translation>
    </message>
    <message id="time.IDS61">
        <source>Continue?</source>
        <translation>Continue?</translation>
    </message>
    <message id="time.IDS66">
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message id="time.IDS67">
        <source>Staggered</source>
        <translation>Staggered</translation>
    </message>
    <message id="time.IDS73">
        <source>There are more than 2 green flags upon reopening that can distort the recalculation!</source>
        <translation>There are more than 2 green flags upon reopening that can distort the recalculation!</translation>
    </message>
    <message id="time.IDS_1">
        <source>Average %1 laps</source>
        <translation>Average %1 laps</translation>
    </message>
    <message id="time.IDS_delFine">
        <source>End flag removed!</source>
        <translation>End flag removed!</translation>
    </message>
    <message id="time.IDS_delTL">
        <source>End of time flag removed!</source>
        <translation>End of time flag removed!</translation>
    </message>
    <message id="time.IDS_errore">
        <source>Internal error!</source>
        <translation>Internal error!</translation>
    </message>
    <message id="time.IDS_moveFine">
        <source>End flag moved to prog: %1!</source>
        <translation>End flag moved to prog: %1!</translation>
    </message>
    <message id="time.IDS_moveTL">
        <source>End of time flag moved to prog: %1!</source>
        <translation>End of time flag moved to prog: %1!</translation>
    </message>
    <message id="time.PAG_gara">
        <source>In progress</source>
        <translation>In progress</translation>
    </message>
    <message id="time.PAG_selezione">
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message id="time.dbWarning">
        <source>Database error in %1: %2</source>
        <translation>Database error in %1: %2</translation>
    </message>
    <message id="time.dbWarningHint">
        <source>The database reported an error: see the message log. Click to acknowledge.</source>
        <translation>The database reported an error: see the message log. Click to acknowledge.</translation>
    </message>
    <message id="time.decoderPort">
        <source>Decoder port %1
%2</source>
        <translation>Decoder port %1
%2</translation>
    </message>
    <message id="time.errDecoder">
        <source>Error activating decoder!</source>
        <translation>Error activating decoder!</translation>
    </message>
    <message id="time.errSer">
        <source>Decoder communication error!</source>
        <translation>Decoder communication error!</translation>
    </message>
    <message id="time.flagNotMoved">
        <source>The flag could not be moved.</source>
        <translation>The flag could not be moved.</translation>
    </message>
    <message id="time.hoFirstLapNotCounted">
        <source>First lap not counted</source>
        <translation>First lap not counted</translation>
    </message>
    <message id="time.hoGridStart">
        <source>Grid start</source>
        <translation>Grid start</translation>
    </message>
    <message id="time.inputDlg.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>If empty, will restart with the local configuration</translation>
    </message>
    <message id="time.inputDlg.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Connection failed!  Insert new DB address</translation>
    </message>
    <message id="time.raceOver">
        <source>Race over!
It is not possible to continue.</source>
        <translation>Race over!
It is not possible to continue.</translation>
    </message>
    <message id="time.recalcFailed">
        <source>The race could not be recalculated.</source>
        <translation>The race could not be recalculated.</translation>
    </message>
    <message id="time.staggeredStart">
        <source>Staggered start</source>
        <translation>Staggered start</translation>
    </message>
    <message id="time.stopConfirm">
        <source>Confirm the race closing?</source>
        <translation>Confirm the race closing?</translation>
    </message>
    <message id="time.IDS46A">
        <source>I can't load a standard race on loop 2!</source>
        <translation>I can't load a standard race on loop 2!</translation>
    </message>
    <message id="time.loop2SameFolder">
        <source>The second loop's database folder (dbconfig of group Loop2) is the main station's: %1. Set a folder of its own.</source>
        <translation>The second loop's database folder (dbconfig of group Loop2) is the main station's: %1. Set a folder of its own.</translation>
    </message>
    <message id="time.loop2NoAddress">
        <source>The main station's address (addrTime) is empty.</source>
        <translation>The main station's address (addrTime) is empty.</translation>
    </message>
    <message id="time.loop2NoRemoteStore">
        <source>No copy of the main station's database was received yet: the updates wait.</source>
        <translation>No copy of the main station's database was received yet: the updates wait.</translation>
    </message>
    <message id="time.loop2SaveFailed">
        <source>The second loop's changes could not be saved; the database copy is not loaded:</source>
        <translation>The second loop's changes could not be saved; the database copy is not loaded:</translation>
    </message>
    <message id="time.loop2SendFailed">
        <source>The second loop's updates could not be sent to the main station; they wait:</source>
        <translation>The second loop's updates could not be sent to the main station; they wait:</translation>
    </message>
    <message id="time.loop2ReapplyFailed">
        <source>Second-loop updates that could not be applied again:</source>
        <translation>Second-loop updates that could not be applied again:</translation>
    </message>
</context>
</TS>
