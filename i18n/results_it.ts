<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="results.heatNotFound">
        <source>Heat %1 not found</source>
        <translation>Batteria %1 non trovata</translation>
    </message>
    <message id="results.noHeat">
        <source>No heat selected!</source>
        <translation>Nessuna batteria selezionata!</translation>
    </message>
    <message id="results.heatTwice">
        <source>A heat is selected more than once.</source>
        <translation>Una batteria è selezionata più di una volta.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Tipo di classifica combinata sconosciuto: %1.</translation>
    </message>
    <message id="results.badColumn">
        <source>"%1" is not a column of the competitors.</source>
        <translation>"%1" non è un campo dei piloti.</translation>
    </message>
    <message id="results.noGroups">
        <source>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</source>
        <translation>Una riga di riassegnazione ha un campo senza valore, e la prima riga non ha un campo per raggruppare i piloti.</translation>
    </message>
    <message id="datab.IDShh">
        <source>hours</source>
        <translation>ore</translation>
    </message>
    <message id="datab.IDSlaps">
        <source>laps</source>
        <translation>giri</translation>
    </message>
    <message id="datab.IDSnn">
        <source>minutes</source>
        <translation>minuti</translation>
    </message>
    <message id="datab.IDSposiz">
        <source>positions</source>
        <translation>posizioni</translation>
    </message>
    <message id="datab.IDSss">
        <source>seconds</source>
        <translation>secondi</translation>
    </message>
    <message id="giritempo.LAB_giri">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="giritempo.LAB_hh">
        <source>Hours</source>
        <translation>Ore</translation>
    </message>
    <message id="giritempo.LAB_mm">
        <source>Minutes</source>
        <translation>Minuti</translation>
    </message>
    <message id="giritempo.LAB_ms">
        <source>Thousandths</source>
        <translation>Millesimi</translation>
    </message>
    <message id="giritempo.LAB_punti">
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message id="giritempo.LAB_ss">
        <source>Seconds</source>
        <translation>Secondi</translation>
    </message>
    <message id="giritempo.caption">
        <source>Race duration</source>
        <translation>Cambio risultato</translation>
    </message>
    <message id="gt.CancelBtn">
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message id="gt.IDS01">
        <source>Time not valid!</source>
        <translation>Tempo non valido!</translation>
    </message>
    <message id="gt.IDS02">
        <source>Time</source>
        <translation>Tempo</translation>
    </message>
    <message id="gt.LAB_batt">
        <source>Heat</source>
        <translation>Batteria</translation>
    </message>
    <message id="gt.LAB_giri">
        <source>Laps</source>
        <translation>Giri</translation>
    </message>
    <message id="gt.LAB_nGara">
        <source>Race n.</source>
        <translation>N. gara</translation>
    </message>
    <message id="gt.LAB_nota">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="gt.LAB_piloti">
        <source>Driver</source>
        <translation>Concorrente</translation>
    </message>
    <message id="gt.LAB_posiz">
        <source>Positions</source>
        <translation>Posizioni</translation>
    </message>
    <message id="gt.LAB_punti">
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message id="gt.LAB_settore">
        <source>Sector</source>
        <translation>Settore</translation>
    </message>
    <message id="gt.LAB_tipoPosto">
        <source>Remote location type</source>
        <translation>Tipo postazione remota</translation>
    </message>
    <message id="merge.CBX_posizioni">
        <source>Positions qualifications</source>
        <translation>Posizioni qualifiche</translation>
    </message>
    <message id="merge.CBX_split">
        <source>Parity management</source>
        <translation>Gestione parità</translation>
    </message>
    <message id="merge.CBX_splitPunti">
        <source>Parity management 1</source>
        <translation>Gestione parità 1</translation>
    </message>
    <message id="merge.CBX_splitPunti2">
        <source>Parity management 2</source>
        <translation>Gestione parità 2</translation>
    </message>
    <message id="merge.CBX_tempi">
        <source>Qualifying times</source>
        <translation>Tempi qualifiche</translation>
    </message>
    <message id="merge.CHB_2meglio">
        <source>Use 2nd lap</source>
        <translation>Usa 2° giro</translation>
    </message>
    <message id="merge.CHB_2meglioHint">
        <source>Use the second best lap for the calculation</source>
        <translation>Usa il secondo giro migliore per il calcolo</translation>
    </message>
    <message id="merge.CHB_abc">
        <source>Maintain positions</source>
        <translation>Mantieni posizioni</translation>
    </message>
    <message id="merge.CHB_conMedia">
        <source>Con media</source>
        <translation>Con media</translation>
    </message>
    <message id="merge.CHB_conMediaHint">
        <source>It averages the best laps of the selected heats</source>
        <translation>Fa la media dei giri migliori delle batterie selezionate</translation>
    </message>
    <message id="merge.CHB_soloSomma">
        <source>Only sum</source>
        <translation>Solo somma</translation>
    </message>
    <message id="merge.CHB_team">
        <source>For teams</source>
        <translation>Per team</translation>
    </message>
    <message id="merge.EDI_descriz">
        <source>Description</source>
        <translation>Descrizione</translation>
    </message>
    <message id="merge.EDI_nBest">
        <source>N. giri migliori</source>
        <translation>N. giri migliori</translation>
    </message>
    <message id="merge.EDI_nBestHint">
        <source>Valore per ricalcolo tempi migliori (0 non ricalcolare)</source>
        <translation>Valore per ricalcolo tempi migliori (0 non ricalcolare)</translation>
    </message>
    <message id="merge.EDI_nMedia">
        <source>Recalculate average</source>
        <translation>Ricalcola media</translation>
    </message>
    <message id="merge.EDI_nMediaHint">
        <source>Valore per ricalcolo media tempi migliori (0 non ricalcolare)</source>
        <translation>Valore per ricalcolo media tempi migliori (0 non ricalcolare)</translation>
    </message>
    <message id="merge.EDI_nPunti">
        <source>N. punteggi conteggiati</source>
        <translation>N. punteggi conteggiati</translation>
    </message>
    <message id="merge.EDI_nPuntiHint">
        <source>N. di punteggi sommati per ogni team</source>
        <translation>N. di punteggi sommati per ogni team</translation>
    </message>
    <message id="merge.EDI_nRegolari">
        <source>Number of laps counted</source>
        <translation>N. giri conteggiati</translation>
    </message>
    <message id="merge.EDI_nRegolariHint">
        <source>N. di giri totali conteggiati</source>
        <translation>N. di giri totali conteggiati</translation>
    </message>
    <message id="merge.EDI_rifRego">
        <source>N. giro riferimento</source>
        <translation>N. giro riferimento</translation>
    </message>
    <message id="merge.EDI_rifRegoHint">
        <source>N. del giro da prendere come primo riferimento</source>
        <translation>N. del giro da prendere come primo riferimento</translation>
    </message>
    <message id="merge.GBX_punti">
        <source>Scoring</source>
        <translation>Riassegnazione punteggio</translation>
    </message>
    <message id="merge.GroupBox1">
        <source>Sorting type</source>
        <translation>Tipo di ordinamento</translation>
    </message>
    <message id="merge.IDS01">
        <source>No point scheme has been selected!
Continue anyway?</source>
        <translation>Non è stato selezionato nessuno schema punti!
Continuare ugualmente?</translation>
    </message>
    <message id="merge.LAB_campo">
        <source>Field</source>
        <translation>Campo</translation>
    </message>
    <message id="merge.LAB_punteggi">
        <source>Scores</source>
        <translation>Punteggi</translation>
    </message>
    <message id="merge.LAB_valore">
        <source>Value</source>
        <translation>Valore</translation>
    </message>
    <message id="merge.Label1">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="merge.RAB_bestLap">
        <source>Best lap</source>
        <translation>Giro migliore</translation>
    </message>
    <message id="merge.RAB_bestLapHint">
        <source>Calculate the best lap time</source>
        <translation>Calcola il miglior tempo sul giro</translation>
    </message>
    <message id="merge.RAB_bestSum">
        <source>Add best laps</source>
        <translation>Somma giri migliori</translation>
    </message>
    <message id="merge.RAB_bestSumHint">
        <source>Calculate the sum of the best lap times</source>
        <translation>Calcola la somma dei migliori tempi sul giro</translation>
    </message>
    <message id="merge.RAB_eqPos">
        <source>Same position</source>
        <translation>Uguale posizione</translation>
    </message>
    <message id="merge.RAB_eqPosHint">
        <source>Arranges the drivers equally according to the position (1-1, 2-2 ...)</source>
        <translation>Dispone i piloti equamente in base alla posizione (1-1, 2-2...)</translation>
    </message>
    <message id="merge.RAB_giriTempo">
        <source>Laps/Time</source>
        <translation>Giri/Tempo</translation>
    </message>
    <message id="merge.RAB_giriTempoHint">
        <source>Calculate the best performance such as laps and time</source>
        <translation>Calcola la migliore prestazione come giri e tempo</translation>
    </message>
    <message id="merge.RAB_giriTempoSum">
        <source>Sum of Laps/Time</source>
        <translation>Somma Giri/Tempo</translation>
    </message>
    <message id="merge.RAB_giriTempoSumHint">
        <source>Calculate the sum of the performances in laps and time</source>
        <translation>Calcola la somma delle prestazioni in giri e tempo</translation>
    </message>
    <message id="merge.RAB_media">
        <source>Average laps</source>
        <translation>Media giri</translation>
    </message>
    <message id="merge.RAB_mediaHint">
        <source>Calculate the average of the best lap times</source>
        <translation>Calcola la media dei migliori tempi sul giro</translation>
    </message>
    <message id="merge.RAB_posTempo">
        <source>Position / Best time</source>
        <translation>Posizione / Tempo migliore</translation>
    </message>
    <message id="merge.RAB_posTempoHint">
        <source>Calculate the best position and with the same position the best time</source>
        <translation>Calcola la migliore posizione e a parità di posizione il tempo migliore</translation>
    </message>
    <message id="merge.RAB_punti">
        <source>Score</source>
        <translation>Punteggio</translation>
    </message>
    <message id="merge.RAB_puntiHint">
        <source>It calculates the score and also assigns it to the selected heats</source>
        <translation>Calcola il punteggio e lo assegna anche alle batterie selezionate</translation>
    </message>
    <message id="merge.RAB_puntiSum">
        <source>Add points</source>
        <translation>Somma punti</translation>
    </message>
    <message id="merge.RAB_puntiSumHint">
        <source>Calculate the sum of the points with different solutions in case of a tie</source>
        <translation>Calcola la somma dei punti con diverse soluzioni in caso di parità</translation>
    </message>
    <message id="merge.RAB_regolari">
        <source>Timing regularity</source>
        <translation>Regolarità tempi </translation>
    </message>
    <message id="merge.RAB_regolariHint">
        <source>Calculate the sum of the differences of the times compared with the first lap</source>
        <translation>Calcola la somma delle differenze dei tempi confontati con il primo giro</translation>
    </message>
    <message id="merge.caption">
        <source>Combination data</source>
        <translation>Dati combinazione</translation>
    </message>
    <message id="merge.split1_1">
        <source>Use best score last run</source>
        <translation>Usa migliore punteggio ultima prova</translation>
    </message>
    <message id="merge.split1_2">
        <source>Use best score first run</source>
        <translation>Usa migliore punteggio prima prova</translation>
    </message>
    <message id="merge.split1_3">
        <source>Use best position qualifications</source>
        <translation>Usa migliore posizione qualifiche</translation>
    </message>
    <message id="merge.split1_4">
        <source>Use best overall score</source>
        <translation>Usa migliore punteggio assoluto</translation>
    </message>
    <message id="merge.split2_1">
        <source>Use best time qualifying</source>
        <translation>Usa migliore tempo qualifiche</translation>
    </message>
    <message id="merge.split2_2">
        <source>Use best score last run</source>
        <translation>Usa migliore punteggio ultima prova</translation>
    </message>
    <message id="merge.split2_3">
        <source>Use best score first run</source>
        <translation>Usa migliore punteggio prima prova</translation>
    </message>
    <message id="merge.split_1">
        <source>Use second best time</source>
        <translation>Usa secondo tempo migliore</translation>
    </message>
    <message id="penalita.ACT_meglio">
        <source>Add best time penalty</source>
        <translation>Aggiungi penalità sul tempo migliore</translation>
    </message>
    <message id="penalita.ACT_penalita">
        <source>Add penalty/correction</source>
        <translation>Aggiungi penalità/correzione</translation>
    </message>
    <message id="penalita.ACT_posiz">
        <source>Add position penalties</source>
        <translation>Aggiungi penalità di posizione</translation>
    </message>
    <message id="penalita.ACT_posizHint">
        <source>Add penalties on the finish position</source>
        <translation>Aggiungi penalità sulla posizione di arrivo</translation>
    </message>
    <message id="penalita.ACT_punti">
        <source>Add penalty in points</source>
        <translation>Aggiungi penalità in punti</translation>
    </message>
    <message id="penalita.ACT_rimuovi">
        <source>Delete penalty/correction</source>
        <translation>Elimina penalità/correzione</translation>
    </message>
    <message id="penalita.CHB_tutte">
        <source>See all</source>
        <translation>Vedi tutte</translation>
    </message>
    <message id="penalita.IDS01">
        <source>Best time correction</source>
        <translation>Correzione tempo migliore</translation>
    </message>
    <message id="penalita.IDS03">
        <source>Total laps / time correction</source>
        <translation>Correzione giri/tempo totali</translation>
    </message>
    <message id="penalita.IDS04">
        <source>Do you confirm the cancellation of the correction?</source>
        <translation>Confermi la cancellazione della correzione?</translation>
    </message>
    <message id="penalita.IDS05">
        <source>Score correction</source>
        <translation>Correzione punteggio</translation>
    </message>
    <message id="penalita.IDS06">
        <source>Position correction</source>
        <translation>Correzione posizione</translation>
    </message>
    <message id="penalita.LAB_predef">
        <source>Default penalties</source>
        <translation>Penalità predefinite</translation>
    </message>
    <message id="penalita.caption">
        <source>Penalty</source>
        <translation>Penalità</translation>
    </message>
    <message id="penalita.colCorrezione">
        <source>Correction</source>
        <translation>Correzione</translation>
    </message>
    <message id="penalita.colNota">
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message id="penalita.noBestLap">
        <source>The competitor has no lap above the minimum lap time: there is no best lap to correct.</source>
        <translation>Il concorrente non ha giri sopra il tempo minimo: non c'è un giro migliore da correggere.</translation>
    </message>
</context>
</TS>
