<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="results.heatNotFound">
        <source>Heat %1 not found</source>
        <translation>Heat %1 not found</translation>
    </message>
    <message id="results.noHeat">
        <source>No heat selected!</source>
        <translation>No heat selected!</translation>
    </message>
    <message id="results.heatTwice">
        <source>A heat is selected more than once.</source>
        <translation>A heat is selected more than once.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Unknown type of combined classification: %1.</translation>
    </message>
    <message id="results.badColumn">
        <source>"%1" is not a column of the competitors.</source>
        <translation>"%1" is not a column of the competitors.</translation>
    </message>
    <message id="results.noGroups">
        <source>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</source>
        <translation>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</translation>
    </message>
    <message id="datab.IDShh">
        <source>hours</source>
        <translation>hours</translation>
    </message>
    <message id="datab.IDSlaps">
        <source>laps</source>
        <translation>laps</translation>
    </message>
    <message id="datab.IDSnn">
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message id="datab.IDSposiz">
        <source>positions</source>
        <translation>positions</translation>
    </message>
    <message id="datab.IDSss">
        <source>seconds</source>
        <translation>seconds</translation>
    </message>
    <message id="giritempo.LAB_giri">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="giritempo.LAB_hh">
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
    <message id="giritempo.LAB_mm">
        <source>Minutes</source>
        <translation>Minutes</translation>
    </message>
    <message id="giritempo.LAB_ms">
        <source>Thousandths</source>
        <translation>Thousandths</translation>
    </message>
    <message id="giritempo.LAB_punti">
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message id="giritempo.LAB_ss">
        <source>Seconds</source>
        <translation>Seconds</translation>
    </message>
    <message id="giritempo.caption">
        <source>Race duration</source>
        <translation>Race duration</translation>
    </message>
    <message id="gt.CancelBtn">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="gt.IDS01">
        <source>Time not valid!</source>
        <translation>Time not valid!</translation>
    </message>
    <message id="gt.IDS02">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="gt.LAB_batt">
        <source>Heat</source>
        <translation>Heat</translation>
    </message>
    <message id="gt.LAB_giri">
        <source>Laps</source>
        <translation>Laps</translation>
    </message>
    <message id="gt.LAB_nGara">
        <source>Race n.</source>
        <translation>Race n.</translation>
    </message>
    <message id="gt.LAB_nota">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="gt.LAB_piloti">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="gt.LAB_posiz">
        <source>Positions</source>
        <translation>Positions</translation>
    </message>
    <message id="gt.LAB_punti">
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message id="gt.LAB_settore">
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message id="gt.LAB_tipoPosto">
        <source>Remote location type</source>
        <translation>Remote location type</translation>
    </message>
    <message id="merge.CBX_posizioni">
        <source>Positions qualifications</source>
        <translation>Positions qualifications</translation>
    </message>
    <message id="merge.CBX_split">
        <source>Parity management</source>
        <translation>Parity management</translation>
    </message>
    <message id="merge.CBX_splitPunti">
        <source>Parity management 1</source>
        <translation>Parity management 1</translation>
    </message>
    <message id="merge.CBX_splitPunti2">
        <source>Parity management 2</source>
        <translation>Parity management 2</translation>
    </message>
    <message id="merge.CBX_tempi">
        <source>Qualifying times</source>
        <translation>Qualifying times</translation>
    </message>
    <message id="merge.CHB_2meglio">
        <source>Use 2nd lap</source>
        <translation>Use 2nd lap</translation>
    </message>
    <message id="merge.CHB_2meglioHint">
        <source>Use the second best lap for the calculation</source>
        <translation>Use the second best lap for the calculation</translation>
    </message>
    <message id="merge.CHB_abc">
        <source>Maintain positions</source>
        <translation>Maintain positions</translation>
    </message>
    <message id="merge.CHB_conMedia">
        <source>Con media</source>
        <translation>Con media</translation>
    </message>
    <message id="merge.CHB_conMediaHint">
        <source>It averages the best laps of the selected heats</source>
        <translation>It averages the best laps of the selected heats</translation>
    </message>
    <message id="merge.CHB_soloSomma">
        <source>Only sum</source>
        <translation>Only sum</translation>
    </message>
    <message id="merge.CHB_team">
        <source>For teams</source>
        <translation>For teams</translation>
    </message>
    <message id="merge.EDI_descriz">
        <source>Description</source>
        <translation>Description</translation>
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
        <translation>Recalculate average</translation>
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
        <translation>Number of laps counted</translation>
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
        <translation>Scoring</translation>
    </message>
    <message id="merge.GroupBox1">
        <source>Sorting type</source>
        <translation>Sorting type</translation>
    </message>
    <message id="merge.IDS01">
        <source>No point scheme has been selected!
Continue anyway?</source>
        <translation>No point scheme has been selected!
Continue anyway?</translation>
    </message>
    <message id="merge.LAB_campo">
        <source>Field</source>
        <translation>Field</translation>
    </message>
    <message id="merge.LAB_punteggi">
        <source>Scores</source>
        <translation>Scores</translation>
    </message>
    <message id="merge.LAB_valore">
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message id="merge.Label1">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="merge.RAB_bestLap">
        <source>Best lap</source>
        <translation>Best lap</translation>
    </message>
    <message id="merge.RAB_bestLapHint">
        <source>Calculate the best lap time</source>
        <translation>Calculate the best lap time</translation>
    </message>
    <message id="merge.RAB_bestSum">
        <source>Add best laps</source>
        <translation>Add best laps</translation>
    </message>
    <message id="merge.RAB_bestSumHint">
        <source>Calculate the sum of the best lap times</source>
        <translation>Calculate the sum of the best lap times</translation>
    </message>
    <message id="merge.RAB_eqPos">
        <source>Same position</source>
        <translation>Same position</translation>
    </message>
    <message id="merge.RAB_eqPosHint">
        <source>Arranges the drivers equally according to the position (1-1, 2-2 ...)</source>
        <translation>Arranges the drivers equally according to the position (1-1, 2-2 ...)</translation>
    </message>
    <message id="merge.RAB_giriTempo">
        <source>Laps/Time</source>
        <translation>Laps/Time</translation>
    </message>
    <message id="merge.RAB_giriTempoHint">
        <source>Calculate the best performance such as laps and time</source>
        <translation>Calculate the best performance such as laps and time</translation>
    </message>
    <message id="merge.RAB_giriTempoSum">
        <source>Sum of Laps/Time</source>
        <translation>Sum of Laps/Time</translation>
    </message>
    <message id="merge.RAB_giriTempoSumHint">
        <source>Calculate the sum of the performances in laps and time</source>
        <translation>Calculate the sum of the performances in laps and time</translation>
    </message>
    <message id="merge.RAB_media">
        <source>Average laps</source>
        <translation>Average laps</translation>
    </message>
    <message id="merge.RAB_mediaHint">
        <source>Calculate the average of the best lap times</source>
        <translation>Calculate the average of the best lap times</translation>
    </message>
    <message id="merge.RAB_posTempo">
        <source>Position / Best time</source>
        <translation>Position / Best time</translation>
    </message>
    <message id="merge.RAB_posTempoHint">
        <source>Calculate the best position and with the same position the best time</source>
        <translation>Calculate the best position and with the same position the best time</translation>
    </message>
    <message id="merge.RAB_punti">
        <source>Score</source>
        <translation>Score</translation>
    </message>
    <message id="merge.RAB_puntiHint">
        <source>It calculates the score and also assigns it to the selected heats</source>
        <translation>It calculates the score and also assigns it to the selected heats</translation>
    </message>
    <message id="merge.RAB_puntiSum">
        <source>Add points</source>
        <translation>Add points</translation>
    </message>
    <message id="merge.RAB_puntiSumHint">
        <source>Calculate the sum of the points with different solutions in case of a tie</source>
        <translation>Calculate the sum of the points with different solutions in case of a tie</translation>
    </message>
    <message id="merge.RAB_regolari">
        <source>Timing regularity</source>
        <translation>Timing regularity</translation>
    </message>
    <message id="merge.RAB_regolariHint">
        <source>Calculate the sum of the differences of the times compared with the first lap</source>
        <translation>Calculate the sum of the differences of the times compared with the first lap</translation>
    </message>
    <message id="merge.caption">
        <source>Combination data</source>
        <translation>Combination data</translation>
    </message>
    <message id="merge.split1_1">
        <source>Use best score last run</source>
        <translation>Use best score last run</translation>
    </message>
    <message id="merge.split1_2">
        <source>Use best score first run</source>
        <translation>Use best score first run</translation>
    </message>
    <message id="merge.split1_3">
        <source>Use best position qualifications</source>
        <translation>Use best position qualifications</translation>
    </message>
    <message id="merge.split1_4">
        <source>Use best overall score</source>
        <translation>Use best overall score</translation>
    </message>
    <message id="merge.split2_1">
        <source>Use best time qualifying</source>
        <translation>Use best time qualifying</translation>
    </message>
    <message id="merge.split2_2">
        <source>Use best score last run</source>
        <translation>Use best score last run</translation>
    </message>
    <message id="merge.split2_3">
        <source>Use best score first run</source>
        <translation>Use best score first run</translation>
    </message>
    <message id="merge.split_1">
        <source>Use second best time</source>
        <translation>Use second best time</translation>
    </message>
    <message id="penalita.ACT_meglio">
        <source>Add best time penalty</source>
        <translation>Add best time penalty</translation>
    </message>
    <message id="penalita.ACT_penalita">
        <source>Add penalty/correction</source>
        <translation>Add penalty/correction</translation>
    </message>
    <message id="penalita.ACT_posiz">
        <source>Add position penalties</source>
        <translation>Add position penalties</translation>
    </message>
    <message id="penalita.ACT_posizHint">
        <source>Add penalties on the finish position</source>
        <translation>Add penalties on the finish position</translation>
    </message>
    <message id="penalita.ACT_punti">
        <source>Add penalty in points</source>
        <translation>Add penalty in points</translation>
    </message>
    <message id="penalita.ACT_rimuovi">
        <source>Delete penalty/correction</source>
        <translation>Delete penalty/correction</translation>
    </message>
    <message id="penalita.CHB_tutte">
        <source>See all</source>
        <translation>See all</translation>
    </message>
    <message id="penalita.IDS01">
        <source>Best time correction</source>
        <translation>Best time correction</translation>
    </message>
    <message id="penalita.IDS03">
        <source>Total laps / time correction</source>
        <translation>Total laps / time correction</translation>
    </message>
    <message id="penalita.IDS04">
        <source>Do you confirm the cancellation of the correction?</source>
        <translation>Do you confirm the cancellation of the correction?</translation>
    </message>
    <message id="penalita.IDS05">
        <source>Score correction</source>
        <translation>Score correction</translation>
    </message>
    <message id="penalita.IDS06">
        <source>Position correction</source>
        <translation>Position correction</translation>
    </message>
    <message id="penalita.LAB_predef">
        <source>Default penalties</source>
        <translation>Default penalties</translation>
    </message>
    <message id="penalita.caption">
        <source>Penalty</source>
        <translation>Penalty</translation>
    </message>
    <message id="penalita.colCorrezione">
        <source>Correction</source>
        <translation>Correction</translation>
    </message>
    <message id="penalita.colNota">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="penalita.noBestLap">
        <source>The competitor has no lap above the minimum lap time: there is no best lap to correct.</source>
        <translation>The competitor has no lap above the minimum lap time: there is no best lap to correct.</translation>
    </message>
</context>
</TS>
