<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="foto.BTN_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="foto.BTN_ok">
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message id="foto.CBX_input">
        <source>Video input selection</source>
        <translation>Selezione ingresso video</translation>
    </message>
    <message id="foto.caption">
        <source>Image capture</source>
        <translation>Acquisizione immagine</translation>
    </message>
    <message id="importaNomi.ACT_apriFile">
        <source>Open File</source>
        <translation>Apri File</translation>
    </message>
    <message id="importaNomi.ACT_apriFileHint">
        <source>Select the XLS file with the competitors to import</source>
        <translation>Seleziona il file XLS con i concorrenti da importare</translation>
    </message>
    <message id="importaNomi.ACT_cancFine">
        <source>Delete from here to the end</source>
        <translation>Cancella da qui alla fine</translation>
    </message>
    <message id="importaNomi.ACT_cancInizio">
        <source>Delete from the beginning to here</source>
        <translation>Cancella dall'inizio fino qui</translation>
    </message>
    <message id="importaNomi.ACT_cancRiga">
        <source>Delete row</source>
        <translation>Cancella riga</translation>
    </message>
    <message id="importaNomi.ACT_importa">
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message id="importaNomi.ACT_importaHint">
        <source>Import the competitors from the marked columns</source>
        <translation>Importa i concorrenti dalle colonne contassegnate</translation>
    </message>
    <message id="importaNomi.CHB_azzera">
        <source>Reset all races</source>
        <translation>Azzera tutte le gare</translation>
    </message>
    <message id="importaNomi.CHB_azzeraNomi">
        <source>Reset names</source>
        <translation>Azzera nomi</translation>
    </message>
    <message id="importaNomi.IDS01">
        <source>Error:</source>
        <translation>Errore:</translation>
    </message>
    <message id="importaNomi.IDS_categ">
        <source>Gategory</source>
        <translation>Categoria</translation>
    </message>
    <message id="importaNomi.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Operazione fallita!
Chiudere tutti i programmi aperti e riprovare.</translation>
    </message>
    <message id="importaNomi.IDS_citta">
        <source>City</source>
        <translation>Città</translation>
    </message>
    <message id="importaNomi.IDS_classe">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="importaNomi.IDS_club">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="importaNomi.IDS_cognome">
        <source>Last name</source>
        <translation>Cognome</translation>
    </message>
    <message id="importaNomi.IDS_cognomenome">
        <source>Last name + Name</source>
        <translation>Cognome + Nome</translation>
    </message>
    <message id="importaNomi.IDS_documento">
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message id="importaNomi.IDS_email">
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message id="importaNomi.IDS_gomme">
        <source>Tyres</source>
        <translation>Gomme</translation>
    </message>
    <message id="importaNomi.IDS_gruppo">
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message id="importaNomi.IDS_indirizzo">
        <source>Address</source>
        <translation>Indirizzo</translation>
    </message>
    <message id="importaNomi.IDS_licenza">
        <source>License</source>
        <translation>Licenza</translation>
    </message>
    <message id="importaNomi.IDS_mezzo">
        <source>Vehicle</source>
        <translation>Mezzo</translation>
    </message>
    <message id="importaNomi.IDS_natoa">
        <source>Place of birth</source>
        <translation>Luogo di nascita</translation>
    </message>
    <message id="importaNomi.IDS_natoil">
        <source>Date of birth</source>
        <translation>Data di nascita</translation>
    </message>
    <message id="importaNomi.IDS_naz">
        <source>Nation</source>
        <translation>Nazione</translation>
    </message>
    <message id="importaNomi.IDS_ngara">
        <source>Race n.</source>
        <translation>n. Gara</translation>
    </message>
    <message id="importaNomi.IDS_nick">
        <source>Nickname</source>
        <translation>Nick</translation>
    </message>
    <message id="importaNomi.IDS_nome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="importaNomi.IDS_nomecognome">
        <source>Name + Last name</source>
        <translation>Nome + Cognome</translation>
    </message>
    <message id="importaNomi.IDS_note">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="importaNomi.IDS_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="importaNomi.IDS_tel">
        <source>Telephone</source>
        <translation>Telefono</translation>
    </message>
    <message id="importaNomi.IDS_transp">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="importaNomi.IDSvuota">
        <source>Do you confirm the reset of all races?</source>
        <translation>Confermi l'azzeramento di tutte le gare?</translation>
    </message>
    <message id="importaNomi.LAB_foglio">
        <source>Sheet choice</source>
        <translation>Scelta Foglio</translation>
    </message>
    <message id="importaNomi.LMDPanelFill1">
        <source>EXTERNAL REGISTRY IMPORT</source>
        <translation>IMPORTAZIONE ANAGRAFICA ESTERNA</translation>
    </message>
    <message id="importaNomi.excelFiles">
        <source>Excel files</source>
        <translation>Excel files</translation>
    </message>
    <message id="importaNomi.msgErrColonne">
        <source>The columns "Name" or "Last name" are required!</source>
        <translation>Servono almeno le colonne "Nome" o "Cognome"!</translation>
    </message>
    <message id="importaNomi.msgInseriti">
        <source>Included %1 drivers.</source>
        <translation>Inseriti %1 concorrenti.</translation>
    </message>
    <message id="importaNomi.noNew">
        <source>No new name has been added!</source>
        <translation>Non è stato aggiunto nessun nuovo nome!</translation>
    </message>
    <message id="importaNomi.righeNum">
        <source>Rows: %1</source>
        <translation>Righe: %1</translation>
    </message>
    <message id="importaNomi.rowFailed">
        <source>row %1 (%2): %3</source>
        <translation>riga %1 (%2): %3</translation>
    </message>
    <message id="importaNomi.rowsFailed">
        <source>%1 rows were not imported:</source>
        <translation>%1 righe non sono state importate:</translation>
    </message>
</context>
</TS>
