<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="results.heatNotFound">
        <source>Heat %1 not found</source>
        <translation>Lauf %1 nicht gefunden</translation>
    </message>
    <message id="results.noHeat">
        <source>No heat selected!</source>
        <translation>Kein Lauf ausgewählt!</translation>
    </message>
    <message id="results.heatTwice">
        <source>A heat is selected more than once.</source>
        <translation>Ein Lauf ist mehrfach ausgewählt.</translation>
    </message>
    <message id="results.unknownType">
        <source>Unknown type of combined classification: %1.</source>
        <translation>Unbekannter Typ der kombinierten Wertung: %1.</translation>
    </message>
    <message id="results.badColumn">
        <source>"%1" is not a column of the competitors.</source>
        <translation>"%1" ist kein Feld der Fahrer.</translation>
    </message>
    <message id="results.noGroups">
        <source>A reassignment row has a column without a value, and the first row has no column to group the competitors by.</source>
        <translation>Eine Zeile der Punktevergabe hat ein Feld ohne Wert, und die erste Zeile hat kein Feld, nach dem die Fahrer gruppiert werden.</translation>
    </message>
    <message id="datab.IDShh">
        <source>hours</source>
        <translation>Stunden</translation>
    </message>
    <message id="datab.IDSlaps">
        <source>laps</source>
        <translation>Runden</translation>
    </message>
    <message id="datab.IDSnn">
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message id="datab.IDSposiz">
        <source>positions</source>
        <translation>Positionen</translation>
    </message>
    <message id="datab.IDSss">
        <source>seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message id="giritempo.LAB_giri">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="giritempo.LAB_hh">
        <source>Hours</source>
        <translation>Stunden</translation>
    </message>
    <message id="giritempo.LAB_mm">
        <source>Minutes</source>
        <translation>Minuten</translation>
    </message>
    <message id="giritempo.LAB_ms">
        <source>Thousandths</source>
        <translation>Tausendstel</translation>
    </message>
    <message id="giritempo.LAB_punti">
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message id="giritempo.LAB_ss">
        <source>Seconds</source>
        <translation>Sekunden</translation>
    </message>
    <message id="giritempo.caption">
        <source>Race duration</source>
        <translation>Ergebnis ändern</translation>
    </message>
    <message id="gt.CancelBtn">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="gt.IDS01">
        <source>Time not valid!</source>
        <translation>Ungültige Zeit!</translation>
    </message>
    <message id="gt.IDS02">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="gt.LAB_batt">
        <source>Heat</source>
        <translation>Lauf</translation>
    </message>
    <message id="gt.LAB_giri">
        <source>Laps</source>
        <translation>Runden</translation>
    </message>
    <message id="gt.LAB_nGara">
        <source>Race n.</source>
        <translation>Startnr.</translation>
    </message>
    <message id="gt.LAB_nota">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="gt.LAB_piloti">
        <source>Driver</source>
        <translation>Fahrer</translation>
    </message>
    <message id="gt.LAB_posiz">
        <source>Positions</source>
        <translation>Positionen</translation>
    </message>
    <message id="gt.LAB_punti">
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message id="gt.LAB_settore">
        <source>Sector</source>
        <translation>Sektor</translation>
    </message>
    <message id="gt.LAB_tipoPosto">
        <source>Remote location type</source>
        <translation>Art der Außenstation</translation>
    </message>
    <message id="merge.CBX_posizioni">
        <source>Positions qualifications</source>
        <translation>Positionen Qualifikation</translation>
    </message>
    <message id="merge.CBX_split">
        <source>Parity management</source>
        <translation>Gleichstand</translation>
    </message>
    <message id="merge.CBX_splitPunti">
        <source>Parity management 1</source>
        <translation>Gleichstand 1</translation>
    </message>
    <message id="merge.CBX_splitPunti2">
        <source>Parity management 2</source>
        <translation>Gleichstand 2</translation>
    </message>
    <message id="merge.CBX_tempi">
        <source>Qualifying times</source>
        <translation>Zeiten Qualifikation</translation>
    </message>
    <message id="merge.CHB_2meglio">
        <source>Use 2nd lap</source>
        <translation>2. Runde verwenden</translation>
    </message>
    <message id="merge.CHB_2meglioHint">
        <source>Use the second best lap for the calculation</source>
        <translation>Die zweitbeste Runde für die Berechnung verwenden</translation>
    </message>
    <message id="merge.CHB_abc">
        <source>Maintain positions</source>
        <translation>Positionen beibehalten</translation>
    </message>
    <message id="merge.CHB_conMedia">
        <source>Con media</source>
        <translation>Mit Durchschnitt</translation>
    </message>
    <message id="merge.CHB_conMediaHint">
        <source>It averages the best laps of the selected heats</source>
        <translation>Mittelt die besten Runden der gewählten Läufe</translation>
    </message>
    <message id="merge.CHB_soloSomma">
        <source>Only sum</source>
        <translation>Nur Summe</translation>
    </message>
    <message id="merge.CHB_team">
        <source>For teams</source>
        <translation>Pro Team</translation>
    </message>
    <message id="merge.EDI_descriz">
        <source>Description</source>
        <translation>Beschreibung</translation>
    </message>
    <message id="merge.EDI_nBest">
        <source>N. giri migliori</source>
        <translation>Anz. beste Runden</translation>
    </message>
    <message id="merge.EDI_nBestHint">
        <source>Valore per ricalcolo tempi migliori (0 non ricalcolare)</source>
        <translation>Wert für die Neuberechnung der besten Zeiten (0 nicht neu berechnen)</translation>
    </message>
    <message id="merge.EDI_nMedia">
        <source>Recalculate average</source>
        <translation>Durchschnitt neu berechnen</translation>
    </message>
    <message id="merge.EDI_nMediaHint">
        <source>Valore per ricalcolo media tempi migliori (0 non ricalcolare)</source>
        <translation>Wert für die Neuberechnung des Durchschnitts der besten Zeiten (0 nicht neu berechnen)</translation>
    </message>
    <message id="merge.EDI_nPunti">
        <source>N. punteggi conteggiati</source>
        <translation>Anz. gezählte Wertungen</translation>
    </message>
    <message id="merge.EDI_nPuntiHint">
        <source>N. di punteggi sommati per ogni team</source>
        <translation>Anz. der pro Team summierten Wertungen</translation>
    </message>
    <message id="merge.EDI_nRegolari">
        <source>Number of laps counted</source>
        <translation>Anz. gezählte Runden</translation>
    </message>
    <message id="merge.EDI_nRegolariHint">
        <source>N. di giri totali conteggiati</source>
        <translation>Anz. aller gezählten Runden</translation>
    </message>
    <message id="merge.EDI_rifRego">
        <source>N. giro riferimento</source>
        <translation>Referenzrunde</translation>
    </message>
    <message id="merge.EDI_rifRegoHint">
        <source>N. del giro da prendere come primo riferimento</source>
        <translation>Nr. der Runde, die als erste Referenz dient</translation>
    </message>
    <message id="merge.GBX_punti">
        <source>Scoring</source>
        <translation>Punktevergabe</translation>
    </message>
    <message id="merge.GroupBox1">
        <source>Sorting type</source>
        <translation>Sortierart</translation>
    </message>
    <message id="merge.IDS01">
        <source>No point scheme has been selected!
Continue anyway?</source>
        <translation>Es wurde kein Punkteschema gewählt!
Trotzdem fortfahren?</translation>
    </message>
    <message id="merge.LAB_campo">
        <source>Field</source>
        <translation>Feld</translation>
    </message>
    <message id="merge.LAB_punteggi">
        <source>Scores</source>
        <translation>Wertungen</translation>
    </message>
    <message id="merge.LAB_valore">
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message id="merge.Label1">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="merge.RAB_bestLap">
        <source>Best lap</source>
        <translation>Beste Runde</translation>
    </message>
    <message id="merge.RAB_bestLapHint">
        <source>Calculate the best lap time</source>
        <translation>Berechnet die beste Rundenzeit</translation>
    </message>
    <message id="merge.RAB_bestSum">
        <source>Add best laps</source>
        <translation>Summe bester Runden</translation>
    </message>
    <message id="merge.RAB_bestSumHint">
        <source>Calculate the sum of the best lap times</source>
        <translation>Berechnet die Summe der besten Rundenzeiten</translation>
    </message>
    <message id="merge.RAB_eqPos">
        <source>Same position</source>
        <translation>Gleiche Position</translation>
    </message>
    <message id="merge.RAB_eqPosHint">
        <source>Arranges the drivers equally according to the position (1-1, 2-2 ...)</source>
        <translation>Verteilt die Fahrer gleichmäßig nach Position (1-1, 2-2 ...)</translation>
    </message>
    <message id="merge.RAB_giriTempo">
        <source>Laps/Time</source>
        <translation>Runden/Zeit</translation>
    </message>
    <message id="merge.RAB_giriTempoHint">
        <source>Calculate the best performance such as laps and time</source>
        <translation>Berechnet die beste Leistung als Runden und Zeit</translation>
    </message>
    <message id="merge.RAB_giriTempoSum">
        <source>Sum of Laps/Time</source>
        <translation>Summe Runden/Zeit</translation>
    </message>
    <message id="merge.RAB_giriTempoSumHint">
        <source>Calculate the sum of the performances in laps and time</source>
        <translation>Berechnet die Summe der Leistungen in Runden und Zeit</translation>
    </message>
    <message id="merge.RAB_media">
        <source>Average laps</source>
        <translation>Rundendurchschnitt</translation>
    </message>
    <message id="merge.RAB_mediaHint">
        <source>Calculate the average of the best lap times</source>
        <translation>Berechnet den Durchschnitt der besten Rundenzeiten</translation>
    </message>
    <message id="merge.RAB_posTempo">
        <source>Position / Best time</source>
        <translation>Position / Beste Zeit</translation>
    </message>
    <message id="merge.RAB_posTempoHint">
        <source>Calculate the best position and with the same position the best time</source>
        <translation>Berechnet die beste Position und bei gleicher Position die beste Zeit</translation>
    </message>
    <message id="merge.RAB_punti">
        <source>Score</source>
        <translation>Wertung</translation>
    </message>
    <message id="merge.RAB_puntiHint">
        <source>It calculates the score and also assigns it to the selected heats</source>
        <translation>Berechnet die Wertung und weist sie auch den gewählten Läufen zu</translation>
    </message>
    <message id="merge.RAB_puntiSum">
        <source>Add points</source>
        <translation>Summe Punkte</translation>
    </message>
    <message id="merge.RAB_puntiSumHint">
        <source>Calculate the sum of the points with different solutions in case of a tie</source>
        <translation>Berechnet die Summe der Punkte mit verschiedenen Lösungen bei Gleichstand</translation>
    </message>
    <message id="merge.RAB_regolari">
        <source>Timing regularity</source>
        <translation>Zeitgleichmäßigkeit</translation>
    </message>
    <message id="merge.RAB_regolariHint">
        <source>Calculate the sum of the differences of the times compared with the first lap</source>
        <translation>Berechnet die Summe der Zeitabweichungen gegenüber der ersten Runde</translation>
    </message>
    <message id="merge.caption">
        <source>Combination data</source>
        <translation>Kombinationsdaten</translation>
    </message>
    <message id="merge.split1_1">
        <source>Use best score last run</source>
        <translation>Beste Wertung letzter Lauf</translation>
    </message>
    <message id="merge.split1_2">
        <source>Use best score first run</source>
        <translation>Beste Wertung erster Lauf</translation>
    </message>
    <message id="merge.split1_3">
        <source>Use best position qualifications</source>
        <translation>Beste Position Qualifikation</translation>
    </message>
    <message id="merge.split1_4">
        <source>Use best overall score</source>
        <translation>Beste Gesamtwertung</translation>
    </message>
    <message id="merge.split2_1">
        <source>Use best time qualifying</source>
        <translation>Beste Zeit Qualifikation</translation>
    </message>
    <message id="merge.split2_2">
        <source>Use best score last run</source>
        <translation>Beste Wertung letzter Lauf</translation>
    </message>
    <message id="merge.split2_3">
        <source>Use best score first run</source>
        <translation>Beste Wertung erster Lauf</translation>
    </message>
    <message id="merge.split_1">
        <source>Use second best time</source>
        <translation>Zweitbeste Zeit verwenden</translation>
    </message>
    <message id="penalita.ACT_meglio">
        <source>Add best time penalty</source>
        <translation>Strafe auf die beste Zeit hinzufügen</translation>
    </message>
    <message id="penalita.ACT_penalita">
        <source>Add penalty/correction</source>
        <translation>Strafe/Korrektur hinzufügen</translation>
    </message>
    <message id="penalita.ACT_posiz">
        <source>Add position penalties</source>
        <translation>Positionsstrafe hinzufügen</translation>
    </message>
    <message id="penalita.ACT_posizHint">
        <source>Add penalties on the finish position</source>
        <translation>Strafe auf die Zielposition hinzufügen</translation>
    </message>
    <message id="penalita.ACT_punti">
        <source>Add penalty in points</source>
        <translation>Punktestrafe hinzufügen</translation>
    </message>
    <message id="penalita.ACT_rimuovi">
        <source>Delete penalty/correction</source>
        <translation>Strafe/Korrektur löschen</translation>
    </message>
    <message id="penalita.CHB_tutte">
        <source>See all</source>
        <translation>Alle zeigen</translation>
    </message>
    <message id="penalita.IDS01">
        <source>Best time correction</source>
        <translation>Korrektur beste Zeit</translation>
    </message>
    <message id="penalita.IDS03">
        <source>Total laps / time correction</source>
        <translation>Korrektur Runden/Gesamtzeit</translation>
    </message>
    <message id="penalita.IDS04">
        <source>Do you confirm the cancellation of the correction?</source>
        <translation>Löschen der Korrektur bestätigen?</translation>
    </message>
    <message id="penalita.IDS05">
        <source>Score correction</source>
        <translation>Punktekorrektur</translation>
    </message>
    <message id="penalita.IDS06">
        <source>Position correction</source>
        <translation>Positionskorrektur</translation>
    </message>
    <message id="penalita.LAB_predef">
        <source>Default penalties</source>
        <translation>Vordefinierte Strafen</translation>
    </message>
    <message id="penalita.caption">
        <source>Penalty</source>
        <translation>Strafe</translation>
    </message>
    <message id="penalita.colCorrezione">
        <source>Correction</source>
        <translation>Korrektur</translation>
    </message>
    <message id="penalita.colNota">
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message id="penalita.noBestLap">
        <source>The competitor has no lap above the minimum lap time: there is no best lap to correct.</source>
        <translation>Der Teilnehmer hat keine Runde über der Mindestrundenzeit: es gibt keine beste Runde zu korrigieren.</translation>
    </message>
</context>
</TS>
