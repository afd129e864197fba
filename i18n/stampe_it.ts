<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="stampe.IDS06">
        <source>No heat selected!</source>
        <translation>Nessuna batteria selezionata!</translation>
    </message>
    <message id="stampe.IDS07">
        <source>Print template not found!</source>
        <translation>Modello di stampa non trovato!</translation>
    </message>
    <message id="stampe.IDS08">
        <source>Error Printing %1:</source>
        <translation>Errore nella stampa %1:</translation>
    </message>
    <message id="stampe.IDS09">
        <source>Error opening editor: %1</source>
        <translation>Errore nell'apertura editor %1:</translation>
    </message>
    <message id="stampe.IDS10">
        <source>Print Error: %1</source>
        <translation>Errore stampa %1:</translation>
    </message>
    <message id="stampe.IDS11">
        <source>Error: %1</source>
        <translation>Errore %1:</translation>
    </message>
    <message id="stampe.unknownField">
        <source>Unknown competitor field: %1</source>
        <translation>Campo concorrente sconosciuto: %1</translation>
    </message>
    <message id="stampe.noHeat">
        <source>The heat no longer exists.</source>
        <translation>La batteria non esiste più.</translation>
    </message>
    <message id="stampe.warning">
        <source>Print warning: %1</source>
        <translation>Avviso di stampa: %1</translation>
    </message>
    <message id="stampe.badId">
        <source>Not a competitor id: %1</source>
        <translation>Non è un id di concorrente: %1</translation>
    </message>
    <message id="stampe.noCompetitor">
        <source>No competitor selected.</source>
        <translation>Nessun concorrente selezionato.</translation>
    </message>
    <message id="stampe.LMDPanelFill1">
        <source>PRINTS</source>
        <translation>STAMPE</translation>
    </message>
    <message id="stampe.stripHint">
        <source>Click to exit</source>
        <translation>Click per uscire</translation>
    </message>
    <message id="stampe.LAB_batt">
        <source>Heat:</source>
        <translation>Batteria:</translation>
    </message>
    <message id="stampe.BUT_pers">
        <source>Customise prints</source>
        <translation>Pers. stampe</translation>
    </message>
    <message id="stampe.POP_ediStampe">
        <source>Customise prints</source>
        <translation>Personalizza stampe</translation>
    </message>
    <message id="stampe.PAG_risultati">
        <source>Results</source>
        <translation>Risultati</translation>
    </message>
    <message id="stampe.PAG_griglia">
        <source>Starting grid</source>
        <translation>Griglia partenza</translation>
    </message>
    <message id="stampe.PAG_iscritti">
        <source>Entries</source>
        <translation>Iscritti</translation>
    </message>
    <message id="stampe.PAG_evento">
        <source>Event</source>
        <translation>Evento</translation>
    </message>
    <message id="stampe.CHB_prev">
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message id="stampe.CHB_opt">
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message id="stampe.CHB_giri">
        <source>With lap history</source>
        <translation>Con storico giri</translation>
    </message>
    <message id="stampe.CHB_paginaGiri">
        <source>Page break laps</source>
        <translation>Salto pagina giri</translation>
    </message>
    <message id="stampe.CHB_posiz">
        <source>Positions</source>
        <translation>Posizioni</translation>
    </message>
    <message id="stampe.CHB_giriPos">
        <source>Sort by position</source>
        <translation>Ordina per posizione</translation>
    </message>
    <message id="stampe.CHB_giriTempo">
        <source>Sort by time</source>
        <translation>Ordina per tempo</translation>
    </message>
    <message id="stampe.CHB_giriWup">
        <source>With warm-up</source>
        <translation>Con warmup</translation>
    </message>
    <message id="stampe.CHB_hideDxx">
        <source>Hide attributes</source>
        <translation>Nascondi attributi</translation>
    </message>
    <message id="stampe.CHB_showGhost">
        <source>Show hidden times</source>
        <translation>Vedi tempi nascosti</translation>
    </message>
    <message id="stampe.CHB_definitiva">
        <source>Final</source>
        <translation>Definitiva</translation>
    </message>
    <message id="stampe.CHB_hideNote">
        <source>Hide notes</source>
        <translation>Nascondi note</translation>
    </message>
    <message id="stampe.CHB_pagePitSpeed">
        <source>Page break</source>
        <translation>Salto pagina</translation>
    </message>
    <message id="stampe.CHB_inversa">
        <source>Reverse view</source>
        <translation>Vista inversa</translation>
    </message>
    <message id="stampe.CHB_destra">
        <source>Start on the right</source>
        <translation>Partenza destra</translation>
    </message>
    <message id="stampe.CHB_eventoSoloTempo">
        <source>Time only</source>
        <translation>Solo tempo</translation>
    </message>
    <message id="stampe.CHB_transpIscritti">
        <source>With transponder</source>
        <translation>Con Transponder</translation>
    </message>
    <message id="stampe.RAG_ordine">
        <source>Order</source>
        <translation>Ordinamento</translation>
    </message>
    <message id="stampe.RAB_numero">
        <source>Race no.</source>
        <translation>N. gara</translation>
    </message>
    <message id="stampe.RAB_nome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="stampe.EDI_colonne">
        <source>Columns</source>
        <translation>Colonne</translation>
    </message>
    <message id="stampe.EDI_nFile">
        <source>Drivers per row</source>
        <translation>Piloti per fila</translation>
    </message>
    <message id="stampe.CBX_campo">
        <source>Print extra field</source>
        <translation>Stampa campo aggiuntivo</translation>
    </message>
    <message id="stampe.CBX_campiNomi">
        <source>Field selection filter</source>
        <translation>Filtro selezione campi</translation>
    </message>
    <message id="stampe.colSelezione">
        <source> Field selection</source>
        <translation> Selezione campi</translation>
    </message>
    <message id="stampe.colSalto">
        <source> Page break</source>
        <translation> Salto pagina</translation>
    </message>
    <message id="stampe.empty">
        <source>Empty</source>
        <translation>Svuota</translation>
    </message>
    <message id="stampe.usa">
        <source>Use</source>
        <translation>Usa</translation>
    </message>
    <message id="stampe.fileLabel">
        <source>Print file</source>
        <translation>File di stampa</translation>
    </message>
    <message id="stampe.fileFilter">
        <source>Report templates (*.kvr)</source>
        <translation>Modelli di stampa (*.kvr)</translation>
    </message>
    <message id="stampe.LAB_lista">
        <source>Competitor list</source>
        <translation>Lista concorrenti</translation>
    </message>
    <message id="stampe.DBG_nomiHint">
        <source>CTRL+F to search</source>
        <translation>CTRL+F per ricerca</translation>
    </message>
    <message id="stampe.colNumero">
        <source>Race no.</source>
        <translation>N. gara</translation>
    </message>
    <message id="stampe.colPilota">
        <source>Driver</source>
        <translation>Pilota</translation>
    </message>
    <message id="stampe.colClasse">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="stampe.colCateg">
        <source>Categ.</source>
        <translation>Categ.</translation>
    </message>
    <message id="stampe.ACT_gara">
        <source>Print heat</source>
        <translation>Stampa gara</translation>
    </message>
    <message id="stampe.ACT_giri">
        <source>Lap history</source>
        <translation>Storico giri</translation>
    </message>
    <message id="stampe.ACT_giriMedia">
        <source>Lap average/sum/regularity</source>
        <translation>Media/Somma/Reg. giri</translation>
    </message>
    <message id="stampe.ACT_giriSomma">
        <source>Best laps sum</source>
        <translation>Somma giri migliori</translation>
    </message>
    <message id="stampe.ACT_classifica">
        <source>Classification</source>
        <translation>Classifica</translation>
    </message>
    <message id="stampe.ACT_lineaG">
        <source>Yellow line positions</source>
        <translation>Posizioni linea gialla</translation>
    </message>
    <message id="stampe.ACT_lineaS">
        <source>Start line positions</source>
        <translation>Posizioni linea partenza</translation>
    </message>
    <message id="stampe.ACT_pitSpeed">
        <source>Pit lane speed</source>
        <translation>Velocità box</translation>
    </message>
    <message id="stampe.ACT_partenza">
        <source>Graphic print</source>
        <translation>Stampa grafica</translation>
    </message>
    <message id="stampe.ACT_partenza2">
        <source>Print by position</source>
        <translation>Stampa posizione</translation>
    </message>
    <message id="stampe.ACT_partenza3">
        <source>Print by number</source>
        <translation>Stampa numero</translation>
    </message>
    <message id="stampe.ACT_iscritti">
        <source>Print entries</source>
        <translation>Stampa iscritti</translation>
    </message>
    <message id="stampe.ACT_transp">
        <source>Transponder labels</source>
        <translation>Etichette transponder</translation>
    </message>
    <message id="stampe.ACT_giriMigliori">
        <source>Best laps</source>
        <translation>Giri migliori</translation>
    </message>
    <message id="stampe.ACT_giriPilota">
        <source>Competitor laps</source>
        <translation>Giri concorrente</translation>
    </message>
    <message id="stampe.ACT_permane">
        <source>Competitor stay</source>
        <translation>Permanenza concorrente</translation>
    </message>
    <message id="stampe.ACT_logoH">
        <source>Header logo</source>
        <translation>Logo superiore</translation>
    </message>
    <message id="stampe.ACT_logoF">
        <source>Footer logo</source>
        <translation>Logo inferiore</translation>
    </message>
    <message id="stampe.ACT_garaEdit">
        <source>Heat report</source>
        <translation>Report Gara</translation>
    </message>
    <message id="stampe.ACT_edStoricoGiri">
        <source>Lap history</source>
        <translation>Storico Giri</translation>
    </message>
    <message id="stampe.ACT_edGiriMedia">
        <source>Lap average/sum/regularity</source>
        <translation>Media/Somma/Reg. giri</translation>
    </message>
    <message id="stampe.ACT_edGiriSomma">
        <source>Laps sum</source>
        <translation>Somma giri</translation>
    </message>
    <message id="stampe.ACT_edLineaG">
        <source>Yellow / start line positions</source>
        <translation>Posizioni linea gialla / partenza</translation>
    </message>
    <message id="stampe.ACT_edGriglia">
        <source>Starting grid</source>
        <translation>Griglia di partenza</translation>
    </message>
    <message id="stampe.ACT_edGriglia2">
        <source>Grid by position</source>
        <translation>Griglia posizione</translation>
    </message>
    <message id="stampe.ACT_edGriglia3">
        <source>Grid by number</source>
        <translation>Griglia numero</translation>
    </message>
    <message id="stampe.ACT_iscrittiEdit">
        <source>Entries</source>
        <translation>Iscritti</translation>
    </message>
    <message id="stampe.ACT_edTransp">
        <source>Transponder labels</source>
        <translation>Etichette transponder</translation>
    </message>
    <message id="stampe.ACT_edClassifica">
        <source>Classification</source>
        <translation>Classifica</translation>
    </message>
    <message id="stampe.ACT_edClassificaTeam">
        <source>Team classification</source>
        <translation>Classifica Team</translation>
    </message>
    <message id="stampe.ACT_edPitSpeed">
        <source>Pit lane speed</source>
        <translation>Velocità box</translation>
    </message>
    <message id="stampe.ACT_edGiriMigliori">
        <source>Best laps</source>
        <translation>Giri migliori</translation>
    </message>
    <message id="stampe.ACT_edGiriPilota">
        <source>Competitor laps</source>
        <translation>Giri concorrente</translation>
    </message>
    <message id="stampe.ACT_edGiriPilota2">
        <source>Driver laps time only</source>
        <translation>Giri pilota solo tempo</translation>
    </message>
    <message id="stampe.ACT_edPermane">
        <source>Competitor stay</source>
        <translation>Permanenza concorrente</translation>
    </message>
    <message id="stampe.ACT_edTeam">
        <source>Team codes</source>
        <translation>Codici Team</translation>
    </message>
    <message id="stampe.ACT_edBraccio">
        <source>Team wristbands</source>
        <translation>Braccialetti Team</translation>
    </message>
    <message id="stampe.logoAll">
        <source>All pictures</source>
        <translation>Tutte le immagini</translation>
    </message>
    <message id="stampe.noLogoH">
        <source>Do you want to delete the header logo from the prints?</source>
        <translation>Vuoi cancellare il logo superiore dalle stampe?</translation>
    </message>
    <message id="stampe.noLogoF">
        <source>Do you want to delete the footer logo from the prints?</source>
        <translation>Vuoi cancellare il logo inferiore dalle stampe?</translation>
    </message>
    <message id="stampe.badLogo">
        <source>%1 is not a readable picture.</source>
        <translation>%1 non è un'immagine leggibile.</translation>
    </message>
</context>
</TS>
