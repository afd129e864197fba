<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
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
        <translation>Video input selection</translation>
    </message>
    <message id="foto.caption">
        <source>Image capture</source>
        <translation>Image capture</translation>
    </message>
    <message id="importaNomi.ACT_apriFile">
        <source>Open File</source>
        <translation>Open File</translation>
    </message>
    <message id="importaNomi.ACT_apriFileHint">
        <source>Select the XLS file with the competitors to import</source>
        <translation>Select the XLS file with the competitors to import</translation>
    </message>
    <message id="importaNomi.ACT_cancFine">
        <source>Delete from here to the end</source>
        <translation>Delete from here to the end</translation>
    </message>
    <message id="importaNomi.ACT_cancInizio">
        <source>Delete from the beginning to here</source>
        <translation>Delete from the beginning to here</translation>
    </message>
    <message id="importaNomi.ACT_cancRiga">
        <source>Delete row</source>
        <translation>Delete row</translation>
    </message>
    <message id="importaNomi.ACT_importa">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="importaNomi.ACT_importaHint">
        <source>Import the competitors from the marked columns</source>
        <translation>Import the competitors from the marked columns</translation>
    </message>
    <message id="importaNomi.CHB_azzera">
        <source>Reset all races</source>
        <translation>Reset all races</translation>
    </message>
    <message id="importaNomi.CHB_azzeraNomi">
        <source>Reset names</source>
        <translation>Reset names</translation>
    </message>
    <message id="importaNomi.IDS01">
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message id="importaNomi.IDS_categ">
        <source>Gategory</source>
        <translation>Gategory</translation>
    </message>
    <message id="importaNomi.IDS_chiudi">
        <source>Operation failed!
Close all open programs and try again.</source>
        <translation>Operation failed!
Close all open programs and try again.</translation>
    </message>
    <message id="importaNomi.IDS_citta">
        <source>City</source>
        <translation>City</translation>
    </message>
    <message id="importaNomi.IDS_classe">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="importaNomi.IDS_club">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="importaNomi.IDS_cognome">
        <source>Last name</source>
        <translation>Last name</translation>
    </message>
    <message id="importaNomi.IDS_cognomenome">
        <source>Last name + Name</source>
        <translation>Last name + Name</translation>
    </message>
    <message id="importaNomi.IDS_documento">
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message id="importaNomi.IDS_email">
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message id="importaNomi.IDS_gomme">
        <source>Tyres</source>
        <translation>Tyres</translation>
    </message>
    <message id="importaNomi.IDS_gruppo">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="importaNomi.IDS_indirizzo">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="importaNomi.IDS_licenza">
        <source>License</source>
        <translation>License</translation>
    </message>
    <message id="importaNomi.IDS_mezzo">
        <source>Vehicle</source>
        <translation>Vehicle</translation>
    </message>
    <message id="importaNomi.IDS_natoa">
        <source>Place of birth</source>
        <translation>Place of birth</translation>
    </message>
    <message id="importaNomi.IDS_natoil">
        <source>Date of birth</source>
        <translation>Date of birth</translation>
    </message>
    <message id="importaNomi.IDS_naz">
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
    <message id="importaNomi.IDS_ngara">
        <source>Race n.</source>
        <translation>Race n.</translation>
    </message>
    <message id="importaNomi.IDS_nick">
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message id="importaNomi.IDS_nome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="importaNomi.IDS_nomecognome">
        <source>Name + Last name</source>
        <translation>Name + Last name</translation>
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
        <translation>Telephone</translation>
    </message>
    <message id="importaNomi.IDS_transp">
        <source>Transponder</source>
        <translation>Transponder</translation>
    </message>
    <message id="importaNomi.IDSvuota">
        <source>Do you confirm the reset of all races?</source>
        <translation>Do you confirm the reset of all races?</translation>
    </message>
    <message id="importaNomi.LAB_foglio">
        <source>Sheet choice</source>
        <translation>Sheet choice</translation>
    </message>
    <message id="importaNomi.LMDPanelFill1">
        <source>EXTERNAL REGISTRY IMPORT</source>
        <translation>EXTERNAL REGISTRY IMPORT</translation>
    </message>
    <message id="importaNomi.excelFiles">
        <source>Excel files</source>
        <translation>Excel files</translation>
    </message>
    <message id="importaNomi.msgErrColonne">
        <source>The columns "Name" or "Last name" are required!</source>
        <translation>The columns "Name" or "Last name" are required!</translation>
    </message>
    <message id="importaNomi.msgInseriti">
        <source>Included %1 drivers.</source>
        <translation>Included %1 drivers.</translation>
    </message>
    <message id="importaNomi.noNew">
        <source>No new name has been added!</source>
        <translation>No new name has been added!</translation>
    </message>
    <message id="importaNomi.righeNum">
        <source>Rows: %1</source>
        <translation>Rows: %1</translation>
    </message>
    <message id="importaNomi.rowFailed">
        <source>row %1 (%2): %3</source>
        <translation>row %1 (%2): %3</translation>
    </message>
    <message id="importaNomi.rowsFailed">
        <source>%1 rows were not imported:</source>
        <translation>%1 rows were not imported:</translation>
    </message>
</context>
</TS>
