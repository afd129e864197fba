<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="posto.IDS01">
        <source>Local DB server error!!</source>
        <translation>Local DB server error!!</translation>
    </message>
    <message id="posto.IDS05">
        <source>Error in general initialization!</source>
        <translation>Error in general initialization!</translation>
    </message>
    <message id="posto.IDS20">
        <source>WARNING!
The name of the event has changed.
Do you want to completely delete the previously recorded laps?</source>
        <translation>WARNING!
The name of the event has changed.
Do you want to completely delete the previously recorded laps?</translation>
    </message>
    <message id="posto.IDS21">
        <source>%1 passings have not reached the station yet and would be lost.
Delete them all the same?</source>
        <translation>%1 passings have not reached the station yet and would be lost.
Delete them all the same?</translation>
    </message>
    <message id="posto.IDS58">
        <source>Warning!
Changing the time on the receiver affects the timing of the next laps.
Continue?</source>
        <translation>Warning!
Changing the time on the receiver affects the timing of the next laps.
Continue?</translation>
    </message>
    <message id="posto.IDS59">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="posto.IDS60">
        <source>Error in performing the operation!</source>
        <translation>Error in performing the operation!</translation>
    </message>
    <message id="posto.caption">
        <source>KVL Time detection station</source>
        <translation>KVL Time detection station</translation>
    </message>
    <message id="posto.decoderPort">
        <source>Decoder port %1
%2</source>
        <translation>Decoder port %1
%2</translation>
    </message>
    <message id="posto.errDecoder">
        <source>Error activating decoder!</source>
        <translation>Error activating decoder!</translation>
    </message>
    <message id="posto.errSer">
        <source>Decoder communication error!</source>
        <translation>Decoder communication error!</translation>
    </message>
    <message id="posto.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Time not valid!</translation>
    </message>
    <message id="posto.gt.IDS02">
        <source>Driver not found!</source>
        <translation>Driver not found!</translation>
    </message>
    <message id="posto.gt.lblDriver">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="posto.gt.lblNote">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="posto.gt.lblRaceNo">
        <source>Race no</source>
        <translation>Race no</translation>
    </message>
    <message id="posto.gt.lblTime">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="posto.imposta.IDS01">
        <source>Restart the program to activate the new settings!</source>
        <translation>Restart the program to activate the new settings!</translation>
    </message>
    <message id="posto.imposta.IDS02">
        <source>Error in saving parameters!</source>
        <translation>Error in saving parameters!</translation>
    </message>
    <message id="posto.imposta.IDS03">
        <source>WARNING!
Do you want to completely delete the local race data?</source>
        <translation>WARNING!
Do you want to completely delete the local race data?</translation>
    </message>
    <message id="posto.imposta.IDS04">
        <source>Settings changed!
Do you want to update the passings already saved as well?</source>
        <translation>Settings changed!
Do you want to update the passings already saved as well?</translation>
    </message>
    <message id="posto.imposta.IDS05">
        <source>Warning!
The saved passages are from a ring station!
Double passages may occur when changing the station type.
To continue?</source>
        <translation>Warning!
The saved passages are from a ring station!
Double passages may occur when changing the station type.
To continue?</translation>
    </message>
    <message id="posto.imposta.badKey">
        <source>The station key is not valid (32 characters as the station server shows it): the stored key stays.</source>
        <translation>The station key is not valid (32 characters as the station server shows it): the stored key stays.</translation>
    </message>
    <message id="posto.imposta.btnReset">
        <source>Race reset</source>
        <translation>Race reset</translation>
    </message>
    <message id="posto.imposta.caption">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="posto.imposta.credentials">
        <source>Decoder credentials</source>
        <translation>Decoder credentials</translation>
    </message>
    <message id="posto.imposta.hintReset">
        <source>Reset of all data loaded locally
Races, competitors, heats ...</source>
        <translation>Reset of all data loaded locally
Races, competitors, heats ...</translation>
    </message>
    <message id="posto.imposta.keyKept">
        <source>(stored: type a new key to replace it)</source>
        <translation>(stored: type a new key to replace it)</translation>
    </message>
    <message id="posto.imposta.lblKey">
        <source>Station key</source>
        <translation>Station key</translation>
    </message>
    <message id="posto.imposta.lblMaster">
        <source>Master address</source>
        <translation>Master address</translation>
    </message>
    <message id="posto.imposta.lblPostName">
        <source>Post name</source>
        <translation>Post name</translation>
    </message>
    <message id="posto.imposta.lblSector">
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message id="posto.imposta.lblType">
        <source>Station type</source>
        <translation>Station type</translation>
    </message>
    <message id="posto.lblEvent">
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message id="posto.lblPort1">
        <source>Finish line</source>
        <translation>Finish line</translation>
    </message>
    <message id="posto.lblPort2">
        <source>Second</source>
        <translation>Second</translation>
    </message>
    <message id="posto.lblSector">
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message id="posto.lblStation">
        <source>Station</source>
        <translation>Station</translation>
    </message>
    <message id="posto.main.IDS01">
        <source>Race in progress!</source>
        <translation>Race in progress!</translation>
    </message>
    <message id="posto.main.IDS02">
        <source>Transponder not valid or driver already assigned!</source>
        <translation>Transponder not valid or driver already assigned!</translation>
    </message>
    <message id="posto.main.IDS03">
        <source>Manual lap entry</source>
        <translation>Manual lap entry</translation>
    </message>
    <message id="posto.main.IDS05">
        <source>Confirm the status change of the selected lap?</source>
        <translation>Confirm the status change of the selected lap?</translation>
    </message>
    <message id="posto.main.IDS06">
        <source>Edit note</source>
        <translation>Edit note</translation>
    </message>
    <message id="posto.main.IDS07">
        <source>Lap assignment</source>
        <translation>Lap assignment</translation>
    </message>
    <message id="posto.main.IDS10">
        <source>Race in progress!
Please close the race to exit</source>
        <translation>Race in progress!
Please close the race to exit</translation>
    </message>
    <message id="posto.main.IDS11">
        <source>Confirm program exit?</source>
        <translation>Confirm program exit?</translation>
    </message>
    <message id="posto.main.IDS15">
        <source>Transponder assignment</source>
        <translation>Transponder assignment</translation>
    </message>
    <message id="posto.main.IDS16">
        <source>Do you confirm the deletion of the progressive?</source>
        <translation>Do you confirm the deletion of the progressive?</translation>
    </message>
    <message id="posto.main.IDS22">
        <source>Confirm the dissociation of the transponder?</source>
        <translation>Confirm the dissociation of the transponder?</translation>
    </message>
    <message id="posto.main.IDS28">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Confirm the disassociation of the manual lap from the driver:</translation>
    </message>
    <message id="posto.main.IDS33">
        <source>Confirm the event closing? </source>
        <translation>Confirm the event closing? </translation>
    </message>
    <message id="posto.main.IDS45">
        <source>Confirm heat loading?</source>
        <translation>Confirm heat loading?</translation>
    </message>
    <message id="posto.main.IDS48">
        <source>Lap time correction</source>
        <translation>Lap time correction</translation>
    </message>
    <message id="posto.main.IDS61">
        <source>Existing file!
Overwrite?</source>
        <translation>Existing file!
Overwrite?</translation>
    </message>
    <message id="posto.main.assDiss">
        <source>Associate / Disassociate</source>
        <translation>Associate / Disassociate</translation>
    </message>
    <message id="posto.main.assign">
        <source>Assign transp.</source>
        <translation>Assign transp.</translation>
    </message>
    <message id="posto.main.block">
        <source>Block</source>
        <translation>Block</translation>
    </message>
    <message id="posto.main.colCategory">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="posto.main.colClass">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="posto.main.colDescription">
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="posto.main.colDrivers">
        <source>Drivers</source>
        <translation>Drivers</translation>
    </message>
    <message id="posto.main.colEnd">
        <source>End time</source>
        <translation>End time</translation>
    </message>
    <message id="posto.main.colHours">
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
    <message id="posto.main.colLastName">
        <source>Last name</source>
        <translation>Last name</translation>
    </message>
    <message id="posto.main.colLicense">
        <source>License</source>
        <translation>License</translation>
    </message>
    <message id="posto.main.colName">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="posto.main.colNat">
        <source>Nat</source>
        <translation>Nat</translation>
    </message>
    <message id="posto.main.colNote">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="posto.main.colPassing">
        <source>Passing</source>
        <translation>Passing</translation>
    </message>
    <message id="posto.main.delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="posto.main.dissociate">
        <source>Dissociate transp.</source>
        <translation>Dissociate transp.</translation>
    </message>
    <message id="posto.main.editPassing">
        <source>Edit passing</source>
        <translation>Edit passing</translation>
    </message>
    <message id="posto.main.elapsed">
        <source> Elapsed</source>
        <translation> Elapsed</translation>
    </message>
    <message id="posto.main.export">
        <source>Export steps</source>
        <translation>Export steps</translation>
    </message>
    <message id="posto.main.green">
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message id="posto.main.hideInvalid">
        <source>Hide invalids</source>
        <translation>Hide invalids</translation>
    </message>
    <message id="posto.main.hintExport">
        <source>Export steps per server</source>
        <translation>Export steps per server</translation>
    </message>
    <message id="posto.main.hintGreen">
        <source>Activate the reception of the times valid for the race</source>
        <translation>Activate the reception of the times valid for the race</translation>
    </message>
    <message id="posto.main.hintStop">
        <source>Stop the receiver and the timing</source>
        <translation>Stop the receiver and the timing</translation>
    </message>
    <message id="posto.main.import">
        <source>Import data</source>
        <translation>Import data</translation>
    </message>
    <message id="posto.main.insert">
        <source>Insert passing</source>
        <translation>Insert passing</translation>
    </message>
    <message id="posto.main.invalidate">
        <source>Invalidate / Reset</source>
        <translation>Invalidate / Reset</translation>
    </message>
    <message id="posto.main.lblHeat">
        <source>Heat</source>
        <translation>Heat</translation>
    </message>
    <message id="posto.main.load">
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message id="posto.main.pageDrivers">
        <source>Drivers</source>
        <translation>Drivers</translation>
    </message>
    <message id="posto.main.pageGara">
        <source>In progress</source>
        <translation>In progress</translation>
    </message>
    <message id="posto.main.pageSelection">
        <source>Selection</source>
        <translation>Selection</translation>
    </message>
    <message id="posto.main.refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="posto.main.setup">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="posto.main.version">
        <source>Ver: %1  Build: %2</source>
        <translation>Ver: %1  Build: %2</translation>
    </message>
</context>
</TS>
