<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="control.FormChkColonneSort">
        <source>Sort by (drag to change the order)</source>
        <translation>Sortieren nach (ziehen, um die Reihenfolge zu ändern)</translation>
    </message>
    <message id="nomi.ACT_aggiungi">
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message id="nomi.ACT_aggiungiHint">
        <source>Adds a new competitor</source>
        <translation>Fügt einen neuen Teilnehmer hinzu</translation>
    </message>
    <message id="nomi.ACT_clearFoto">
        <source>Clear Photo</source>
        <translation>Foto löschen</translation>
    </message>
    <message id="nomi.ACT_clearFotoHint">
        <source>Clears the picture</source>
        <translation>Löscht das Bild</translation>
    </message>
    <message id="nomi.ACT_elimina">
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message id="nomi.ACT_eliminaHint">
        <source>Deletes the selected competitor</source>
        <translation>Löscht den ausgewählten Teilnehmer</translation>
    </message>
    <message id="nomi.ACT_esportaFile">
        <source>Export Entrants</source>
        <translation>Teilnehmer exportieren</translation>
    </message>
    <message id="nomi.ACT_esportaFileHint">
        <source>Exports a file with all the visible data of the register</source>
        <translation>Exportiert eine Datei mit allen sichtbaren Daten der Stammdaten</translation>
    </message>
    <message id="nomi.ACT_esportaFoto">
        <source>Export Photo</source>
        <translation>Foto exportieren</translation>
    </message>
    <message id="nomi.ACT_esportaFotoHint">
        <source>Exports the competitor's picture</source>
        <translation>Exportiert das Bild des Teilnehmers</translation>
    </message>
    <message id="nomi.ACT_importa">
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message id="nomi.ACT_importaFoto">
        <source>Import Photo</source>
        <translation>Foto importieren</translation>
    </message>
    <message id="nomi.ACT_importaFotoHint">
        <source>Changes the competitor's picture</source>
        <translation>Ändert das Bild des Teilnehmers</translation>
    </message>
    <message id="nomi.ACT_importaHint">
        <source>Imports the competitors from an Excel file</source>
        <translation>Importiert die Teilnehmer aus einer Excel-Datei</translation>
    </message>
    <message id="nomi.ACT_info">
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message id="nomi.ACT_infoHint">
        <source>Shows or hides the information panel</source>
        <translation>Zeigt oder verbirgt die Informationsleiste</translation>
    </message>
    <message id="nomi.ACT_modifica">
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message id="nomi.ACT_modificaHint">
        <source>Edits the competitor's data</source>
        <translation>Bearbeitet die Daten des Teilnehmers</translation>
    </message>
    <message id="nomi.ACT_normalizza">
        <source>Normalise</source>
        <translation>Normalisieren</translation>
    </message>
    <message id="nomi.ACT_normalizzaHint">
        <source>Normalises name and surname with only the initial in capitals.
With Shift held they become upper case</source>
        <translation>Normalisiert Vor- und Nachname mit großem Anfangsbuchstaben.
Mit gedrückter Umschalttaste in Großbuchstaben</translation>
    </message>
    <message id="nomi.ACT_nuovaFoto">
        <source>New Photo</source>
        <translation>Neues Foto</translation>
    </message>
    <message id="nomi.ACT_nuovaFotoHint">
        <source>Takes a new photo from the camera and updates the register</source>
        <translation>Nimmt ein neues Foto mit der Kamera auf und aktualisiert das Archiv</translation>
    </message>
    <message id="nomi.ACT_stampaPilota">
        <source>Print Driver Wristband</source>
        <translation>Fahrer-Armband drucken</translation>
    </message>
    <message id="nomi.ACT_stampaPilotaHint">
        <source>Prints the wristband of the selected driver</source>
        <translation>Druckt das Armband des ausgewählten Fahrers</translation>
    </message>
    <message id="nomi.ACT_stampaTeam">
        <source>Print Team Wristbands</source>
        <translation>Team-Armbänder drucken</translation>
    </message>
    <message id="nomi.ACT_stampaTeamA4">
        <source>Print Team Codes</source>
        <translation>Teamcodes drucken</translation>
    </message>
    <message id="nomi.ACT_stampaTeamA4Hint">
        <source>Prints the team's codes on paper</source>
        <translation>Druckt die Codes des Teams auf Papier</translation>
    </message>
    <message id="nomi.ACT_stampaTeamHint">
        <source>Prints every wristband of the selected team</source>
        <translation>Druckt alle Armbänder des ausgewählten Teams</translation>
    </message>
    <message id="nomi.ACT_succ">
        <source>Next</source>
        <translation>Nächster</translation>
    </message>
    <message id="nomi.ACT_succHint">
        <source>Goes to the next competitor matching the search</source>
        <translation>Geht zum nächsten passenden Teilnehmer der Suche</translation>
    </message>
    <message id="nomi.ACT_trova">
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message id="nomi.ACT_trovaHint">
        <source>Searches a competitor by surname or licence</source>
        <translation>Sucht einen Teilnehmer nach Nachname oder Lizenz</translation>
    </message>
    <message id="nomi.ACT_zeroTransp">
        <source>Clear transponders</source>
        <translation>Transponder löschen</translation>
    </message>
    <message id="nomi.ACT_zeroTranspHint">
        <source>Clears every transponder of the competitors in the register</source>
        <translation>Löscht alle Transponder der Teilnehmer in den Stammdaten</translation>
    </message>
    <message id="nomi.BBT_dopoHint">
        <source>Next competitor</source>
        <translation>Nächster Teilnehmer</translation>
    </message>
    <message id="nomi.BBT_primaHint">
        <source>Previous competitor</source>
        <translation>Vorheriger Teilnehmer</translation>
    </message>
    <message id="nomi.BTN_cancel">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="nomi.CHB_anteprima">
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message id="nomi.CHB_esclusoHint">
        <source>The competitor is left out of the composition of the following phases</source>
        <translation>Der Teilnehmer wird bei der Zusammenstellung der folgenden Phasen ausgelassen</translation>
    </message>
    <message id="nomi.CHB_noTempi">
        <source>Hide times</source>
        <translation>Zeiten ausblenden</translation>
    </message>
    <message id="nomi.CHB_teamHint">
        <source>Tick when this is the Team Master</source>
        <translation>Ankreuzen, wenn dies der Team-Master ist</translation>
    </message>
    <message id="nomi.EDI_cognomeHint">
        <source>Competitor surname / Team name</source>
        <translation>Nachname des Teilnehmers / Teamname</translation>
    </message>
    <message id="nomi.FormTrova">
        <source>Competitor search</source>
        <translation>Teilnehmersuche</translation>
    </message>
    <message id="nomi.IDS01">
        <source>Transponder already assigned to the driver
% s
Do you still confirm the entry?</source>
        <translation>Transponder bereits dem Fahrer zugewiesen
%s
Eintrag trotzdem bestätigen?</translation>
    </message>
    <message id="nomi.IDS02done">
        <source>Operation done!</source>
        <translation>Vorgang ausgeführt!</translation>
    </message>
    <message id="nomi.IDS04">
        <source>Confirm deletion?</source>
        <translation>Löschen bestätigen?</translation>
    </message>
    <message id="nomi.IDS04A">
        <source>%1 selected competitors!
Do you confirm the cancellation?</source>
        <translation>%1 Teilnehmer ausgewählt!
Löschen bestätigen?</translation>
    </message>
    <message id="nomi.IDS05">
        <source>Warning!
There are some laps recorded for this driver.
By continuing, the relative laps and results will be deleted.
Continue?</source>
        <translation>Achtung!
Für diesen Fahrer sind Runden erfasst.
Beim Fortfahren werden die Runden und Ergebnisse gelöscht.
Fortfahren?</translation>
    </message>
    <message id="nomi.IDS08">
        <source>Item non found!</source>
        <translation>Element nicht gefunden!</translation>
    </message>
    <message id="nomi.IDS11">
        <source>Export  successfully!</source>
        <translation>Export erfolgreich!</translation>
    </message>
    <message id="nomi.IDS11sel">
        <source>Selection:</source>
        <translation>Auswahl:</translation>
    </message>
    <message id="nomi.IDS12">
        <source>Error in picture exporting!</source>
        <translation>Fehler beim Exportieren des Bildes!</translation>
    </message>
    <message id="nomi.IDS13">
        <source>Import  successfully!</source>
        <translation>Import erfolgreich!</translation>
    </message>
    <message id="nomi.IDS14">
        <source>Error in picture importing!</source>
        <translation>Fehler beim Importieren des Bildes!</translation>
    </message>
    <message id="nomi.IDS15">
        <source>%1 members exported!</source>
        <translation>%1 Teilnehmer exportiert!</translation>
    </message>
    <message id="nomi.IDS17">
        <source>Confirm the normalization of the names?</source>
        <translation>Normalisierung der Namen bestätigen?</translation>
    </message>
    <message id="nomi.IDS18">
        <source>Total:</source>
        <translation>Gesamt:</translation>
    </message>
    <message id="nomi.IDS21">
        <source>Team:</source>
        <translation>Team:</translation>
    </message>
    <message id="nomi.IDS22">
        <source>Confirm deletion of image?</source>
        <translation>Löschen des Bildes bestätigen?</translation>
    </message>
    <message id="nomi.IDS23">
        <source>Confirm the printing of all wristbands of the team?</source>
        <translation>Druck aller Armbänder des Teams bestätigen?</translation>
    </message>
    <message id="nomi.IDS24">
        <source>Confirm the wristband print?</source>
        <translation>Druck des Armbands bestätigen?</translation>
    </message>
    <message id="nomi.IDS25">
        <source>Confirm the print of team barcodes?</source>
        <translation>Druck der Team-Barcodes bestätigen?</translation>
    </message>
    <message id="nomi.IDS26">
        <source>Confirm the deletion of all the competitors' transponders?</source>
        <translation>Löschen aller Transponder der Teilnehmer bestätigen?</translation>
    </message>
    <message id="nomi.IDS27">
        <source>The transponder list will be deleted!
Continue?</source>
        <translation>Die Transponderliste wird gelöscht!
Fortfahren?</translation>
    </message>
    <message id="nomi.LAB_categ">
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message id="nomi.LAB_citta">
        <source>Town</source>
        <translation>Ort</translation>
    </message>
    <message id="nomi.LAB_classe">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="nomi.LAB_club">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="nomi.LAB_cognome">
        <source>Surname</source>
        <translation>Nachname</translation>
    </message>
    <message id="nomi.LAB_display">
        <source>Display id</source>
        <translation>Display-Id</translation>
    </message>
    <message id="nomi.LAB_docnum">
        <source>Document</source>
        <translation>Ausweis</translation>
    </message>
    <message id="nomi.LAB_email">
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message id="nomi.LAB_gomme">
        <source>Tyres</source>
        <translation>Reifen</translation>
    </message>
    <message id="nomi.LAB_gruppo">
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message id="nomi.LAB_indirizzo">
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message id="nomi.LAB_licenza">
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
    <message id="nomi.LAB_mezzo">
        <source>Vehicle</source>
        <translation>Fahrzeug</translation>
    </message>
    <message id="nomi.LAB_natoa">
        <source>Born in</source>
        <translation>Geboren in</translation>
    </message>
    <message id="nomi.LAB_natoil">
        <source>Born on</source>
        <translation>Geboren am</translation>
    </message>
    <message id="nomi.LAB_naz">
        <source>Nat</source>
        <translation>Nat</translation>
    </message>
    <message id="nomi.LAB_nick">
        <source>Nick</source>
        <translation>Spitzname</translation>
    </message>
    <message id="nomi.LAB_nome">
        <source>Name</source>
        <translation>Vorname</translation>
    </message>
    <message id="nomi.LAB_note">
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message id="nomi.LAB_numGara">
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message id="nomi.LAB_swapHint">
        <source>Swaps name and surname</source>
        <translation>Vertauscht Vor- und Nachname</translation>
    </message>
    <message id="nomi.LAB_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.LAB_telefono">
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message id="nomi.LMDPanelFill1">
        <source>REGISTER</source>
        <translation>STAMMDATEN</translation>
    </message>
    <message id="nomi.PAG_concorrenti">
        <source>Competitors</source>
        <translation>Teilnehmer</translation>
    </message>
    <message id="nomi.PAG_team">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.SPE_displayHint">
        <source>No. of the (VERO) display the race times are sent to</source>
        <translation>Nr. des (VERO-)Displays, an das die Rennzeiten gesendet werden</translation>
    </message>
    <message id="nomi.colCateg">
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message id="nomi.colClasse">
        <source>Class</source>
        <translation>Klasse</translation>
    </message>
    <message id="nomi.colClub">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="nomi.colCognome">
        <source>Surname</source>
        <translation>Nachname</translation>
    </message>
    <message id="nomi.colDisplay">
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message id="nomi.colDocnum">
        <source>Document</source>
        <translation>Ausweis</translation>
    </message>
    <message id="nomi.colEmail">
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message id="nomi.colEscluso">
        <source>Excluded</source>
        <translation>Ausgeschlossen</translation>
    </message>
    <message id="nomi.colGruppo">
        <source>Group</source>
        <translation>Gruppe</translation>
    </message>
    <message id="nomi.colLicenza">
        <source>Licence</source>
        <translation>Lizenz</translation>
    </message>
    <message id="nomi.colMezzo">
        <source>Vehicle</source>
        <translation>Fahrzeug</translation>
    </message>
    <message id="nomi.colNatoa">
        <source>Born in</source>
        <translation>Geboren in</translation>
    </message>
    <message id="nomi.colNatoil">
        <source>Born on</source>
        <translation>Geboren am</translation>
    </message>
    <message id="nomi.colNaz">
        <source>Nat</source>
        <translation>Nat</translation>
    </message>
    <message id="nomi.colNick">
        <source>Nickname</source>
        <translation>Spitzname</translation>
    </message>
    <message id="nomi.colNome">
        <source>Name</source>
        <translation>Vorname</translation>
    </message>
    <message id="nomi.colNote">
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message id="nomi.colNumGara">
        <source>Race no.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="nomi.colTeam">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="nomi.colTelefono">
        <source>Telephone</source>
        <translation>Telefon</translation>
    </message>
    <message id="nomi.colTransp">
        <source>Transp</source>
        <translation>Transp</translation>
    </message>
    <message id="nomi.colVerificato">
        <source>Verified</source>
        <translation>Geprüft</translation>
    </message>
    <message id="nomi.deleteError">
        <source>Delete driver error</source>
        <translation>Delete driver error</translation>
    </message>
    <message id="nomi.imageFilter">
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message id="nomi.saveError">
        <source>Save driver error</source>
        <translation>Save driver error</translation>
    </message>
</context>
</TS>
