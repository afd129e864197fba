<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="stampe.IDS06">
        <source>No heat selected!</source>
        <translation>No heat selected!</translation>
    </message>
    <message id="stampe.IDS07">
        <source>Print template not found!</source>
        <translation>Print template not found!</translation>
    </message>
    <message id="stampe.IDS08">
        <source>Error Printing %1:</source>
        <translation>Error Printing %1:</translation>
    </message>
    <message id="stampe.IDS09">
        <source>Error opening editor: %1</source>
        <translation>Error opening editor: %1</translation>
    </message>
    <message id="stampe.IDS10">
        <source>Print Error: %1</source>
        <translation>Print Error: %1</translation>
    </message>
    <message id="stampe.IDS11">
        <source>Error: %1</source>
        <translation>Error: %1</translation>
    </message>
    <message id="stampe.unknownField">
        <source>Unknown competitor field: %1</source>
        <translation>Unknown competitor field: %1</translation>
    </message>
    <message id="stampe.noHeat">
        <source>The heat no longer exists.</source>
        <translation>The heat no longer exists.</translation>
    </message>
    <message id="stampe.warning">
        <source>Print warning: %1</source>
        <translation>Print warning: %1</translation>
    </message>
    <message id="stampe.badId">
        <source>Not a competitor id: %1</source>
        <translation>Not a competitor id: %1</translation>
    </message>
    <message id="stampe.noCompetitor">
        <source>No competitor selected.</source>
        <translation>No competitor selected.</translation>
    </message>
    <message id="stampe.LMDPanelFill1">
        <source>PRINTS</source>
        <translation>PRINTS</translation>
    </message>
    <message id="stampe.stripHint">
        <source>Click to exit</source>
        <translation>Click to exit</translation>
    </message>
    <message id="stampe.LAB_batt">
        <source>Heat:</source>
        <translation>Heat:</translation>
    </message>
    <message id="stampe.BUT_pers">
        <source>Customise prints</source>
        <translation>Customise prints</translation>
    </message>
    <message id="stampe.POP_ediStampe">
        <source>Customise prints</source>
        <translation>Customise prints</translation>
    </message>
    <message id="stampe.PAG_risultati">
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message id="stampe.PAG_griglia">
        <source>Starting grid</source>
        <translation>Starting grid</translation>
    </message>
    <message id="stampe.PAG_iscritti">
        <source>Entries</source>
        <translation>Entries</translation>
    </message>
    <message id="stampe.PAG_evento">
        <source>Event</source>
        <translation>Event</translation>
    </message>
    <message id="stampe.CHB_prev">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="stampe.CHB_opt">
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message id="stampe.CHB_giri">
        <source>With lap history</source>
        <translation>With lap history</translation>
    </message>
    <message id="stampe.CHB_paginaGiri">
        <source>Page break laps</source>
        <translation>Page break laps</translation>
    </message>
    <message id="stampe.CHB_posiz">
        <source>Positions</source>
        <translation>Positions</translation>
    </message>
    <message id="stampe.CHB_giriPos">
        <source>Sort by position</source>
        <translation>Sort by position</translation>
    </message>
    <message id="stampe.CHB_giriTempo">
        <source>Sort by time</source>
        <translation>Sort by time</translation>
    </message>
    <message id="stampe.CHB_giriWup">
        <source>With warm-up</source>
        <translation>With warm-up</translation>
    </message>
    <message id="stampe.CHB_hideDxx">
        <source>Hide attributes</source>
        <translation>Hide attributes</translation>
    </message>
    <message id="stampe.CHB_showGhost">
        <source>Show hidden times</source>
        <translation>Show hidden times</translation>
    </message>
    <message id="stampe.CHB_definitiva">
        <source>Final</source>
        <translation>Final</translation>
    </message>
    <message id="stampe.CHB_hideNote">
        <source>Hide notes</source>
        <translation>Hide notes</translation>
    </message>
    <message id="stampe.CHB_pagePitSpeed">
        <source>Page break</source>
        <translation>Page break</translation>
    </message>
    <message id="stampe.CHB_inversa">
        <source>Reverse view</source>
        <translation>Reverse view</translation>
    </message>
    <message id="stampe.CHB_destra">
        <source>Start on the right</source>
        <translation>Start on the right</translation>
    </message>
    <message id="stampe.CHB_eventoSoloTempo">
        <source>Time only</source>
        <translation>Time only</translation>
    </message>
    <message id="stampe.CHB_transpIscritti">
        <source>With transponder</source>
        <translation>With transponder</translation>
    </message>
    <message id="stampe.RAG_ordine">
        <source>Order</source>
        <translation>Order</translation>
    </message>
    <message id="stampe.RAB_numero">
        <source>Race no.</source>
        <translation>Race no.</translation>
    </message>
    <message id="stampe.RAB_nome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="stampe.EDI_colonne">
        <source>Columns</source>
        <translation>Columns</translation>
    </message>
    <message id="stampe.EDI_nFile">
        <source>Drivers per row</source>
        <translation>Drivers per row</translation>
    </message>
    <message id="stampe.CBX_campo">
        <source>Print extra field</source>
        <translation>Print extra field</translation>
    </message>
    <message id="stampe.CBX_campiNomi">
        <source>Field selection filter</source>
        <translation>Field selection filter</translation>
    </message>
    <message id="stampe.colSelezione">
        <source> Field selection</source>
        <translation> Field selection</translation>
    </message>
    <message id="stampe.colSalto">
        <source> Page break</source>
        <translation> Page break</translation>
    </message>
    <message id="stampe.empty">
        <source>Empty</source>
        <translation>Empty</translation>
    </message>
    <message id="stampe.usa">
        <source>Use</source>
        <translation>Use</translation>
    </message>
    <message id="stampe.fileLabel">
        <source>Print file</source>
        <translation>Print file</translation>
    </message>
    <message id="stampe.fileFilter">
        <source>Report templates (*.kvr)</source>
        <translation>Report templates (*.kvr)</translation>
    </message>
    <message id="stampe.LAB_lista">
        <source>Competitor list</source>
        <translation>Competitor list</translation>
    </message>
    <message id="stampe.DBG_nomiHint">
        <source>CTRL+F to search</source>
        <translation>CTRL+F to search</translation>
    </message>
    <message id="stampe.colNumero">
        <source>Race no.</source>
        <translation>Race no.</translation>
    </message>
    <message id="stampe.colPilota">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="stampe.colClasse">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="stampe.colCateg">
        <source>Categ.</source>
        <translation>Categ.</translation>
    </message>
    <message id="stampe.ACT_gara">
        <source>Print heat</source>
        <translation>Print heat</translation>
    </message>
    <message id="stampe.ACT_giri">
        <source>Lap history</source>
        <translation>Lap history</translation>
    </message>
    <message id="stampe.ACT_giriMedia">
        <source>Lap average/sum/regularity</source>
        <translation>Lap average/sum/regularity</translation>
    </message>
    <message id="stampe.ACT_giriSomma">
        <source>Best laps sum</source>
        <translation>Best laps sum</translation>
    </message>
    <message id="stampe.ACT_classifica">
        <source>Classification</source>
        <translation>Classification</translation>
    </message>
    <message id="stampe.ACT_lineaG">
        <source>Yellow line positions</source>
        <translation>Yellow line positions</translation>
    </message>
    <message id="stampe.ACT_lineaS">
        <source>Start line positions</source>
        <translation>Start line positions</translation>
    </message>
    <message id="stampe.ACT_pitSpeed">
        <source>Pit lane speed</source>
        <translation>Pit lane speed</translation>
    </message>
    <message id="stampe.ACT_partenza">
        <source>Graphic print</source>
        <translation>Graphic print</translation>
    </message>
    <message id="stampe.ACT_partenza2">
        <source>Print by position</source>
        <translation>Print by position</translation>
    </message>
    <message id="stampe.ACT_partenza3">
        <source>Print by number</source>
        <translation>Print by number</translation>
    </message>
    <message id="stampe.ACT_iscritti">
        <source>Print entries</source>
        <translation>Print entries</translation>
    </message>
    <message id="stampe.ACT_transp">
        <source>Transponder labels</source>
        <translation>Transponder labels</translation>
    </message>
    <message id="stampe.ACT_giriMigliori">
        <source>Best laps</source>
        <translation>Best laps</translation>
    </message>
    <message id="stampe.ACT_giriPilota">
        <source>Competitor laps</source>
        <translation>Competitor laps</translation>
    </message>
    <message id="stampe.ACT_permane">
        <source>Competitor stay</source>
        <translation>Competitor stay</translation>
    </message>
    <message id="stampe.ACT_logoH">
        <source>Header logo</source>
        <translation>Header logo</translation>
    </message>
    <message id="stampe.ACT_logoF">
        <source>Footer logo</source>
        <translation>Footer logo</translation>
    </message>
    <message id="stampe.ACT_garaEdit">
        <source>Heat report</source>
        <translation>Heat report</translation>
    </message>
    <message id="stampe.ACT_edStoricoGiri">
        <source>Lap history</source>
        <translation>Lap history</translation>
    </message>
    <message id="stampe.ACT_edGiriMedia">
        <source>Lap average/sum/regularity</source>
        <translation>Lap average/sum/regularity</translation>
    </message>
    <message id="stampe.ACT_edGiriSomma">
        <source>Laps sum</source>
        <translation>Laps sum</translation>
    </message>
    <message id="stampe.ACT_edLineaG">
        <source>Yellow / start line positions</source>
        <translation>Yellow / start line positions</translation>
    </message>
    <message id="stampe.ACT_edGriglia">
        <source>Starting grid</source>
        <translation>Starting grid</translation>
    </message>
    <message id="stampe.ACT_edGriglia2">
        <source>Grid by position</source>
        <translation>Grid by position</translation>
    </message>
    <message id="stampe.ACT_edGriglia3">
        <source>Grid by number</source>
        <translation>Grid by number</translation>
    </message>
    <message id="stampe.ACT_iscrittiEdit">
        <source>Entries</source>
        <translation>Entries</translation>
    </message>
    <message id="stampe.ACT_edTransp">
        <source>Transponder labels</source>
        <translation>Transponder labels</translation>
    </message>
    <message id="stampe.ACT_edClassifica">
        <source>Classification</source>
        <translation>Classification</translation>
    </message>
    <message id="stampe.ACT_edClassificaTeam">
        <source>Team classification</source>
        <translation>Team classification</translation>
    </message>
    <message id="stampe.ACT_edPitSpeed">
        <source>Pit lane speed</source>
        <translation>Pit lane speed</translation>
    </message>
    <message id="stampe.ACT_edGiriMigliori">
        <source>Best laps</source>
        <translation>Best laps</translation>
    </message>
    <message id="stampe.ACT_edGiriPilota">
        <source>Competitor laps</source>
        <translation>Competitor laps</translation>
    </message>
    <message id="stampe.ACT_edGiriPilota2">
        <source>Driver laps time only</source>
        <translation>Driver laps time only</translation>
    </message>
    <message id="stampe.ACT_edPermane">
        <source>Competitor stay</source>
        <translation>Competitor stay</translation>
    </message>
    <message id="stampe.ACT_edTeam">
        <source>Team codes</source>
        <translation>Team codes</translation>
    </message>
    <message id="stampe.ACT_edBraccio">
        <source>Team wristbands</source>
        <translation>Team wristbands</translation>
    </message>
    <message id="stampe.logoAll">
        <source>All pictures</source>
        <translation>All pictures</translation>
    </message>
    <message id="stampe.noLogoH">
        <source>Do you want to delete the header logo from the prints?</source>
        <translation>Do you want to delete the header logo from the prints?</translation>
    </message>
    <message id="stampe.noLogoF">
        <source>Do you want to delete the footer logo from the prints?</source>
        <translation>Do you want to delete the footer logo from the prints?</translation>
    </message>
    <message id="stampe.badLogo">
        <source>%1 is not a readable picture.</source>
        <translation>%1 is not a readable picture.</translation>
    </message>
</context>
</TS>
