<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="timeedit.doppi.IDS01">
        <source>Split the time into %1 laps?</source>
        <translation>Split the time into %1 laps?</translation>
    </message>
    <message id="timeedit.doppi.IDS02">
        <source>Do you confirm the reset of the alarm?</source>
        <translation>Do you confirm the reset of the alarm?</translation>
    </message>
    <message id="timeedit.gt.IDS01">
        <source>Time not valid!</source>
        <translation>Time not valid!</translation>
    </message>
    <message id="timeedit.gt.IDS02">
        <source>Time</source>
        <translation>Time</translation>
    </message>
    <message id="timeedit.gt.IDS03">
        <source>Hours</source>
        <translation>Hours</translation>
    </message>
</context>
</TS>
