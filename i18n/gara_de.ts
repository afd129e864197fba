<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="gara.ACT_addLap">
        <source>Insert lap</source>
        <translation>Runde einfügen</translation>
    </message>
    <message id="gara.ACT_addPosto">
        <source>Insert passing</source>
        <translation>Durchfahrt einfügen</translation>
    </message>
    <message id="gara.ACT_aggiorna">
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message id="gara.ACT_assDisPosto">
        <source>Associate / Disassociate passing</source>
        <translation>Durchfahrt zuordnen / lösen</translation>
    </message>
    <message id="gara.ACT_assegna">
        <source>Assign driver</source>
        <translation>Fahrer zuweisen</translation>
    </message>
    <message id="gara.ACT_corrT">
        <source>Time correction</source>
        <translation>Zeitkorrektur</translation>
    </message>
    <message id="gara.ACT_delGiro">
        <source>Delete lap</source>
        <translation>Runde löschen</translation>
    </message>
    <message id="gara.ACT_delPasso">
        <source>Delete passing</source>
        <translation>Durchfahrt löschen</translation>
    </message>
    <message id="gara.ACT_giriTempo">
        <source>Total laps / time correction</source>
        <translation>Korrektur Runden/Gesamtzeit</translation>
    </message>
    <message id="gara.ACT_invalid">
        <source>Invalidate / Restore</source>
        <translation>Ungültig / Wiederherstellen</translation>
    </message>
    <message id="gara.ACT_invalidPosto">
        <source>Invalidate / Restore passing</source>
        <translation>Durchfahrt ungültig / wiederherstellen</translation>
    </message>
    <message id="gara.IDS03">
        <source>Driver selection</source>
        <translation>Fahrerauswahl</translation>
    </message>
    <message id="gara.IDS04">
        <source>Driver already in the race</source>
        <translation>Fahrer bereits im Rennen</translation>
    </message>
    <message id="gara.IDS05">
        <source>Lap time correction</source>
        <translation>Korrektur der Rundenzeit</translation>
    </message>
    <message id="gara.IDS06">
        <source>Value too low!</source>
        <translation>Wert zu niedrig!</translation>
    </message>
    <message id="gara.IDS07">
        <source>Do you confirm the status change?</source>
        <translation>Statusänderung bestätigen?</translation>
    </message>
    <message id="gara.IDS08">
        <source>Insert new lap</source>
        <translation>Neue Runde einfügen</translation>
    </message>
    <message id="gara.IDS09">
        <source>Total laps / time correction</source>
        <translation>Korrektur Runden/Gesamtzeit</translation>
    </message>
    <message id="gara.IDS10">
        <source>It is not possible to delete a normal passage</source>
        <translation>Eine normale Durchfahrt kann nicht gelöscht werden</translation>
    </message>
    <message id="gara.IDS11">
        <source>Do you confirm the cancellation of the passage?</source>
        <translation>Löschen der Durchfahrt bestätigen?</translation>
    </message>
    <message id="gara.IDS11A">
        <source>Do you confirm the deletion of the selected passages?</source>
        <translation>Löschen der gewählten Durchfahrten bestätigen?</translation>
    </message>
    <message id="gara.IDS12">
        <source>Driver already assigned!
Do you want to continue to replace it?</source>
        <translation>Fahrer bereits zugewiesen!
Wollen Sie ihn ersetzen?</translation>
    </message>
    <message id="gara.IDS13">
        <source>Do you confirm the status change of the selected progressive?</source>
        <translation>Statusänderung der gewählten Durchfahrt bestätigen?</translation>
    </message>
    <message id="gara.IDS13A">
        <source>Do you confirm the status change of the selected progressives?</source>
        <translation>Statusänderung der gewählten Durchfahrten bestätigen?</translation>
    </message>
    <message id="gara.IDS14">
        <source>Lap assignment</source>
        <translation>Rundenzuordnung</translation>
    </message>
    <message id="gara.IDS15">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Lösen der manuellen Runde vom Fahrer bestätigen:</translation>
    </message>
    <message id="gara.IDS16">
        <source>Values not all filled in!</source>
        <translation>Nicht alle Werte ausgefüllt!</translation>
    </message>
    <message id="gara.IDS17">
        <source>Insert new passing</source>
        <translation>Neue Durchfahrt einfügen</translation>
    </message>
    <message id="gara.IDS18">
        <source>Rows: %1</source>
        <translation>Linien:%1</translation>
    </message>
    <message id="gara.PAG_passaggi">
        <source>Passing</source>
        <translation>Durchfahrten</translation>
    </message>
    <message id="gara.caption">
        <source>LAPS TIME MANAGEMENT</source>
        <translation>ZEITEN DER ETAPPEN</translation>
    </message>
    <message id="gara.colBatt">
        <source>Heat</source>
        <translation>Lauf</translation>
    </message>
    <message id="gara.colCateg">
        <source>Categ.</source>
        <translation>Kateg.</translation>
    </message>
    <message id="gara.colClasse">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="gara.colGap">
        <source>Gap 1° / r.</source>
        <translation>Gap 1° / r.</translation>
    </message>
    <message id="gara.colGiri">
        <source>Laps</source>
        <translation>Runden</translation>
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
        <translation>Notiz</translation>
    </message>
    <message id="gara.colNum">
        <source>Num</source>
        <translation>Num</translation>
    </message>
    <message id="gara.colOra">
        <source>Rx time</source>
        <translation>Zeit Rx</translation>
    </message>
    <message id="gara.colPassaggio">
        <source>Passing</source>
        <translation>Durchfahrt</translation>
    </message>
    <message id="gara.colPosiz">
        <source>Pos.</source>
        <translation>Pos.</translation>
    </message>
    <message id="gara.colSettore">
        <source>Sector</source>
        <translation>Sektor</translation>
    </message>
    <message id="gara.colTempo">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="gara.colTipo">
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message id="gara.colTransp">
        <source>Transp.</source>
        <translation>Transp.</translation>
    </message>
    <message id="gara.error">
        <source>Race view:</source>
        <translation>Rennansicht:</translation>
    </message>
</context>
</TS>
