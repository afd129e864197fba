<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="timeedit.doppi.IDS01">
        <source>Split the time into %1 laps?</source>
        <translation>Die Zeit in %1 Runden aufteilen?</translation>
    </message>
    <message id="timeedit.doppi.IDS02">
        <source>Do you confirm the reset of the alarm?</source>
        <translation>Zurücksetzen des Alarms bestätigen?</translation>
    </message>
    <message id="timeedit.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Zeit ungültig!</translation>
    </message>
    <message id="timeedit.gt.IDS02">
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message id="timeedit.gt.IDS03">
        <source>Hours</source>
        <translation>Uhrzeit</translation>
    </message>
</context>
</TS>
