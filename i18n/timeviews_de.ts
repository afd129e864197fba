<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="views.ACT_addDrv">
        <source>Add driver</source>
        <translation>Teilnehmer hinzufügen</translation>
    </message>
    <message id="views.ACT_addFlag">
        <source>Insert flag</source>
        <translation>Flagge einfügen</translation>
    </message>
    <message id="views.ACT_addLap">
        <source>Insert lap</source>
        <translation>Runde einfügen</translation>
    </message>
    <message id="views.ACT_aggGiriNome">
        <source>Update names</source>
        <translation>Namen aktualisieren</translation>
    </message>
    <message id="views.ACT_assDissFC">
        <source>Associate / Disassociate</source>
        <translation>Zuordnen / Lösen</translation>
    </message>
    <message id="views.ACT_assegnaSTG">
        <source>Assign driver</source>
        <translation>Fahrer zuweisen</translation>
    </message>
    <message id="views.ACT_cambioPit">
        <source>Driver change at the pit</source>
        <translation>Fahrerwechsel an der Box</translation>
    </message>
    <message id="views.ACT_chDrvLap">
        <source>Assign new driver to the lap</source>
        <translation>Runde neuem Fahrer zuweisen</translation>
    </message>
    <message id="views.ACT_chDrvLap.hint">
        <source>Change the driver's association to the individual laps selected without changing the transponder</source>
        <translation>Ändert die Fahrerzuordnung der gewählten Runden, ohne den Transponder zu ändern</translation>
    </message>
    <message id="views.ACT_colonne">
        <source>Visible columns</source>
        <translation>Sichtbare Spalten</translation>
    </message>
    <message id="views.ACT_corrGiro">
        <source>Lap correction</source>
        <translation>Rundenkorrektur</translation>
    </message>
    <message id="views.ACT_corrTotDBG">
        <source>Total laps / time correction</source>
        <translation>Korrektur Runden/Gesamtzeit</translation>
    </message>
    <message id="views.ACT_corrTotali">
        <source>Laps / time correction</source>
        <translation>Runden-/Zeitkorrektur</translation>
    </message>
    <message id="views.ACT_delMan">
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message id="views.ACT_delTransp">
        <source>Delete driver</source>
        <translation>Teilnehmer löschen</translation>
    </message>
    <message id="views.ACT_doppi">
        <source>See alarm</source>
        <translation>Alarm anzeigen</translation>
    </message>
    <message id="views.ACT_findBest">
        <source>Find best</source>
        <translation>Beste finden</translation>
    </message>
    <message id="views.ACT_inValid">
        <source>Invalidate / Restore</source>
        <translation>Ungültig / Wiederherstellen</translation>
    </message>
    <message id="views.ACT_noTempo">
        <source>Invalidate / Revalidate time</source>
        <translation>Zeit ungültig / wieder gültig</translation>
    </message>
    <message id="views.ACT_pitManI">
        <source>Force Entry Pit</source>
        <translation>Boxeneinfahrt erzwingen</translation>
    </message>
    <message id="views.ACT_pitManO">
        <source>Force Exit Pit</source>
        <translation>Boxenausfahrt erzwingen</translation>
    </message>
    <message id="views.ACT_sgancia">
        <source>Dissociate transp.</source>
        <translation>Transp. lösen</translation>
    </message>
    <message id="views.ACT_spostaFC">
        <source>Move lap</source>
        <translation>Durchfahrt verschieben</translation>
    </message>
    <message id="views.CHB_bandiere">
        <source>Flags</source>
        <translation>Flaggen</translation>
    </message>
    <message id="views.CHB_blocca">
        <source>Block</source>
        <translation>Sperren</translation>
    </message>
    <message id="views.CHB_hideFC.hint">
        <source>Shows the steps of the backup photocells</source>
        <translation>Zeigt die Durchfahrten der Ersatz-Lichtschranken</translation>
    </message>
    <message id="views.CHB_interm">
        <source>Intermediates</source>
        <translation>Zwischenzeiten</translation>
    </message>
    <message id="views.CHB_invalid">
        <source>Invalids</source>
        <translation>Ungültige</translation>
    </message>
    <message id="views.CHB_speedBox.hint">
        <source>Show pit speeds if you exceed the limits</source>
        <translation>Boxengeschwindigkeiten über den Grenzen anzeigen</translation>
    </message>
    <message id="views.CHB_speedSegnali">
        <source>Signals</source>
        <translation>Signale</translation>
    </message>
    <message id="views.CHB_velo">
        <source>Speed</source>
        <translation>Geschwindigkeit</translation>
    </message>
    <message id="views.IDS47">
        <source>Laps / time correction</source>
        <translation>Runden- / Zeitkorrektur</translation>
    </message>
    <message id="views.IDS51">
        <source>Time correction (sec)</source>
        <translation>Zeitkorrektur (Sek.)</translation>
    </message>
    <message id="views.IDS_4">
        <source>Average on %1 laps</source>
        <translation>Durchschnitt über %1 Runden</translation>
    </message>
    <message id="views.cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="views.gara.average">
        <source>Average</source>
        <translation>Schnitt</translation>
    </message>
    <message id="views.gara.class">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="views.gara.driver">
        <source>T. driver</source>
        <translation>Z. Fahrer</translation>
    </message>
    <message id="views.gara.laps">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="views.gara.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.gara.time">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="views.giri.categoria">
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message id="views.giri.classe">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="views.giri.giro">
        <source>Lap</source>
        <translation>Runde</translation>
    </message>
    <message id="views.giri.idNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.giri.nota">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="views.giri.tempo">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="views.giri.tipo">
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message id="views.giri.usRx">
        <source>Rx time</source>
        <translation>Rx-Zeit</translation>
    </message>
    <message id="views.pass.orario">
        <source>hours</source>
        <translation>Uhrzeit</translation>
    </message>
    <message id="views.pass.tempo">
        <source>time</source>
        <translation>Zeit</translation>
    </message>
    <message id="views.pit.lap">
        <source>Lap</source>
        <translation>Runde</translation>
    </message>
    <message id="views.pit.name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="views.pit.speed">
        <source>Speed %1</source>
        <translation>Geschw. %1</translation>
    </message>
    <message id="views.pit.timeIn">
        <source>Time In</source>
        <translation>Zeit Ein</translation>
    </message>
    <message id="views.pit.timeOut">
        <source>Time Out</source>
        <translation>Zeit Aus</translation>
    </message>
    <message id="views.giri.numGara">
        <source>Race no.</source>
        <translation>Start-Nr.</translation>
    </message>
    <message id="views.tree.orario">
        <source>Start time</source>
        <translation>Startzeit</translation>
    </message>
    <message id="views.tree.oraFine">
        <source>End time</source>
        <translation>Endzeit</translation>
    </message>
    <message id="views.tree.durata">
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message id="views.tree.ordinamento">
        <source>Order</source>
        <translation>Reihenfolge</translation>
    </message>
    <message id="views.tree.piloti">
        <source>Drivers</source>
        <translation>Fahrer</translation>
    </message>
    <message id="views.tree.tipo">
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message id="views.tree.partenza">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="views.tree.descrizione">
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message id="views.display.all">
        <source> --ALL--</source>
        <translation> --ALLE--</translation>
    </message>
    <message id="views.display.allInRace">
        <source> --ALL IN RACE--</source>
        <translation> --ALLE IM RENNEN--</translation>
    </message>
    <message id="views.pass.usRx">
        <source>Rx time</source>
        <translation>Rx-Zeit</translation>
    </message>
</context>
</TS>
