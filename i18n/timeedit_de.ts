<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="timeedit.ACT_cambioPilota">
        <source>Driver change in team</source>
        <translation>Fahrerwechsel im Team</translation>
    </message>
    <message id="timeedit.ACT_ghost">
        <source>Hide driver</source>
        <translation>Fahrer ausblenden</translation>
    </message>
    <message id="timeedit.ACT_ghost.hint">
        <source>Hide rider data from NET and WEB view</source>
        <translation>Fahrerdaten in der NET- und WEB-Ansicht ausblenden</translation>
    </message>
    <message id="timeedit.ACT_squalifica">
        <source>Disqualified (DSQ)</source>
        <translation>Disqualifiziert (DSQ)</translation>
    </message>
    <message id="timeedit.CheckBox1.hint">
        <source>Quick entry of a manual passing</source>
        <translation>Schnelleingabe einer manuellen Durchfahrt</translation>
    </message>
    <message id="timeedit.DLG_team">
        <source>Team Driver Change</source>
        <translation>Fahrerwechsel im Team</translation>
    </message>
    <message id="timeedit.IDS02">
        <source>Invalid driver!</source>
        <translation>Ungültiger Fahrer!</translation>
    </message>
    <message id="timeedit.IDS03">
        <source>Manual lap entry</source>
        <translation>Manuelle Rundeneingabe</translation>
    </message>
    <message id="timeedit.IDS04">
        <source>Time not valid!</source>
        <translation>Zeit ungültig!</translation>
    </message>
    <message id="timeedit.IDS05">
        <source>Progressive %1.
Do you confirm the status change?</source>
        <translation>Laufnummer %1.
Statusänderung bestätigen?</translation>
    </message>
    <message id="timeedit.IDS05A">
        <source>Do you confirm the status change of the selected progressives?</source>
        <translation>Statusänderung der gewählten Laufnummern bestätigen?</translation>
    </message>
    <message id="timeedit.IDS05B">
        <source>I can't invalidate this progressive!</source>
        <translation>Diese Laufnummer kann nicht annulliert werden!</translation>
    </message>
    <message id="timeedit.IDS06">
        <source>I can't invalidate a correction!</source>
        <translation>Eine Korrektur kann nicht annulliert werden!</translation>
    </message>
    <message id="timeedit.IDS07">
        <source>Lap assignment</source>
        <translation>Rundenzuweisung</translation>
    </message>
    <message id="timeedit.IDS08">
        <source>Choice of flag insertion</source>
        <translation>Flagge einfügen</translation>
    </message>
    <message id="timeedit.IDS12">
        <source>Time less than the minimum time!
Continue anyway?</source>
        <translation>Zeit unter der Mindestzeit!
Trotzdem fortfahren?</translation>
    </message>
    <message id="timeedit.IDS13">
        <source>Invalid selection!</source>
        <translation>Ungültige Auswahl!</translation>
    </message>
    <message id="timeedit.IDS15">
        <source>The next time seems normal!
Do you confirm the entry?</source>
        <translation>Die nächste Zeit scheint normal!
Eingabe bestätigen?</translation>
    </message>
    <message id="timeedit.IDS16">
        <source>Do you confirm the deletion of the progressive?</source>
        <translation>Löschen der Laufnummer bestätigen?</translation>
    </message>
    <message id="timeedit.IDS17">
        <source>Do you confirm the rehabilitation of time?</source>
        <translation>Wiederherstellen der Zeit bestätigen?</translation>
    </message>
    <message id="timeedit.IDS18">
        <source>Do you confirm the cancellation of time?</source>
        <translation>Annullieren der Zeit bestätigen?</translation>
    </message>
    <message id="timeedit.IDS21">
        <source>Operation done!</source>
        <translation>Vorgang ausgeführt!</translation>
    </message>
    <message id="timeedit.IDS22">
        <source>Confirm the dissociation of the transponder from the driver:</source>
        <translation>Trennung des Transponders vom Fahrer bestätigen:</translation>
    </message>
    <message id="timeedit.IDS23">
        <source>Time higher than that of the next lap!</source>
        <translation>Zeit länger als die der nächsten Runde!</translation>
    </message>
    <message id="timeedit.IDS27">
        <source>Invalid driver or transponder!</source>
        <translation>Ungültiger Fahrer oder Transponder!</translation>
    </message>
    <message id="timeedit.IDS28">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Trennung der manuellen Runde vom Fahrer bestätigen:</translation>
    </message>
    <message id="timeedit.IDS29">
        <source>Driver choice</source>
        <translation>Fahrerwahl</translation>
    </message>
    <message id="timeedit.IDS30">
        <source>Driver already in the race with another transponder!
Do I still add the transponder to this driver?</source>
        <translation>Fahrer bereits mit einem anderen Transponder im Rennen!
Den Transponder trotzdem diesem Fahrer hinzufügen?</translation>
    </message>
    <message id="timeedit.IDS31">
        <source>%1 drivers updated!</source>
        <translation>%1 Fahrer aktualisiert!</translation>
    </message>
    <message id="timeedit.IDS32">
        <source>No data to update!</source>
        <translation>Keine Daten zu aktualisieren!</translation>
    </message>
    <message id="timeedit.IDS35">
        <source>Confirm the complete cancellation of the driver?</source>
        <translation>Vollständiges Löschen des Fahrers bestätigen?</translation>
    </message>
    <message id="timeedit.IDS36">
        <source>Warning!
A driver has been selected in the race.
All race data and related passages will be deleted.
Continue?</source>
        <translation>Achtung!
Ein Fahrer im Rennen wurde gewählt.
Alle Renndaten und zugehörigen Durchfahrten werden gelöscht.
Fortfahren?</translation>
    </message>
    <message id="timeedit.IDS48">
        <source>Lap time correction</source>
        <translation>Korrektur der Rundenzeit</translation>
    </message>
    <message id="timeedit.IDS50">
        <source>Value too low!</source>
        <translation>Wert zu niedrig!</translation>
    </message>
    <message id="timeedit.IDS54">
        <source>Lap entry for new competitor</source>
        <translation>Rundeneingabe für neuen Teilnehmer</translation>
    </message>
    <message id="timeedit.IDS59">
        <source>Confirm the update of the competitors?</source>
        <translation>Aktualisierung der Teilnehmer bestätigen?</translation>
    </message>
    <message id="timeedit.IDS63">
        <source>Team: %1
Select next driver</source>
        <translation>Team: %1
Nächsten Fahrer wählen</translation>
    </message>
    <message id="timeedit.IDS64">
        <source>There was no pit stop.
Confirm the driver change?</source>
        <translation>Es gab keinen Boxenstopp.
Fahrerwechsel bestätigen?</translation>
    </message>
    <message id="timeedit.IDS65">
        <source>Note insertion</source>
        <translation>Notiz eingeben</translation>
    </message>
    <message id="timeedit.IDS68">
        <source>Driver without transponder!</source>
        <translation>Fahrer ohne Transponder!</translation>
    </message>
    <message id="timeedit.IDS75">
        <source>Lap time offset</source>
        <translation>Verschiebung der Rundenzeit</translation>
    </message>
    <message id="timeedit.IDS76">
        <source>I can't override an existing lap!</source>
        <translation>Eine bestehende Runde kann nicht überschritten werden!</translation>
    </message>
    <message id="timeedit.IDS77">
        <source>I can't move this lap!</source>
        <translation>Diese Runde kann nicht verschoben werden!</translation>
    </message>
    <message id="timeedit.IDS_errore">
        <source>Internal error!</source>
        <translation>Interner Fehler!</translation>
    </message>
    <message id="timeedit.delNotDone">
        <source>The competitor could not be deleted from the race.</source>
        <translation>Der Teilnehmer konnte nicht aus dem Rennen gelöscht werden.</translation>
    </message>
    <message id="timeedit.doppi.BUT_azzera">
        <source>Reset and close</source>
        <translation>Zurücksetzen und schließen</translation>
    </message>
    <message id="timeedit.doppi.BUT_splitta">
        <source>Split</source>
        <translation>Aufteilen</translation>
    </message>
    <message id="timeedit.doppi.IDS01">
        <source>Split the time into %1 laps?</source>
        <translation>Die Zeit in %1 Runden aufteilen?</translation>
    </message>
    <message id="timeedit.doppi.IDS02">
        <source>Do you confirm the reset of the alarm?</source>
        <translation>Zurücksetzen des Alarms bestätigen?</translation>
    </message>
    <message id="timeedit.doppi.caption">
        <source>List of possible missed laps</source>
        <translation>Liste möglicher verpasster Durchfahrten</translation>
    </message>
    <message id="timeedit.errSer">
        <source>Decoder communication error!</source>
        <translation>Kommunikationsfehler mit dem Decoder!</translation>
    </message>
    <message id="timeedit.gt.CHB_vediTutti">
        <source>Show all</source>
        <translation>Alle zeigen</translation>
    </message>
    <message id="timeedit.gt.CancelBtn">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="timeedit.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Zeit ungültig!</translation>
    </message>
    <message id="timeedit.gt.IDS02">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="timeedit.gt.IDS03">
        <source>Hours</source>
        <translation>Uhrzeit</translation>
    </message>
    <message id="timeedit.gt.LAB_giri">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="timeedit.gt.LAB_nGara">
        <source>Race no.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="timeedit.gt.LAB_nota">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="timeedit.gt.LAB_piloti">
        <source>Driver</source>
        <translation>Fahrer</translation>
    </message>
    <message id="timeedit.gt.LAB_tipoBandiera">
        <source>Flag type</source>
        <translation>Flaggenart</translation>
    </message>
    <message id="timeedit.CheckBox1">
        <source>Quick no.</source>
        <translation>Schnell-Nr.</translation>
    </message>
</context>
</TS>
