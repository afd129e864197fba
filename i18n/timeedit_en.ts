<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="timeedit.ACT_cambioPilota">
        <source>Driver change in team</source>
        <translation>Driver change in team</translation>
    </message>
    <message id="timeedit.ACT_ghost">
        <source>Hide driver</source>
        <translation>Hide driver</translation>
    </message>
    <message id="timeedit.ACT_ghost.hint">
        <source>Hide rider data from NET and WEB view</source>
        <translation>Hide rider data from NET and WEB view</translation>
    </message>
    <message id="timeedit.ACT_squalifica">
        <source>Disqualified (DSQ)</source>
        <translation>Disqualified (DSQ)</translation>
    </message>
    <message id="timeedit.CheckBox1.hint">
        <source>Quick entry of a manual passing</source>
        <translation>Quick entry of a manual passing</translation>
    </message>
    <message id="timeedit.DLG_team">
        <source>Team Driver Change</source>
        <translation>Team Driver Change</translation>
    </message>
    <message id="timeedit.IDS02">
        <source>Invalid driver!</source>
        <translation>Invalid driver!</translation>
    </message>
    <message id="timeedit.IDS03">
        <source>Manual lap entry</source>
        <translation>Manual lap entry</translation>
    </message>
    <message id="timeedit.IDS04">
        <source>Time not valid!</source>
        <translation>Time not valid!</translation>
    </message>
    <message id="timeedit.IDS05">
        <source>Progressive %1.
Do you confirm the status change?</source>
        <translation>Progressive %1.
Do you confirm the status change?</translation>
    </message>
    <message id="timeedit.IDS05A">
        <source>Do you confirm the status change of the selected progressives?</source>
        <translation>Do you confirm the status change of the selected progressives?</translation>
    </message>
    <message id="timeedit.IDS05B">
        <source>I can't invalidate this progressive!</source>
        <translation>I can't invalidate this progressive!</translation>
    </message>
    <message id="timeedit.IDS06">
        <source>I can't invalidate a correction!</source>
        <translation>I can't invalidate a correction!</translation>
    </message>
    <message id="timeedit.IDS07">
        <source>Lap assignment</source>
        <translation>Lap assignment</translation>
    </message>
    <message id="timeedit.IDS08">
        <source>Choice of flag insertion</source>
        <translation>Choice of flag insertion</translation>
    </message>
    <message id="timeedit.IDS12">
        <source>Time less than the minimum time!
Continue anyway?</source>
        <translation>Time less than the minimum time!
Continue anyway?</translation>
    </message>
    <message id="timeedit.IDS13">
        <source>Invalid selection!</source>
        <translation>Invalid selection!</translation>
    </message>
    <message id="timeedit.IDS15">
        <source>The next time seems normal!
Do you confirm the entry?</source>
        <translation>The next time seems normal!
Do you confirm the entry?</translation>
    </message>
    <message id="timeedit.IDS16">
        <source>Do you confirm the deletion of the progressive?</source>
        <translation>Do you confirm the deletion of the progressive?</translation>
    </message>
    <message id="timeedit.IDS17">
        <source>Do you confirm the rehabilitation of time?</source>
        <translation>Do you confirm the rehabilitation of time?</translation>
    </message>
    <message id="timeedit.IDS18">
        <source>Do you confirm the cancellation of time?</source>
        <translation>Do you confirm the cancellation of time?</translation>
    </message>
    <message id="timeedit.IDS21">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="timeedit.IDS22">
        <source>Confirm the dissociation of the transponder from the driver:</source>
        <translation>Confirm the dissociation of the transponder from the driver:</translation>
    </message>
    <message id="timeedit.IDS23">
        <source>Time higher than that of the next lap!</source>
        <translation>Time higher than that of the next lap!</translation>
    </message>
    <message id="timeedit.IDS27">
        <source>Invalid driver or transponder!</source>
        <translation>Invalid driver or transponder!</translation>
    </message>
    <message id="timeedit.IDS28">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Confirm the disassociation of the manual lap from the driver:</translation>
    </message>
    <message id="timeedit.IDS29">
        <source>Driver choice</source>
        <translation>Driver choice</translation>
    </message>
    <message id="timeedit.IDS30">
        <source>Driver already in the race with another transponder!
Do I still add the transponder to this driver?</source>
        <translation>Driver already in the race with another transponder!
Do I still add the transponder to this driver?</translation>
    </message>
    <message id="timeedit.IDS31">
        <source>%1 drivers updated!</source>
        <translation>%1 drivers updated!</translation>
    </message>
    <message id="timeedit.IDS32">
        <source>No data to update!</source>
        <translation>No data to update!</translation>
    </message>
    <message id="timeedit.IDS35">
        <source>Confirm the complete cancellation of the driver?</source>
        <translation>Confirm the complete cancellation of the driver?</translation>
    </message>
    <message id="timeedit.IDS36">
        <source>Warning!
A driver has been selected in the race.
All race data and related passages will be deleted.
Continue?</source>
        <translation>Warning!
A driver has been selected in the race.
All race data and related passages will be deleted.
Continue?</translation>
    </message>
    <message id="timeedit.IDS48">
        <source>Lap time correction</source>
        <translation>Lap time correction</translation>
    </message>
    <message id="timeedit.IDS50">
        <source>Value too low!</source>
        <translation>Value too low!</translation>
    </message>
    <message id="timeedit.IDS54">
        <source>Lap entry for new competitor</source>
        <translation>Lap entry for new competitor</translation>
    </message>
    <message id="timeedit.IDS59">
        <source>Confirm the update of the competitors?</source>
        <translation>Confirm the update of the competitors?</translation>
    </message>
    <message id="timeedit.IDS63">
        <source>Team: %1
Select next driver</source>
        <translation>Team: %1
Select next driver</translation>
    </message>
    <message id="timeedit.IDS64">
        <source>There was no pit stop.
Confirm the driver change?</source>
        <translation>There was no pit stop.
Confirm the driver change?</translation>
    </message>
    <message id="timeedit.IDS65">
        <source>Note insertion</source>
        <translation>Note insertion</translation>
    </message>
    <message id="timeedit.IDS68">
        <source>Driver without transponder!</source>
        <translation>Driver without transponder!</translation>
    </message>
    <message id="timeedit.IDS75">
        <source>Lap time offset</source>
        <translation>Lap time offset</translation>
    </message>
    <message id="timeedit.IDS76">
        <source>I can't override an existing lap!</source>
        <translation>I can't override an existing lap!</translation>
    </message>
    <message id="timeedit.IDS77">
        <source>I can't move this lap!</source>
        <translation>I can't move this lap!</translation>
    </message>
    <message id="timeedit.IDS_errore">
        <source>Internal error!</source>
        <translation>Internal error!</translation>
    </message>
    <message id="timeedit.delNotDone">
        <source>The competitor could not be deleted from the race.</source>
        <translation>The competitor could not be deleted from the race.</translation>
    </message>
    <message id="timeedit.doppi.BUT_azzera">
        <source>Reset and close</source>
        <translation>Reset and close</translation>
    </message>
    <message id="timeedit.doppi.BUT_splitta">
        <source>Split</source>
        <translation>Split</translation>
    </message>
    <message id="timeedit.doppi.IDS01">
        <source>Split the time into %1 laps?</source>
        <translation>Split the time into %1 laps?</translation>
    </message>
    <message id="timeedit.doppi.IDS02">
        <source>Do you confirm the reset of the alarm?</source>
        <translation>Do you confirm the reset of the alarm?</translation>
    </message>
    <message id="timeedit.doppi.caption">
        <source>List of possible missed laps</source>
        <translation>List of possible missed laps</translation>
    </message>
    <message id="timeedit.errSer">
        <source>Decoder communication error!</source>
        <translation>Decoder communication error!</translation>
    </message>
    <message id="timeedit.gt.CHB_vediTutti">
        <source>Show all</source>
        <translation>Show all</translation>
    </message>
    <message id="timeedit.gt.CancelBtn">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="timeedit.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Time not valid!</translation>
    </message>
    <message id="timeedit.gt.IDS02">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="timeedit.gt.IDS03">
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
    <message id="timeedit.gt.LAB_giri">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="timeedit.gt.LAB_nGara">
        <source>Race no.</source>
        <translation>Race no.</translation>
    </message>
    <message id="timeedit.gt.LAB_nota">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="timeedit.gt.LAB_piloti">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="timeedit.gt.LAB_tipoBandiera">
        <source>Flag type</source>
        <translation>Flag type</translation>
    </message>
    <message id="timeedit.CheckBox1">
        <source>Quick no.</source>
        <translation>Quick no.</translation>
    </message>
</context>
</TS>
