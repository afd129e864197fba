<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="views.ACT_addDrv">
        <source>Add driver</source>
        <translation>Aggiungi concorrente</translation>
    </message>
    <message id="views.ACT_addFlag">
        <source>Insert flag</source>
        <translation>Inserisci bandiera</translation>
    </message>
    <message id="views.ACT_addLap">
        <source>Insert lap</source>
        <translation>Inserisci giro</translation>
    </message>
    <message id="views.ACT_aggGiriNome">
        <source>Update names</source>
        <translation>Aggiorna nomi</translation>
    </message>
    <message id="views.ACT_assDissFC">
        <source>Associate / Disassociate</source>
        <translation>Associa / Dissocia</translation>
    </message>
    <message id="views.ACT_assegnaSTG">
        <source>Assign driver</source>
        <translation>Assegna pilota</translation>
    </message>
    <message id="views.ACT_cambioPit">
        <source>Driver change at the pit</source>
        <translation>Cambio pilota al pit</translation>
    </message>
    <message id="views.ACT_chDrvLap">
        <source>Assign new driver to the lap</source>
        <translation>Assegna nuovo pilota al giro</translation>
    </message>
    <message id="views.ACT_chDrvLap.hint">
        <source>Change the driver's association to the individual laps selected without changing the transponder</source>
        <translation>Cambia l'associazione del pilota ai singoli giri selezionati senza modificare il transponder</translation>
    </message>
    <message id="views.ACT_colonne">
        <source>Visible columns</source>
        <translation>Colonne visibili</translation>
    </message>
    <message id="views.ACT_corrGiro">
        <source>Lap correction</source>
        <translation>Correzione giro</translation>
    </message>
    <message id="views.ACT_corrTotDBG">
        <source>Total laps / time correction</source>
        <translation>Correzione giri/tempo totali</translation>
    </message>
    <message id="views.ACT_corrTotali">
        <source>Laps / time correction</source>
        <translation>Correzione giri/tempo</translation>
    </message>
    <message id="views.ACT_delMan">
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message id="views.ACT_delTransp">
        <source>Delete driver</source>
        <translation>Elimina concorrente</translation>
    </message>
    <message id="views.ACT_doppi">
        <source>See alarm</source>
        <translation>Vedi allarme</translation>
    </message>
    <message id="views.ACT_findBest">
        <source>Find best</source>
        <translation>Trova migliore</translation>
    </message>
    <message id="views.ACT_inValid">
        <source>Invalidate / Restore</source>
        <translation>Cancella / Ripristina</translation>
    </message>
    <message id="views.ACT_noTempo">
        <source>Invalidate / Revalidate time</source>
        <translation>Invalida / Rivalida tempo</translation>
    </message>
    <message id="views.ACT_pitManI">
        <source>Force Entry Pit</source>
        <translation>Forza Ingresso Pit</translation>
    </message>
    <message id="views.ACT_pitManO">
        <source>Force Exit Pit</source>
        <translation>Forza Uscita Pit</translation>
    </message>
    <message id="views.ACT_sgancia">
        <source>Dissociate transp.</source>
        <translation>Dissocia transp.</translation>
    </message>
    <message id="views.ACT_spostaFC">
        <source>Move lap</source>
        <translation>Sposta passaggio</translation>
    </message>
    <message id="views.CHB_bandiere">
        <source>Flags</source>
        <translation>Bandiere</translation>
    </message>
    <message id="views.CHB_blocca">
        <source>Block</source>
        <translation>Blocca</translation>
    </message>
    <message id="views.CHB_hideFC.hint">
        <source>Shows the steps of the backup photocells</source>
        <translation>Mostra i passaggi delle fotocellule di backup</translation>
    </message>
    <message id="views.CHB_interm">
        <source>Intermediates</source>
        <translation>Intermedi</translation>
    </message>
    <message id="views.CHB_invalid">
        <source>Invalids</source>
        <translation>Invalidi</translation>
    </message>
    <message id="views.CHB_speedBox.hint">
        <source>Show pit speeds if you exceed the limits</source>
        <translation>Mostra le velocità ai box se superati i limiti</translation>
    </message>
    <message id="views.CHB_speedSegnali">
        <source>Signals</source>
        <translation>Segnali</translation>
    </message>
    <message id="views.CHB_velo">
        <source>Speed</source>
        <translation>Velocità</translation>
    </message>
    <message id="views.IDS47">
        <source>Laps / time correction</source>
        <translation>Correzione giri / tempo</translation>
    </message>
    <message id="views.IDS51">
        <source>Time correction (sec)</source>
        <translation>Correzione tempo (sec)</translation>
    </message>
    <message id="views.IDS_4">
        <source>Average on %1 laps</source>
        <translation>Media su %1 giri</translation>
    </message>
    <message id="views.cancel">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="views.gara.average">
        <source>Average</source>
        <translation>Media</translation>
    </message>
    <message id="views.gara.class">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="views.gara.driver">
        <source>T. driver</source>
        <translation>T. pilota</translation>
    </message>
    <message id="views.gara.laps">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="views.gara.name">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="views.gara.time">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="views.giri.categoria">
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message id="views.giri.classe">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="views.giri.giro">
        <source>Lap</source>
        <translation>Giro</translation>
    </message>
    <message id="views.giri.idNome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="views.giri.nota">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="views.giri.tempo">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="views.giri.tipo">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="views.giri.usRx">
        <source>Rx time</source>
        <translation>Ora Rx</translation>
    </message>
    <message id="views.pass.orario">
        <source>hours</source>
        <translation>orario</translation>
    </message>
    <message id="views.pass.tempo">
        <source>time</source>
        <translation>tempo</translation>
    </message>
    <message id="views.pit.lap">
        <source>Lap</source>
        <translation>Giro</translation>
    </message>
    <message id="views.pit.name">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="views.pit.speed">
        <source>Speed %1</source>
        <translation>Vel. %1</translation>
    </message>
    <message id="views.pit.timeIn">
        <source>Time In</source>
        <translation>Orario In</translation>
    </message>
    <message id="views.pit.timeOut">
        <source>Time Out</source>
        <translation>Orario Out</translation>
    </message>
    <message id="views.giri.numGara">
        <source>Race no.</source>
        <translation>N. gara</translation>
    </message>
    <message id="views.tree.orario">
        <source>Start time</source>
        <translation>Orario</translation>
    </message>
    <message id="views.tree.oraFine">
        <source>End time</source>
        <translation>Ora fine</translation>
    </message>
    <message id="views.tree.durata">
        <source>Duration</source>
        <translation>Durata</translation>
    </message>
    <message id="views.tree.ordinamento">
        <source>Order</source>
        <translation>Ordinamento</translation>
    </message>
    <message id="views.tree.piloti">
        <source>Drivers</source>
        <translation>Piloti</translation>
    </message>
    <message id="views.tree.tipo">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="views.tree.partenza">
        <source>Start</source>
        <translation>Partenza</translation>
    </message>
    <message id="views.tree.descrizione">
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message id="views.display.all">
        <source> --ALL--</source>
        <translation> --ALL--</translation>
    </message>
    <message id="views.display.allInRace">
        <source> --ALL IN RACE--</source>
        <translation> --ALL IN RACE--</translation>
    </message>
    <message id="views.pass.usRx">
        <source>Rx time</source>
        <translation>ora Rx</translation>
    </message>
</context>
</TS>
