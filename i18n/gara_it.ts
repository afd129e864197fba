<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="gara.ACT_addLap">
        <source>Insert lap</source>
        <translation>Aggiungi giro</translation>
    </message>
    <message id="gara.ACT_addPosto">
        <source>Insert passing</source>
        <translation>Inserisci passaggio</translation>
    </message>
    <message id="gara.ACT_aggiorna">
        <source>Refresh</source>
        <translation>Aggiorna</translation>
    </message>
    <message id="gara.ACT_assDisPosto">
        <source>Associate / Disassociate passing</source>
        <translation>Associa / Dissocia passaggio</translation>
    </message>
    <message id="gara.ACT_assegna">
        <source>Assign driver</source>
        <translation>Assegna pilota</translation>
    </message>
    <message id="gara.ACT_corrT">
        <source>Time correction</source>
        <translation>Correzione tempo</translation>
    </message>
    <message id="gara.ACT_delGiro">
        <source>Delete lap</source>
        <translation>Elimina giro</translation>
    </message>
    <message id="gara.ACT_delPasso">
        <source>Delete passing</source>
        <translation>Elimina passaggio</translation>
    </message>
    <message id="gara.ACT_giriTempo">
        <source>Total laps / time correction</source>
        <translation>Correzione giri/tempo totali</translation>
    </message>
    <message id="gara.ACT_invalid">
        <source>Invalidate / Restore</source>
        <translation>Cancella / Ripristina</translation>
    </message>
    <message id="gara.ACT_invalidPosto">
        <source>Invalidate / Restore passing</source>
        <translation>Cancella / Ripristina passaggio</translation>
    </message>
    <message id="gara.IDS03">
        <source>Driver selection</source>
        <translation>Scelta pilota</translation>
    </message>
    <message id="gara.IDS04">
        <source>Driver already in the race</source>
        <translation>Pilota già in gara</translation>
    </message>
    <message id="gara.IDS05">
        <source>Lap time correction</source>
        <translation>Correzione tempo giro</translation>
    </message>
    <message id="gara.IDS06">
        <source>Value too low!</source>
        <translation>Valore troppo basso!</translation>
    </message>
    <message id="gara.IDS07">
        <source>Do you confirm the status change?</source>
        <translation>Confermi il cambio di stato?</translation>
    </message>
    <message id="gara.IDS08">
        <source>Insert new lap</source>
        <translation>Inserimento nuovo giro</translation>
    </message>
    <message id="gara.IDS09">
        <source>Total laps / time correction</source>
        <translation>Correzione giri/tempo totali</translation>
    </message>
    <message id="gara.IDS10">
        <source>It is not possible to delete a normal passage</source>
        <translation>Non è possibile cancellare un passaggio normale</translation>
    </message>
    <message id="gara.IDS11">
        <source>Do you confirm the cancellation of the passage?</source>
        <translation>Confermi la cancellazione del passaggio?</translation>
    </message>
    <message id="gara.IDS11A">
        <source>Do you confirm the deletion of the selected passages?</source>
        <translation>Confermi la cancellazione dei passaggi selezionati?</translation>
    </message>
    <message id="gara.IDS12">
        <source>Driver already assigned!
Do you want to continue to replace it?</source>
        <translation>Pilota già assegnato!
Vuoi proseguire per sostituirlo?</translation>
    </message>
    <message id="gara.IDS13">
        <source>Do you confirm the status change of the selected progressive?</source>
        <translation>Confermi il cambio di stato del progressivo selezionato?</translation>
    </message>
    <message id="gara.IDS13A">
        <source>Do you confirm the status change of the selected progressives?</source>
        <translation>Confermi il cambio di stato dei progressivi selezionati?</translation>
    </message>
    <message id="gara.IDS14">
        <source>Lap assignment</source>
        <translation>Assegnazione giro</translation>
    </message>
    <message id="gara.IDS15">
        <source>Confirm the disassociation of the manual lap from the driver:</source>
        <translation>Confermi la dissociazione del giro manuale dal concorrente:</translation>
    </message>
    <message id="gara.IDS16">
        <source>Values not all filled in!</source>
        <translation>Valori non tutti compilati!</translation>
    </message>
    <message id="gara.IDS17">
        <source>Insert new passing</source>
        <translation>Inserimento nuovo passaggio</translation>
    </message>
    <message id="gara.IDS18">
        <source>Rows: %1</source>
        <translation>Righe: %1</translation>
    </message>
    <message id="gara.PAG_passaggi">
        <source>Passing</source>
        <translation>Passaggi</translation>
    </message>
    <message id="gara.caption">
        <source>LAPS TIME MANAGEMENT</source>
        <translation>GARA</translation>
    </message>
    <message id="gara.colBatt">
        <source>Heat</source>
        <translation>Batteria</translation>
    </message>
    <message id="gara.colCateg">
        <source>Categ.</source>
        <translation>Categ.</translation>
    </message>
    <message id="gara.colClasse">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="gara.colGap">
        <source>Gap 1° / r.</source>
        <translation>Gap 1° / r.</translation>
    </message>
    <message id="gara.colGiri">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="gara.colN">
        <source>n.</source>
        <translation>n.</translation>
    </message>
    <message id="gara.colNome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="gara.colNota">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="gara.colNum">
        <source>Num</source>
        <translation>Num</translation>
    </message>
    <message id="gara.colOra">
        <source>Rx time</source>
        <translation>Ora Rx</translation>
    </message>
    <message id="gara.colPassaggio">
        <source>Passing</source>
        <translation>Passaggio</translation>
    </message>
    <message id="gara.colPosiz">
        <source>Pos.</source>
        <translation>Posiz.</translation>
    </message>
    <message id="gara.colSettore">
        <source>Sector</source>
        <translation>Settore</translation>
    </message>
    <message id="gara.colTempo">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="gara.colTipo">
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message id="gara.colTransp">
        <source>Transp.</source>
        <translation>Transp.</translation>
    </message>
    <message id="gara.error">
        <source>Race view:</source>
        <translation>Vista gara:</translation>
    </message>
</context>
</TS>
