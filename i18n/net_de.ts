<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="net.ACT_setup">
        <source>&amp;Setup</source>
        <translation>&amp;Konfiguration</translation>
    </message>
    <message id="net.action_size">
        <source>Resizeable</source>
        <translation>In der Größe veränderbar</translation>
    </message>
    <message id="net.ACT_esci">
        <source>&amp;Exit</source>
        <translation>&amp;Ausgang</translation>
    </message>
    <message id="net.IDS02">
        <source>Quillet address is not valid, the program will be closed</source>
        <translation>Quillet-Adresse ist ungültig, das Programm wird geschlossen</translation>
    </message>
    <message id="net.IDS04">
        <source>Last Lap</source>
        <translation>Letzte Runde</translation>
    </message>
    <message id="net.IDS05">
        <source>END</source>
        <translation>END</translation>
    </message>
    <message id="net.IDS06">
        <source>%d Lap</source>
        <translation>%d Runde</translation>
    </message>
    <message id="net.IDS03">
        <source>Check the server address in the Setup</source>
        <translation>Überprüfen Sie die Serveradresse im Setup</translation>
    </message>
    <message id="net.LST_titoli.1">
        <source>N.</source>
        <translation>N.</translation>
    </message>
    <message id="net.LST_titoli.2">
        <source>Pos.</source>
        <translation>Pos.</translation>
    </message>
    <message id="net.LST_titoli.3">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="net.LST_titoli.4">
        <source>Nick</source>
        <translation>Nick</translation>
    </message>
    <message id="net.LST_titoli.5">
        <source>Last</source>
        <translation>Last</translation>
    </message>
    <message id="net.LST_titoli.6">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="net.LST_titoli.7">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="net.LST_titoli.8">
        <source>Best</source>
        <translation>Best</translation>
    </message>
    <message id="net.LST_titoli.9">
        <source>Best n.</source>
        <translation>Best n.</translation>
    </message>
    <message id="net.LST_titoli.10">
        <source>Dist. 1 °</source>
        <translation>Dist. 1 °</translation>
    </message>
    <message id="net.LST_titoli.11">
        <source>Dist. r.</source>
        <translation>Dist. r.</translation>
    </message>
    <message id="net.LST_titoli.12">
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message id="net.LST_titoli.13">
        <source>Intermediates</source>
        <translation>Intermediates</translation>
    </message>
    <message id="net.LST_titoli.14">
        <source>Intermediates</source>
        <translation>Intermediates</translation>
    </message>
    <message id="net.LST_titoli.15">
        <source>Box time</source>
        <translation>Box time</translation>
    </message>
    <message id="net.LST_titoli.16">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="net.LST_titoli.17">
        <source>Pilot Perm.</source>
        <translation>Pilot Perm.</translation>
    </message>
    <message id="net.LST_titoli.18">
        <source>Entry Box</source>
        <translation>Boxeneinfahrt</translation>
    </message>
    <message id="net.LST_titoli.19">
        <source>Exit Box</source>
        <translation>Boxenausfahrt</translation>
    </message>
    <message id="net.LST_titoli.20">
        <source>In / Out Box</source>
        <translation>Box Ein / Aus</translation>
    </message>
    <message id="net.LST_titoli.21">
        <source>Traffic Light Box</source>
        <translation>Boxenampel</translation>
    </message>
    <message id="net.LST_titoli.22">
        <source>Perm. Pilot T.</source>
        <translation>Fahrzeit gesamt</translation>
    </message>
    <message id="net.LST_titoli.23">
        <source>T1</source>
        <translation>T1</translation>
    </message>
    <message id="net.LST_titoli.24">
        <source>T2</source>
        <translation>T2</translation>
    </message>
    <message id="net.LST_campi.0">
        <source>(empty)</source>
        <translation>(leer)</translation>
    </message>
    <message id="net.LST_campi.1">
        <source>Race No.</source>
        <translation>Startnummer</translation>
    </message>
    <message id="net.LST_campi.2">
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message id="net.LST_campi.3">
        <source>Name Surname</source>
        <translation>Vorname Nachname</translation>
    </message>
    <message id="net.LST_campi.4">
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message id="net.LST_campi.5">
        <source>Last Lap Time</source>
        <translation>Letzte Rundenzeit</translation>
    </message>
    <message id="net.LST_campi.6">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="net.LST_campi.7">
        <source>Total Time</source>
        <translation>Gesamtzeit</translation>
    </message>
    <message id="net.LST_campi.8">
        <source>Best Time</source>
        <translation>Beste Zeit</translation>
    </message>
    <message id="net.LST_campi.9">
        <source>Best Lap No.</source>
        <translation>Beste Runde Nr.</translation>
    </message>
    <message id="net.LST_campi.10">
        <source>Gap abs. </source>
        <translation>Abstand abs.</translation>
    </message>
    <message id="net.LST_campi.11">
        <source>Gap rel.</source>
        <translation>Abstand rel.</translation>
    </message>
    <message id="net.LST_campi.12">
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message id="net.LST_campi.13">
        <source>Intermediate-V</source>
        <translation>Zwischenzeiten-V</translation>
    </message>
    <message id="net.LST_campi.14">
        <source>Intermediate-O</source>
        <translation>Zwischenzeiten-O</translation>
    </message>
    <message id="net.LST_campi.15">
        <source>Tempo Box</source>
        <translation>Boxenzeit</translation>
    </message>
    <message id="net.LST_campi.16">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="net.LST_campi.17">
        <source>Perm. Driver</source>
        <translation>Fahrzeit</translation>
    </message>
    <message id="net.LST_campi.18">
        <source>Entrance Box</source>
        <translation>Boxeneinfahrt</translation>
    </message>
    <message id="net.LST_campi.19">
        <source>Box exit </source>
        <translation>Boxenausfahrt</translation>
    </message>
    <message id="net.LST_campi.20">
        <source>Box entrance / exit </source>
        <translation>Boxenein-/ausfahrt</translation>
    </message>
    <message id="net.LST_campi.21">
        <source>Box traffic light </source>
        <translation>Boxenampel</translation>
    </message>
    <message id="net.LST_campi.22">
        <source>Total pilot perm. </source>
        <translation>Fahrzeit gesamt</translation>
    </message>
    <message id="net.LST_campi.23">
        <source>Intermediate 1</source>
        <translation>Zwischenzeit 1</translation>
    </message>
    <message id="net.LST_campi.24">
        <source>Intermediate 2</source>
        <translation>Zwischenzeit 2</translation>
    </message>
    <message id="net.TFormSelCampo">
        <source>Field Selection</source>
        <translation>Feldauswahl</translation>
    </message>
    <message id="net.IDS20">
        <source>Bold</source>
        <translation>Fett gedruckt</translation>
    </message>
    <message id="net.IDS21">
        <source>Underline</source>
        <translation>Unterstreichen</translation>
    </message>
    <message id="net.IDS22">
        <source>Italic</source>
        <translation>Kursiv</translation>
    </message>
    <message id="net.IDS23">
        <source>Strikethrough</source>
        <translation>Durchgestrichen</translation>
    </message>
    <message id="net.IDS34">
        <source>Grid row height</source>
        <translation>Rasterzeilenhöhe</translation>
    </message>
    <message id="net.IDS35">
        <source>pixels</source>
        <translation>Pixel</translation>
    </message>
    <message id="net.IDS36">
        <source>Column: %1</source>
        <translation>Spalte: %1</translation>
    </message>
    <message id="net.IDS37">
        <source>Font: %1-%2-%3</source>
        <translation>Schriftart: %1-%2-%3</translation>
    </message>
    <message id="net.IDS38">
        <source>Field: %1</source>
        <translation>Feld: %1</translation>
    </message>
    <message id="net.ACT_field">
        <source>Field..</source>
        <translation>Aufstellen..</translation>
    </message>
    <message id="net.ACT_font">
        <source>Font..</source>
        <translation>Schriftart..</translation>
    </message>
    <message id="net.ACT_fontColor">
        <source>Color..</source>
        <translation>Farbe..</translation>
    </message>
    <message id="net.ACT_rows">
        <source>Rows height</source>
        <translation>Zeilenhöhe</translation>
    </message>
    <message id="net.ACT_defBmp1">
        <source>Set image End race</source>
        <translation>Bild einstellen Rennen beenden</translation>
    </message>
    <message id="net.ACT_resBmp1">
        <source>Reset image End race</source>
        <translation>Bild zurücksetzen Rennen beenden</translation>
    </message>
</context>
</TS>
