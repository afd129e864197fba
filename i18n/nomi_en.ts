<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="control.FormChkColonneSort">
        <source>Sort by (drag to change the order)</source>
        <translation>Sort by (drag to change the order)</translation>
    </message>
    <message id="nomi.ACT_aggiungi">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="nomi.ACT_aggiungiHint">
        <source>Adds a new competitor</source>
        <translation>Adds a new competitor</translation>
    </message>
    <message id="nomi.ACT_clearFoto">
        <source>Clear Photo</source>
        <translation>Clear Photo</translation>
    </message>
    <message id="nomi.ACT_clearFotoHint">
        <source>Clears the picture</source>
        <translation>Clears the picture</translation>
    </message>
    <message id="nomi.ACT_elimina">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="nomi.ACT_eliminaHint">
        <source>Deletes the selected competitor</source>
        <translation>Deletes the selected competitor</translation>
    </message>
    <message id="nomi.ACT_esportaFile">
        <source>Export Entrants</source>
        <translation>Export Entrants</translation>
    </message>
    <message id="nomi.ACT_esportaFileHint">
        <source>Exports a file with all the visible data of the register</source>
        <translation>Exports a file with all the visible data of the register</translation>
    </message>
    <message id="nomi.ACT_esportaFoto">
        <source>Export Photo</source>
        <translation>Export Photo</translation>
    </message>
    <message id="nomi.ACT_esportaFotoHint">
        <source>Exports the competitor's picture</source>
        <translation>Exports the competitor's picture</translation>
    </message>
    <message id="nomi.ACT_importa">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="nomi.ACT_importaFoto">
        <source>Import Photo</source>
        <translation>Import Photo</translation>
    </message>
    <message id="nomi.ACT_importaFotoHint">
        <source>Changes the competitor's picture</source>
        <translation>Changes the competitor's picture</translation>
    </message>
    <message id="nomi.ACT_importaHint">
        <source>Imports the competitors from an Excel file</source>
        <translation>Imports the competitors from an Excel file</translation>
    </message>
    <message id="nomi.ACT_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="nomi.ACT_infoHint">
        <source>Shows or hides the information panel</source>
        <translation>Shows or hides the information panel</translation>
    </message>
    <message id="nomi.ACT_modifica">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="nomi.ACT_modificaHint">
        <source>Edits the competitor's data</source>
        <translation>Edits the competitor's data</translation>
    </message>
    <message id="nomi.ACT_normalizza">
        <source>Normalise</source>
        <translation>Normalise</translation>
    </message>
    <message id="nomi.ACT_normalizzaHint">
        <source>Normalises name and surname with only the initial in capitals.
With Shift held they become upper case</source>
        <translation>Normalises name and surname with only the initial in capitals.
With Shift held they become upper case</translation>
    </message>
    <message id="nomi.ACT_nuovaFoto">
        <source>New Photo</source>
        <translation>New Photo</translation>
    </message>
    <message id="nomi.ACT_nuovaFotoHint">
        <source>Takes a new photo from the camera and updates the register</source>
        <translation>Takes a new photo from the camera and updates the register</translation>
    </message>
    <message id="nomi.ACT_stampaPilota">
        <source>Print Driver Wristband</source>
        <translation>Print Driver Wristband</translation>
    </message>
    <message id="nomi.ACT_stampaPilotaHint">
        <source>Prints the wristband of the selected driver</source>
        <translation>Prints the wristband of the selected driver</translation>
    </message>
    <message id="nomi.ACT_stampaTeam">
        <source>Print Team Wristbands</source>
        <translation>Print Team Wristbands</translation>
    </message>
    <message id="nomi.ACT_stampaTeamA4">
        <source>Print Team Codes</source>
        <translation>Print Team Codes</translation>
    </message>
    <message id="nomi.ACT_stampaTeamA4Hint">
        <source>Prints the team's codes on paper</source>
        <translation>Prints the team's codes on paper</translation>
    </message>
    <message id="nomi.ACT_stampaTeamHint">
        <source>Prints every wristband of the selected team</source>
        <translation>Prints every wristband of the selected team</translation>
    </message>
    <message id="nomi.ACT_succ">
        <source>Next</source>
        <translation>Next</translation>
    </message>
    <message id="nomi.ACT_succHint">
        <source>Goes to the next competitor matching the search</source>
        <translation>Goes to the next competitor matching the search</translation>
    </message>
    <message id="nomi.ACT_trova">
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message id="nomi.ACT_trovaHint">
        <source>Searches a competitor by surname or licence</source>
        <translation>Searches a competitor by surname or licence</translation>
    </message>
    <message id="nomi.ACT_zeroTransp">
        <source>Clear transponders</source>
        <translation>Clear transponders</translation>
    </message>
    <message id="nomi.ACT_zeroTranspHint">
        <source>Clears every transponder of the competitors in the register</source>
        <translation>Clears every transponder of the competitors in the register</translation>
    </message>
    <message id="nomi.BBT_dopoHint">
        <source>Next competitor</source>
        <translation>Next competitor</translation>
    </message>
    <message id="nomi.BBT_primaHint">
        <source>Previous competitor</source>
        <translation>Previous competitor</translation>
    </message>
    <message id="nomi.BTN_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="nomi.CHB_anteprima">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="nomi.CHB_esclusoHint">
        <source>The competitor is left out of the composition of the following phases</source>
        <translation>The competitor is left out of the composition of the following phases</translation>
    </message>
    <message id="nomi.CHB_noTempi">
        <source>Hide times</source>
        <translation>Hide times</translation>
    </message>
    <message id="nomi.CHB_teamHint">
        <source>Tick when this is the Team Master</source>
        <translation>Tick when this is the Team Master</translation>
    </message>
    <message id="nomi.EDI_cognomeHint">
        <source>Competitor surname / Team name</source>
        <translation>Competitor surname / Team name</translation>
    </message>
    <message id="nomi.FormTrova">
        <source>Competitor search</source>
        <translation>Competitor search</translation>
    </message>
    <message id="nomi.IDS01">
        <source>Transponder already assigned to the driver
% s
Do you still confirm the entry?</source>
        <translation>Transponder already assigned to the driver
% s
Do you still confirm the entry?</translation>
    </message>
    <message id="nomi.IDS02done">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="nomi.IDS04">
        <source>Confirm deletion?</source>
        <translation>Confirm deletion?</translation>
    </message>
    <message id="nomi.IDS04A">
        <source>%1 selected competitors!
Do you confirm the cancellation?</source>
        <translation>%1 selected competitors!
Do you confirm the cancellation?</translation>
    </message>
    <message id="nomi.IDS05">
        <source>Warning!
There are some laps recorded for this driver.
By continuing, the relative laps and results will be deleted.
Continue?</source>
        <translation>Warning!
There are some laps recorded for this driver.
By continuing, the relative laps and results will be deleted.
Continue?</translation>
    </message>
    <message id="nomi.IDS08">
        <source>Item non found!</source>
        <translation>Item non found!</translation>
    </message>
    <message id="nomi.IDS11">
        <source>Export  successfully!</source>
        <translation>Export  successfully!</translation>
    </message>
    <message id="nomi.IDS11sel">
        <source>Selection:</source>
        <translation>Selection:</translation>
    </message>
    <message id="nomi.IDS12">
        <source>Error in picture exporting!</source>
        <translation>Error in picture exporting!</translation>
    </message>
    <message id="nomi.IDS13">
        <source>Import  successfully!</source>
        <translation>Import  successfully!</translation>
    </message>
    <message id="nomi.IDS14">
        <source>Error in picture importing!</source>
        <translation>Error in picture importing!</translation>
    </message>
    <message id="nomi.IDS15">
        <source>%1 members exported!</source>
        <translation>%1 members exported!</translation>
    </message>
    <message id="nomi.IDS17">
        <source>Confirm the normalization of the names?</source>
        <translation>Confirm the normalization of the names?</translation>
    </message>
    <message id="nomi.IDS18">
        <source>Total:</source>
        <translation>Total:</translation>
    </message>
    <message id="nomi.IDS21">
        <source>Team:</source>
        <translation>Team:</translation>
    </message>
    <message id="nomi.IDS22">
        <source>Confirm deletion of image?</source>
        <translation>Confirm deletion of image?</translation>
    </message>
    <message id="nomi.IDS23">
        <source>Confirm the printing of all wristbands of the team?</source>
        <translation>Confirm the printing of all wristbands of the team?</translation>
    </message>
    <message id="nomi.IDS24">
        <source>Confirm the wristband print?</source>
        <translation>Confirm the wristband print?</translation>
    </message>
    <message id="nomi.IDS25">
        <source>Confirm the print of team barcodes?</source>
        <translation>Confirm the print of team barcodes?</translation>
    </message>
    <message id="nomi.IDS26">
        <source>Confirm the deletion of all the competitors' transponders?</source>
        <translation>Confirm the deletion of all the competitors' transponders?</translation>
    </message>
    <message id="nomi.IDS27">
        <source>The transponder list will be deleted!
Continue?</source>
        <translation>The transponder list will be deleted!
Continue?</translation>
    </message>
    <message id="nomi.LAB_categ">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="nomi.LAB_citta">
        <source>Town</source>
        <translation>Town</translation>
    </message>
    <message id="nomi.LAB_classe">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="nomi.LAB_club">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="nomi.LAB_cognome">
        <source>Surname</source>
        <translation>Surname</translation>
    </message>
    <message id="nomi.LAB_display">
        <source>Display id</source>
        <translation>Display id</translation>
    </message>
    <message id="nomi.LAB_docnum">
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message id="nomi.LAB_email">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="nomi.LAB_gomme">
        <source>Tyres</source>
        <translation>Tyres</translation>
    </message>
    <message id="nomi.LAB_gruppo">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="nomi.LAB_indirizzo">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="nomi.LAB_licenza">
        <source>Licence</source>
        <translation>Licence</translation>
    </message>
    <message id="nomi.LAB_mezzo">
        <source>Vehicle</source>
        <translation>Vehicle</translation>
    </message>
    <message id="nomi.LAB_natoa">
        <source>Born in</source>
        <translation>Born in</translation>
    </message>
    <message id="nomi.LAB_natoil">
        <source>Born on</source>
        <translation>Born on</translation>
    </message>
    <message id="nomi.LAB_naz">
        <source>Nat</source>
        <translation>Nat</translation>
    </message>
    <message id="nomi.LAB_nick">
        <source>Nick</source>
        <translation>Nick</translation>
    </message>
    <message id="nomi.LAB_nome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="nomi.LAB_note">
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message id="nomi.LAB_numGara">
        <source>No.</source>
        <translation>No.</translation>
    </message>
    <message id="nomi.LAB_swapHint">
        <source>Swaps name and surname</source>
        <translation>Swaps name and surname</translation>
    </message>
    <message id="nomi.LAB_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.LAB_telefono">
        <source>Telephone</source>
        <translation>Telephone</translation>
    </message>
    <message id="nomi.LMDPanelFill1">
        <source>REGISTER</source>
        <translation>REGISTER</translation>
    </message>
    <message id="nomi.PAG_concorrenti">
        <source>Competitors</source>
        <translation>Competitors</translation>
    </message>
    <message id="nomi.PAG_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.SPE_displayHint">
        <source>No. of the (VERO) display the race times are sent to</source>
        <translation>No. of the (VERO) display the race times are sent to</translation>
    </message>
    <message id="nomi.colCateg">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="nomi.colClasse">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="nomi.colClub">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="nomi.colCognome">
        <source>Surname</source>
        <translation>Surname</translation>
    </message>
    <message id="nomi.colDisplay">
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message id="nomi.colDocnum">
        <source>Document</source>
        <translation>Document</translation>
    </message>
    <message id="nomi.colEmail">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="nomi.colEscluso">
        <source>Excluded</source>
        <translation>Excluded</translation>
    </message>
    <message id="nomi.colGruppo">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="nomi.colLicenza">
        <source>Licence</source>
        <translation>Licence</translation>
    </message>
    <message id="nomi.colMezzo">
        <source>Vehicle</source>
        <translation>Vehicle</translation>
    </message>
    <message id="nomi.colNatoa">
        <source>Born in</source>
        <translation>Born in</translation>
    </message>
    <message id="nomi.colNatoil">
        <source>Born on</source>
        <translation>Born on</translation>
    </message>
    <message id="nomi.colNaz">
        <source>Nat</source>
        <translation>Nat</translation>
    </message>
    <message id="nomi.colNick">
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message id="nomi.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="nomi.colNote">
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message id="nomi.colNumGara">
        <source>Race no.</source>
        <translation>Race no.</translation>
    </message>
    <message id="nomi.colTeam">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.colTelefono">
        <source>Telephone</source>
        <translation>Telephone</translation>
    </message>
    <message id="nomi.colTransp">
        <source>Transp</source>
        <translation>Transp</translation>
    </message>
    <message id="nomi.colVerificato">
        <source>Verified</source>
        <translation>Verified</translation>
    </message>
    <message id="nomi.deleteError">
        <source>Delete driver error</source>
        <translation>Delete driver error</translation>
    </message>
    <message id="nomi.imageFilter">
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message id="nomi.saveError">
        <source>Save driver error</source>
        <translation>Save driver error</translation>
    </message>
</context>
</TS>
