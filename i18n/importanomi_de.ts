<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="foto.BTN_cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="foto.BTN_ok">
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message id="foto.CBX_input">
        <source>Video input selection</source>
        <translation>Auswahl des Videoeingangs</translation>
    </message>
    <message id="foto.caption">
        <source>Image capture</source>
        <translation>Bilderfassung</translation>
    </message>
    <message id="importaNomi.ACT_apriFile">
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message id="importaNomi.ACT_apriFileHint">
        <source>Select the XLS file with the competitors to import</source>
        <translation>Die XLS-Datei mit den zu importierenden Teilnehmern wählen</translation>
    </message>
    <message id="importaNomi.ACT_cancFine">
        <source>Delete from here to the end</source>
        <translation>Von hier bis zum Ende löschen</translation>
    </message>
    <message id="importaNomi.ACT_cancInizio">
        <source>Delete from the beginning to here</source>
        <translation>Vom Anfang bis hier löschen</translation>
    </message>
    <message id="importaNomi.ACT_cancRiga">
        <source>Delete row</source>
        <translation>Zeile löschen</translation>
    </message>
    <message id="importaNomi.ACT_importa">
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message id="importaNomi.ACT_importaHint">
        <source>Import the competitors from the marked columns</source>
        <translation>Die Teilnehmer aus den markierten Spalten importieren</translation>
    </message>
    <message id="importaNomi.CHB_azzera">
        <source>Reset all races</source>
        <translation>Alle Rennen zurücksetzen</translation>
    </message>
    <message id="importaNomi.CHB_azzeraNomi">
        <source>Reset names</source>
        <translation>Namen zurücksetzen</translation>
    </message>
    <message id="importaNomi.IDS01">
        <source>Error:</source>
        <translation>Fehler:</translation>
    </message>
    <message id="importaNomi.IDS_categ">
        <source>Gategory</source>
        <translation>Kategorie</translation>
    </message>
    <message id="importaNomi.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Vorgang fehlgeschlagen!
Alle offenen Programme schließen und erneut versuchen.</translation>
    </message>
    <message id="importaNomi.IDS_citta">
        <source>City</source>
        <translation>Stadt</translation>
    </message>
    <message id="importaNomi.IDS_classe">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="importaNomi.IDS_club">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="importaNomi.IDS_cognome">
        <source>Last name</source>
        <translation>Nachname</translation>
    </message>
    <message id="importaNomi.IDS_cognomenome">
        <source>Last name + Name</source>
        <translation>Nachname + Vorname</translation>
    </message>
    <message id="importaNomi.IDS_documento">
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message id="importaNomi.IDS_email">
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message id="importaNomi.IDS_gomme">
        <source>Tyres</source>
        <translation>Reifen</translation>
    </message>
    <message id="importaNomi.IDS_gruppo">
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message id="importaNomi.IDS_indirizzo">
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message id="importaNomi.IDS_licenza">
        <source>License</source>
        <translation>Lizenz</translation>
    </message>
    <message id="importaNomi.IDS_mezzo">
        <source>Vehicle</source>
        <translation>Fahrzeug</translation>
    </message>
    <message id="importaNomi.IDS_natoa">
        <source>Place of birth</source>
        <translation>Geburtsort</translation>
    </message>
    <message id="importaNomi.IDS_natoil">
        <source>Date of birth</source>
        <translation>Geburtsdatum</translation>
    </message>
    <message id="importaNomi.IDS_naz">
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
    <message id="importaNomi.IDS_ngara">
        <source>Race n.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="importaNomi.IDS_nick">
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message id="importaNomi.IDS_nome">
        <source>Name</source>
        <translation>Vorname</translation>
    </message>
    <message id="importaNomi.IDS_nomecognome">
        <source>Name + Last name</source>
        <translation>Vorname + Nachname</translation>
    </message>
    <message id="importaNomi.IDS_note">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="importaNomi.IDS_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="importaNomi.IDS_tel">
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message id="importaNomi.IDS_transp">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="importaNomi.IDSvuota">
        <source>Do you confirm the reset of all races?</source>
        <translation>Das Zurücksetzen aller Rennen bestätigen?</translation>
    </message>
    <message id="importaNomi.LAB_foglio">
        <source>Sheet choice</source>
        <translation>Blattauswahl</translation>
    </message>
    <message id="importaNomi.LMDPanelFill1">
        <source>EXTERNAL REGISTRY IMPORT</source>
        <translation>IMPORT EXTERNER TEILNEHMERLISTE</translation>
    </message>
    <message id="importaNomi.excelFiles">
        <source>Excel files</source>
        <translation>Excel files</translation>
    </message>
    <message id="importaNomi.msgErrColonne">
        <source>The columns "Name" or "Last name" are required!</source>
        <translation>Die Spalten "Vorname" oder "Nachname" werden benötigt!</translation>
    </message>
    <message id="importaNomi.msgInseriti">
        <source>Included %1 drivers.</source>
        <translation>%1 Fahrer eingefügt.</translation>
    </message>
    <message id="importaNomi.noNew">
        <source>No new name has been added!</source>
        <translation>Es wurde kein neuer Name hinzugefügt!</translation>
    </message>
    <message id="importaNomi.righeNum">
        <source>Rows: %1</source>
        <translation>Zeilen: %1</translation>
    </message>
    <message id="importaNomi.rowFailed">
        <source>row %1 (%2): %3</source>
        <translation>Zeile %1 (%2): %3</translation>
    </message>
    <message id="importaNomi.rowsFailed">
        <source>%1 rows were not imported:</source>
        <translation>%1 Zeilen wurden nicht importiert:</translation>
    </message>
</context>
</TS>
