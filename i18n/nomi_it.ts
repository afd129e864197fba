<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="control.FormChkColonneSort">
        <source>Sort by (drag to change the order)</source>
        <translation>Ordina per (trascinare per cambiare l'ordine)</translation>
    </message>
    <message id="nomi.ACT_aggiungi">
        <source>Add</source>
        <translation>Aggiungi</translation>
    </message>
    <message id="nomi.ACT_aggiungiHint">
        <source>Adds a new competitor</source>
        <translation>Aggiunge un nuovo concorrente</translation>
    </message>
    <message id="nomi.ACT_clearFoto">
        <source>Clear Photo</source>
        <translation>Cancella Foto</translation>
    </message>
    <message id="nomi.ACT_clearFotoHint">
        <source>Clears the picture</source>
        <translation>Azzera l'immagine</translation>
    </message>
    <message id="nomi.ACT_elimina">
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message id="nomi.ACT_eliminaHint">
        <source>Deletes the selected competitor</source>
        <translation>Elimina il concorrente selezionato</translation>
    </message>
    <message id="nomi.ACT_esportaFile">
        <source>Export Entrants</source>
        <translation>Esporta Iscritti</translation>
    </message>
    <message id="nomi.ACT_esportaFileHint">
        <source>Exports a file with all the visible data of the register</source>
        <translation>Esporta un file con tutti i dati visibili dell'anagrafica</translation>
    </message>
    <message id="nomi.ACT_esportaFoto">
        <source>Export Photo</source>
        <translation>Esporta Foto</translation>
    </message>
    <message id="nomi.ACT_esportaFotoHint">
        <source>Exports the competitor's picture</source>
        <translation>Esportazione immagine concorrente</translation>
    </message>
    <message id="nomi.ACT_importa">
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message id="nomi.ACT_importaFoto">
        <source>Import Photo</source>
        <translation>Importa Foto</translation>
    </message>
    <message id="nomi.ACT_importaFotoHint">
        <source>Changes the competitor's picture</source>
        <translation>Cambia l'immagine del concorrente</translation>
    </message>
    <message id="nomi.ACT_importaHint">
        <source>Imports the competitors from an Excel file</source>
        <translation>Importa i concorrenti da un file excel</translation>
    </message>
    <message id="nomi.ACT_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="nomi.ACT_infoHint">
        <source>Shows or hides the information panel</source>
        <translation>Abilita/disabilita il pannello di informazioni</translation>
    </message>
    <message id="nomi.ACT_modifica">
        <source>Edit</source>
        <translation>Modifica</translation>
    </message>
    <message id="nomi.ACT_modificaHint">
        <source>Edits the competitor's data</source>
        <translation>Modifica i dati del concorrente</translation>
    </message>
    <message id="nomi.ACT_normalizza">
        <source>Normalise</source>
        <translation>Normalizza</translation>
    </message>
    <message id="nomi.ACT_normalizzaHint">
        <source>Normalises name and surname with only the initial in capitals.
With Shift held they become upper case</source>
        <translation>Normalizza nome e cognome con la sola iniziale maiuscola.
Se premuto Maiusc vengono trasformati in maiuscolo</translation>
    </message>
    <message id="nomi.ACT_nuovaFoto">
        <source>New Photo</source>
        <translation>Nuova Foto</translation>
    </message>
    <message id="nomi.ACT_nuovaFotoHint">
        <source>Takes a new photo from the camera and updates the register</source>
        <translation>Cattura una nuova foto dalla videocamera ed aggiorna l'archivio</translation>
    </message>
    <message id="nomi.ACT_stampaPilota">
        <source>Print Driver Wristband</source>
        <translation>Stampa Braccialetto Pilota</translation>
    </message>
    <message id="nomi.ACT_stampaPilotaHint">
        <source>Prints the wristband of the selected driver</source>
        <translation>Stampa il braccialetto del pilota selezionato</translation>
    </message>
    <message id="nomi.ACT_stampaTeam">
        <source>Print Team Wristbands</source>
        <translation>Stampa Braccialetti Team</translation>
    </message>
    <message id="nomi.ACT_stampaTeamA4">
        <source>Print Team Codes</source>
        <translation>Stampa Codici Team</translation>
    </message>
    <message id="nomi.ACT_stampaTeamA4Hint">
        <source>Prints the team's codes on paper</source>
        <translation>Stampa i codici del team su carta</translation>
    </message>
    <message id="nomi.ACT_stampaTeamHint">
        <source>Prints every wristband of the selected team</source>
        <translation>Stampa tutti i braccialetti del team selezionato</translation>
    </message>
    <message id="nomi.ACT_succ">
        <source>Next</source>
        <translation>Succ.</translation>
    </message>
    <message id="nomi.ACT_succHint">
        <source>Goes to the next competitor matching the search</source>
        <translation>Passa al concorrente successivo corrispondente alla ricerca</translation>
    </message>
    <message id="nomi.ACT_trova">
        <source>Find</source>
        <translation>Trova</translation>
    </message>
    <message id="nomi.ACT_trovaHint">
        <source>Searches a competitor by surname or licence</source>
        <translation>Cerca concorrente attraverso il cognome o la tessera</translation>
    </message>
    <message id="nomi.ACT_zeroTransp">
        <source>Clear transponders</source>
        <translation>Azzera transponder</translation>
    </message>
    <message id="nomi.ACT_zeroTranspHint">
        <source>Clears every transponder of the competitors in the register</source>
        <translation>Azzera tutti i transponder dei concorrenti in anagrafica</translation>
    </message>
    <message id="nomi.BBT_dopoHint">
        <source>Next competitor</source>
        <translation>Concorrente successivo</translation>
    </message>
    <message id="nomi.BBT_primaHint">
        <source>Previous competitor</source>
        <translation>Concorrente precedente</translation>
    </message>
    <message id="nomi.BTN_cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="nomi.CHB_anteprima">
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message id="nomi.CHB_esclusoHint">
        <source>The competitor is left out of the composition of the following phases</source>
        <translation>Il concorrente viene escluso dalla composizione delle fasi successive</translation>
    </message>
    <message id="nomi.CHB_noTempi">
        <source>Hide times</source>
        <translation>Nascondi tempi</translation>
    </message>
    <message id="nomi.CHB_teamHint">
        <source>Tick when this is the Team Master</source>
        <translation>Selezionare se questo è il Team Master</translation>
    </message>
    <message id="nomi.EDI_cognomeHint">
        <source>Competitor surname / Team name</source>
        <translation>Cognome concorrente / Nome team</translation>
    </message>
    <message id="nomi.FormTrova">
        <source>Competitor search</source>
        <translation>Ricerca concorrenti</translation>
    </message>
    <message id="nomi.IDS01">
        <source>Transponder already assigned to the driver
% s
Do you still confirm the entry?</source>
        <translation>Transponder già assegnato al concorrente
%s
Confermi ugualmente l'inserimento?</translation>
    </message>
    <message id="nomi.IDS02done">
        <source>Operation done!</source>
        <translation>Operazione eseguita!</translation>
    </message>
    <message id="nomi.IDS04">
        <source>Confirm deletion?</source>
        <translation>Confermi la cancellazione?</translation>
    </message>
    <message id="nomi.IDS04A">
        <source>%1 selected competitors!
Do you confirm the cancellation?</source>
        <translation>%1 concorrenti selezionati!
Confermi la cancellazione?</translation>
    </message>
    <message id="nomi.IDS05">
        <source>Warning!
There are some laps recorded for this driver.
By continuing, the relative laps and results will be deleted.
Continue?</source>
        <translation>Attenzione!
Ci sono dei giri registrati a questo concorrente.
Proseguendo verranno cancellati i relativi giri e risultati.
Continuare?</translation>
    </message>
    <message id="nomi.IDS08">
        <source>Item non found!</source>
        <translation>Elemento non trovato!</translation>
    </message>
    <message id="nomi.IDS11">
        <source>Export  successfully!</source>
        <translation>Esportazione eseguita!</translation>
    </message>
    <message id="nomi.IDS11sel">
        <source>Selection:</source>
        <translation>Selezione:</translation>
    </message>
    <message id="nomi.IDS12">
        <source>Error in picture exporting!</source>
        <translation>Errore durante l'esportazione dell'immagine!</translation>
    </message>
    <message id="nomi.IDS13">
        <source>Import  successfully!</source>
        <translation>Importazione eseguita!</translation>
    </message>
    <message id="nomi.IDS14">
        <source>Error in picture importing!</source>
        <translation>Errore durante l'importazione dell'immagine!</translation>
    </message>
    <message id="nomi.IDS15">
        <source>%1 members exported!</source>
        <translation>Esportati %1 iscritti!</translation>
    </message>
    <message id="nomi.IDS17">
        <source>Confirm the normalization of the names?</source>
        <translation>Confermi la normalizzazione dei nomi?</translation>
    </message>
    <message id="nomi.IDS18">
        <source>Total:</source>
        <translation>Totale:</translation>
    </message>
    <message id="nomi.IDS21">
        <source>Team:</source>
        <translation>Team:</translation>
    </message>
    <message id="nomi.IDS22">
        <source>Confirm deletion of image?</source>
        <translation>Confermi la cancellazione dell'immagine?</translation>
    </message>
    <message id="nomi.IDS23">
        <source>Confirm the printing of all wristbands of the team?</source>
        <translation>Confermi la stampa di tutti i braccialetti del team?</translation>
    </message>
    <message id="nomi.IDS24">
        <source>Confirm the wristband print?</source>
        <translation>Confermi la stampa del braccialetto?</translation>
    </message>
    <message id="nomi.IDS25">
        <source>Confirm the print of team barcodes?</source>
        <translation>Confermi la stampa dei codici del team?</translation>
    </message>
    <message id="nomi.IDS26">
        <source>Confirm the deletion of all the competitors' transponders?</source>
        <translation>Confermi la cancellazione di tutti i transponder dei concorrenti?</translation>
    </message>
    <message id="nomi.IDS27">
        <source>The transponder list will be deleted!
Continue?</source>
        <translation>La lista dei dei transponder verrà cancellata!
Continuare?</translation>
    </message>
    <message id="nomi.LAB_categ">
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message id="nomi.LAB_citta">
        <source>Town</source>
        <translation>Città</translation>
    </message>
    <message id="nomi.LAB_classe">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="nomi.LAB_club">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="nomi.LAB_cognome">
        <source>Surname</source>
        <translation>Cognome</translation>
    </message>
    <message id="nomi.LAB_display">
        <source>Display id</source>
        <translation>Id display</translation>
    </message>
    <message id="nomi.LAB_docnum">
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message id="nomi.LAB_email">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="nomi.LAB_gomme">
        <source>Tyres</source>
        <translation>Gomme</translation>
    </message>
    <message id="nomi.LAB_gruppo">
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message id="nomi.LAB_indirizzo">
        <source>Address</source>
        <translation>Indirizzo</translation>
    </message>
    <message id="nomi.LAB_licenza">
        <source>Licence</source>
        <translation>Licenza</translation>
    </message>
    <message id="nomi.LAB_mezzo">
        <source>Vehicle</source>
        <translation>Mezzo</translation>
    </message>
    <message id="nomi.LAB_natoa">
        <source>Born in</source>
        <translation>Nato a</translation>
    </message>
    <message id="nomi.LAB_natoil">
        <source>Born on</source>
        <translation>Nato il</translation>
    </message>
    <message id="nomi.LAB_naz">
        <source>Nat</source>
        <translation>Naz</translation>
    </message>
    <message id="nomi.LAB_nick">
        <source>Nick</source>
        <translation>Nick</translation>
    </message>
    <message id="nomi.LAB_nome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="nomi.LAB_note">
        <source>Notes</source>
        <translation>Note</translation>
    </message>
    <message id="nomi.LAB_numGara">
        <source>No.</source>
        <translation>Num.</translation>
    </message>
    <message id="nomi.LAB_swapHint">
        <source>Swaps name and surname</source>
        <translation>Inverte il nome con il cognome</translation>
    </message>
    <message id="nomi.LAB_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.LAB_telefono">
        <source>Telephone</source>
        <translation>Telefono</translation>
    </message>
    <message id="nomi.LMDPanelFill1">
        <source>REGISTER</source>
        <translation>ANAGRAFICA</translation>
    </message>
    <message id="nomi.PAG_concorrenti">
        <source>Competitors</source>
        <translation>Concorrenti</translation>
    </message>
    <message id="nomi.PAG_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.SPE_displayHint">
        <source>No. of the (VERO) display the race times are sent to</source>
        <translation>N. del display (VERO) per l'invio dei tempi di gara</translation>
    </message>
    <message id="nomi.colCateg">
        <source>Category</source>
        <translation>Categoria</translation>
    </message>
    <message id="nomi.colClasse">
        <source>Class</source>
        <translation>Classe</translation>
    </message>
    <message id="nomi.colClub">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="nomi.colCognome">
        <source>Surname</source>
        <translation>Cognome</translation>
    </message>
    <message id="nomi.colDisplay">
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message id="nomi.colDocnum">
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message id="nomi.colEmail">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="nomi.colEscluso">
        <source>Excluded</source>
        <translation>Escluso</translation>
    </message>
    <message id="nomi.colGruppo">
        <source>Group</source>
        <translation>Gruppo</translation>
    </message>
    <message id="nomi.colLicenza">
        <source>Licence</source>
        <translation>Licenza</translation>
    </message>
    <message id="nomi.colMezzo">
        <source>Vehicle</source>
        <translation>Mezzo</translation>
    </message>
    <message id="nomi.colNatoa">
        <source>Born in</source>
        <translation>Nato a</translation>
    </message>
    <message id="nomi.colNatoil">
        <source>Born on</source>
        <translation>Nato il</translation>
    </message>
    <message id="nomi.colNaz">
        <source>Nat</source>
        <translation>Naz</translation>
    </message>
    <message id="nomi.colNick">
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message id="nomi.colNome">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="nomi.colNote">
        <source>Notes</source>
        <translation>Note</translation>
    </message>
    <message id="nomi.colNumGara">
        <source>Race no.</source>
        <translation>N. gara</translation>
    </message>
    <message id="nomi.colTeam">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.colTelefono">
        <source>Telephone</source>
        <translation>Telefono</translation>
    </message>
    <message id="nomi.colTransp">
        <source>Transp</source>
        <translation>Transp</translation>
    </message>
    <message id="nomi.colVerificato">
        <source>Verified</source>
        <translation>Verificato</translation>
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
