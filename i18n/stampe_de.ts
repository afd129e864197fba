<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="stampe.IDS06">
        <source>No heat selected!</source>
        <translation>Kein Lauf ausgewählt!</translation>
    </message>
    <message id="stampe.IDS07">
        <source>Print template not found!</source>
        <translation>Druckvorlage nicht gefunden!</translation>
    </message>
    <message id="stampe.IDS08">
        <source>Error Printing %1:</source>
        <translation>Fehler beim Drucken %1:</translation>
    </message>
    <message id="stampe.IDS09">
        <source>Error opening editor: %1</source>
        <translation>Fehler beim Öffnen des Editors: %1</translation>
    </message>
    <message id="stampe.IDS10">
        <source>Print Error: %1</source>
        <translation>Druckfehler: %1</translation>
    </message>
    <message id="stampe.IDS11">
        <source>Error: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message id="stampe.unknownField">
        <source>Unknown competitor field: %1</source>
        <translation>Unbekanntes Teilnehmerfeld: %1</translation>
    </message>
    <message id="stampe.noHeat">
        <source>The heat no longer exists.</source>
        <translation>Der Lauf existiert nicht mehr.</translation>
    </message>
    <message id="stampe.warning">
        <source>Print warning: %1</source>
        <translation>Druckhinweis: %1</translation>
    </message>
    <message id="stampe.badId">
        <source>Not a competitor id: %1</source>
        <translation>Keine Fahrer-ID: %1</translation>
    </message>
    <message id="stampe.noCompetitor">
        <source>No competitor selected.</source>
        <translation>Kein Fahrer ausgewählt.</translation>
    </message>
    <message id="stampe.LMDPanelFill1">
        <source>PRINTS</source>
        <translation>DRUCKEN</translation>
    </message>
    <message id="stampe.stripHint">
        <source>Click to exit</source>
        <translation>Klicken zum Verlassen</translation>
    </message>
    <message id="stampe.LAB_batt">
        <source>Heat:</source>
        <translation>Lauf:</translation>
    </message>
    <message id="stampe.BUT_pers">
        <source>Customise prints</source>
        <translation>Drucke anpassen</translation>
    </message>
    <message id="stampe.POP_ediStampe">
        <source>Customise prints</source>
        <translation>Drucke anpassen</translation>
    </message>
    <message id="stampe.PAG_risultati">
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message id="stampe.PAG_griglia">
        <source>Starting grid</source>
        <translation>Startaufstellung</translation>
    </message>
    <message id="stampe.PAG_iscritti">
        <source>Entries</source>
        <translation>Teilnehmer</translation>
    </message>
    <message id="stampe.PAG_evento">
        <source>Event</source>
        <translation>Veranstaltung</translation>
    </message>
    <message id="stampe.CHB_prev">
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message id="stampe.CHB_opt">
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message id="stampe.CHB_giri">
        <source>With lap history</source>
        <translation>Mit Rundenverlauf</translation>
    </message>
    <message id="stampe.CHB_paginaGiri">
        <source>Page break laps</source>
        <translation>Seitenumbruch Runden</translation>
    </message>
    <message id="stampe.CHB_posiz">
        <source>Positions</source>
        <translation>Positionen</translation>
    </message>
    <message id="stampe.CHB_giriPos">
        <source>Sort by position</source>
        <translation>Nach Position sortieren</translation>
    </message>
    <message id="stampe.CHB_giriTempo">
        <source>Sort by time</source>
        <translation>Nach Zeit sortieren</translation>
    </message>
    <message id="stampe.CHB_giriWup">
        <source>With warm-up</source>
        <translation>Mit Warm-up</translation>
    </message>
    <message id="stampe.CHB_hideDxx">
        <source>Hide attributes</source>
        <translation>Attribute ausblenden</translation>
    </message>
    <message id="stampe.CHB_showGhost">
        <source>Show hidden times</source>
        <translation>Versteckte Zeiten zeigen</translation>
    </message>
    <message id="stampe.CHB_definitiva">
        <source>Final</source>
        <translation>Endgültig</translation>
    </message>
    <message id="stampe.CHB_hideNote">
        <source>Hide notes</source>
        <translation>Notizen ausblenden</translation>
    </message>
    <message id="stampe.CHB_pagePitSpeed">
        <source>Page break</source>
        <translation>Seitenumbruch</translation>
    </message>
    <message id="stampe.CHB_inversa">
        <source>Reverse view</source>
        <translation>Umgekehrte Ansicht</translation>
    </message>
    <message id="stampe.CHB_destra">
        <source>Start on the right</source>
        <translation>Start rechts</translation>
    </message>
    <message id="stampe.CHB_eventoSoloTempo">
        <source>Time only</source>
        <translation>Nur Zeit</translation>
    </message>
    <message id="stampe.CHB_transpIscritti">
        <source>With transponder</source>
        <translation>Mit Transponder</translation>
    </message>
    <message id="stampe.RAG_ordine">
        <source>Order</source>
        <translation>Sortierung</translation>
    </message>
    <message id="stampe.RAB_numero">
        <source>Race no.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="stampe.RAB_nome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="stampe.EDI_colonne">
        <source>Columns</source>
        <translation>Spalten</translation>
    </message>
    <message id="stampe.EDI_nFile">
        <source>Drivers per row</source>
        <translation>Fahrer pro Reihe</translation>
    </message>
    <message id="stampe.CBX_campo">
        <source>Print extra field</source>
        <translation>Zusatzfeld drucken</translation>
    </message>
    <message id="stampe.CBX_campiNomi">
        <source>Field selection filter</source>
        <translation>Feldauswahlfilter</translation>
    </message>
    <message id="stampe.colSelezione">
        <source> Field selection</source>
        <translation> Feldauswahl</translation>
    </message>
    <message id="stampe.colSalto">
        <source> Page break</source>
        <translation> Seitenumbruch</translation>
    </message>
    <message id="stampe.empty">
        <source>Empty</source>
        <translation>Leeren</translation>
    </message>
    <message id="stampe.usa">
        <source>Use</source>
        <translation>Verwenden</translation>
    </message>
    <message id="stampe.fileLabel">
        <source>Print file</source>
        <translation>Druckdatei</translation>
    </message>
    <message id="stampe.fileFilter">
        <source>Report templates (*.kvr)</source>
        <translation>Druckvorlagen (*.kvr)</translation>
    </message>
    <message id="stampe.LAB_lista">
        <source>Competitor list</source>
        <translation>Teilnehmerliste</translation>
    </message>
    <message id="stampe.DBG_nomiHint">
        <source>CTRL+F to search</source>
        <translation>STRG+F zum Suchen</translation>
    </message>
    <message id="stampe.colNumero">
        <source>Race no.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="stampe.colPilota">
        <source>Driver</source>
        <translation>Fahrer</translation>
    </message>
    <message id="stampe.colClasse">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="stampe.colCateg">
        <source>Categ.</source>
        <translation>Kateg.</translation>
    </message>
    <message id="stampe.ACT_gara">
        <source>Print heat</source>
        <translation>Lauf drucken</translation>
    </message>
    <message id="stampe.ACT_giri">
        <source>Lap history</source>
        <translation>Rundenverlauf</translation>
    </message>
    <message id="stampe.ACT_giriMedia">
        <source>Lap average/sum/regularity</source>
        <translation>Runden Schnitt/Summe/Gleichm.</translation>
    </message>
    <message id="stampe.ACT_giriSomma">
        <source>Best laps sum</source>
        <translation>Summe beste Runden</translation>
    </message>
    <message id="stampe.ACT_classifica">
        <source>Classification</source>
        <translation>Wertung</translation>
    </message>
    <message id="stampe.ACT_lineaG">
        <source>Yellow line positions</source>
        <translation>Positionen gelbe Linie</translation>
    </message>
    <message id="stampe.ACT_lineaS">
        <source>Start line positions</source>
        <translation>Positionen Startlinie</translation>
    </message>
    <message id="stampe.ACT_pitSpeed">
        <source>Pit lane speed</source>
        <translation>Boxengeschwindigkeit</translation>
    </message>
    <message id="stampe.ACT_partenza">
        <source>Graphic print</source>
        <translation>Grafikdruck</translation>
    </message>
    <message id="stampe.ACT_partenza2">
        <source>Print by position</source>
        <translation>Nach Position drucken</translation>
    </message>
    <message id="stampe.ACT_partenza3">
        <source>Print by number</source>
        <translation>Nach Nummer drucken</translation>
    </message>
    <message id="stampe.ACT_iscritti">
        <source>Print entries</source>
        <translation>Teilnehmer drucken</translation>
    </message>
    <message id="stampe.ACT_transp">
        <source>Transponder labels</source>
        <translation>Transponder-Etiketten</translation>
    </message>
    <message id="stampe.ACT_giriMigliori">
        <source>Best laps</source>
        <translation>Beste Runden</translation>
    </message>
    <message id="stampe.ACT_giriPilota">
        <source>Competitor laps</source>
        <translation>Runden des Teilnehmers</translation>
    </message>
    <message id="stampe.ACT_permane">
        <source>Competitor stay</source>
        <translation>Aufenthalt des Teilnehmers</translation>
    </message>
    <message id="stampe.ACT_logoH">
        <source>Header logo</source>
        <translation>Kopflogo</translation>
    </message>
    <message id="stampe.ACT_logoF">
        <source>Footer logo</source>
        <translation>Fußlogo</translation>
    </message>
    <message id="stampe.ACT_garaEdit">
        <source>Heat report</source>
        <translation>Laufbericht</translation>
    </message>
    <message id="stampe.ACT_edStoricoGiri">
        <source>Lap history</source>
        <translation>Rundenverlauf</translation>
    </message>
    <message id="stampe.ACT_edGiriMedia">
        <source>Lap average/sum/regularity</source>
        <translation>Runden Schnitt/Summe/Gleichm.</translation>
    </message>
    <message id="stampe.ACT_edGiriSomma">
        <source>Laps sum</source>
        <translation>Rundensumme</translation>
    </message>
    <message id="stampe.ACT_edLineaG">
        <source>Yellow / start line positions</source>
        <translation>Positionen gelbe / Startlinie</translation>
    </message>
    <message id="stampe.ACT_edGriglia">
        <source>Starting grid</source>
        <translation>Startaufstellung</translation>
    </message>
    <message id="stampe.ACT_edGriglia2">
        <source>Grid by position</source>
        <translation>Aufstellung nach Position</translation>
    </message>
    <message id="stampe.ACT_edGriglia3">
        <source>Grid by number</source>
        <translation>Aufstellung nach Nummer</translation>
    </message>
    <message id="stampe.ACT_iscrittiEdit">
        <source>Entries</source>
        <translation>Teilnehmer</translation>
    </message>
    <message id="stampe.ACT_edTransp">
        <source>Transponder labels</source>
        <translation>Transponder-Etiketten</translation>
    </message>
    <message id="stampe.ACT_edClassifica">
        <source>Classification</source>
        <translation>Wertung</translation>
    </message>
    <message id="stampe.ACT_edClassificaTeam">
        <source>Team classification</source>
        <translation>Teamwertung</translation>
    </message>
    <message id="stampe.ACT_edPitSpeed">
        <source>Pit lane speed</source>
        <translation>Boxengeschwindigkeit</translation>
    </message>
    <message id="stampe.ACT_edGiriMigliori">
        <source>Best laps</source>
        <translation>Beste Runden</translation>
    </message>
    <message id="stampe.ACT_edGiriPilota">
        <source>Competitor laps</source>
        <translation>Runden des Teilnehmers</translation>
    </message>
    <message id="stampe.ACT_edGiriPilota2">
        <source>Driver laps time only</source>
        <translation>Fahrerrunden nur Zeit</translation>
    </message>
    <message id="stampe.ACT_edPermane">
        <source>Competitor stay</source>
        <translation>Aufenthalt des Teilnehmers</translation>
    </message>
    <message id="stampe.ACT_edTeam">
        <source>Team codes</source>
        <translation>Team-Codes</translation>
    </message>
    <message id="stampe.ACT_edBraccio">
        <source>Team wristbands</source>
        <translation>Team-Armbänder</translation>
    </message>
    <message id="stampe.logoAll">
        <source>All pictures</source>
        <translation>Alle Bilder</translation>
    </message>
    <message id="stampe.noLogoH">
        <source>Do you want to delete the header logo from the prints?</source>
        <translation>Möchten Sie das Kopflogo aus den Drucken entfernen?</translation>
    </message>
    <message id="stampe.noLogoF">
        <source>Do you want to delete the footer logo from the prints?</source>
        <translation>Möchten Sie das Fußlogo aus den Drucken entfernen?</translation>
    </message>
    <message id="stampe.badLogo">
        <source>%1 is not a readable picture.</source>
        <translation>%1 ist kein lesbares Bild.</translation>
    </message>
</context>
</TS>
