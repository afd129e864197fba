<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="timedev.ACT_x2">
        <source>User/Password</source>
        <translation>Benutzer/Passwort</translation>
    </message>
    <message id="timedev.Button1">
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message id="timedev.CBX_comandiVERO">
        <source>Display command</source>
        <translation>Display-Befehl</translation>
    </message>
    <message id="timedev.CBX_pilotiVERO">
        <source>Competitors</source>
        <translation>Teilnehmer</translation>
    </message>
    <message id="timedev.CBX_prnLinea">
        <source>Line printer</source>
        <translation>Zeilendrucker</translation>
    </message>
    <message id="timedev.CBX_scanner">
        <source>Scanner port</source>
        <translation>Scanner-Port</translation>
    </message>
    <message id="timedev.CBX_transponder">
        <source>Receiver type</source>
        <translation>Empfängertyp</translation>
    </message>
    <message id="timedev.CBX_vero">
        <source>VERO port</source>
        <translation>VERO-Port</translation>
    </message>
    <message id="timedev.EDI_addrIO">
        <source>I/O board address</source>
        <translation>Adresse der E/A-Platine</translation>
    </message>
    <message id="timedev.EDI_addrServer">
        <source>DB Server address</source>
        <translation>Adresse des DB-Servers</translation>
    </message>
    <message id="timedev.failures">
        <source>Errors: %1</source>
        <translation>Fehler: %1</translation>
    </message>
    <message id="timedev.failuresHint">
        <source>Failed reading passes of this decoder: %1
Failures while showing what the decoders sent: %2
The message log tells each kind.</source>
        <translation>Fehlgeschlagene Lesedurchgänge dieses Decoders: %1
Fehler beim Anzeigen der Decoderdaten: %2
Das Meldungsprotokoll nennt jede Art.</translation>
    </message>
    <message id="timedev.IDS21">
        <source>Operation done!</source>
        <translation>Vorgang ausgeführt!</translation>
    </message>
    <message id="timedev.IDS49">
        <source>Team driver not found!</source>
        <translation>Teamfahrer nicht gefunden!</translation>
    </message>
    <message id="timedev.IDS60">
        <source>Error in performing the operation!</source>
        <translation>Fehler bei der Ausführung des Vorgangs!</translation>
    </message>
    <message id="timedev.IDS62">
        <source>Confirm the time setting in the decoder?</source>
        <translation>Die Uhrzeit im Decoder einstellen?</translation>
    </message>
    <message id="timedev.IDS69">
        <source>Minimum interruption time</source>
        <translation>Minimale Unterbrechungszeit</translation>
    </message>
    <message id="timedev.IDS70">
        <source>Wait time</source>
        <translation>Wartezeit</translation>
    </message>
    <message id="timedev.IDS71">
        <source>Contact type</source>
        <translation>Kontaktart</translation>
    </message>
    <message id="timedev.IDS72">
        <source>Photocell identification</source>
        <translation>Kennung der Lichtschranke</translation>
    </message>
    <message id="timedev.ImpostaSquelch1">
        <source>Set squelch</source>
        <translation>Squelch einstellen</translation>
    </message>
    <message id="timedev.Impostafotocellule1">
        <source>Set photocells</source>
        <translation>Lichtschranken einstellen</translation>
    </message>
    <message id="timedev.Impostaorario1">
        <source>Set time</source>
        <translation>Uhrzeit einstellen</translation>
    </message>
    <message id="timedev.MQD_x2">
        <source>Credentials decoder</source>
        <translation>Zugangsdaten Decoder</translation>
    </message>
    <message id="timedev.RAG_protocol">
        <source>Board protocol</source>
        <translation>Platinenprotokoll</translation>
    </message>
    <message id="timedev.STG_ant">
        <source>Zone / Receiver association</source>
        <translation>Zuordnung Zone / Empfänger</translation>
    </message>
    <message id="timedev.Sen1">
        <source>Set sensitivity</source>
        <translation>Empfindlichkeit einstellen</translation>
    </message>
    <message id="timedev.baseId">
        <source>Antenna base ID</source>
        <translation>Basis-ID der Antenne</translation>
    </message>
    <message id="timedev.boardSetting">
        <source>Board setting</source>
        <translation>Platineneinstellung</translation>
    </message>
    <message id="timedev.colDistance">
        <source>Distance</source>
        <translation>Abstand</translation>
    </message>
    <message id="timedev.colInput">
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message id="timedev.colName">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="timedev.colPort">
        <source>Port / IP</source>
        <translation>Port / IP</translation>
    </message>
    <message id="timedev.colReceiver">
        <source>Receiver</source>
        <translation>Empfänger</translation>
    </message>
    <message id="timedev.colReceivers">
        <source>Receiver.Antenna</source>
        <translation>Empfänger.Antenne</translation>
    </message>
    <message id="timedev.colSlave">
        <source>Slave</source>
        <translation>Slave</translation>
    </message>
    <message id="timedev.colStart">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="timedev.colZone">
        <source>Zone</source>
        <translation>Zone</translation>
    </message>
    <message id="timedev.decoderStart">
        <source>Decoder initialization...</source>
        <translation>Decoder wird initialisiert...</translation>
    </message>
    <message id="timedev.disabled">
        <source> - Disabled!</source>
        <translation> - Deaktiviert!</translation>
    </message>
    <message id="timedev.displayTest">
        <source>Display test</source>
        <translation>Display-Test</translation>
    </message>
    <message id="timedev.framed">
        <source>Framed</source>
        <translation>Gerahmt</translation>
    </message>
    <message id="timedev.hintDistance">
        <source>Insert distance from 2 loops in meters</source>
        <translation>Abstand zwischen 2 Schleifen in Metern eingeben</translation>
    </message>
    <message id="timedev.hintReceivers">
        <source>Enter the number of the decoder to use.</source>
        <translation>Die Nummer des zu verwendenden Decoders eingeben.</translation>
    </message>
    <message id="timedev.hintReceivers2">
        <source>In case of multiple antennas, insert the Receiver.Antenna pair</source>
        <translation>Bei mehreren Antennen das Paar Empfänger.Antenne eingeben</translation>
    </message>
    <message id="timedev.inputTemp">
        <source>I/T:</source>
        <translation>I/T:</translation>
    </message>
    <message id="timedev.ioConfiguration">
        <source>IO Configuration</source>
        <translation>IO-Konfiguration</translation>
    </message>
    <message id="timedev.lastTransp">
        <source>Last:</source>
        <translation>Letzter:</translation>
    </message>
    <message id="timedev.noise">
        <source>Noise:</source>
        <translation>Rauschen:</translation>
    </message>
    <message id="timedev.restart">
        <source>Restart the program to activate the new settings!</source>
        <translation>Das Programm neu starten, um die neuen Einstellungen zu aktivieren!</translation>
    </message>
    <message id="timedev.retransmissions">
        <source>No. retransmissions</source>
        <translation>Anz. Wiederholungen</translation>
    </message>
    <message id="timedev.saveError">
        <source>Error in saving parameters!</source>
        <translation>Fehler beim Speichern der Parameter!</translation>
    </message>
    <message id="timedev.setupTitle">
        <source>Setup</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="timedev.syncError">
        <source>Error in synchronization of decoders!</source>
        <translation>Fehler bei der Synchronisierung der Decoder!</translation>
    </message>
    <message id="timedev.txScan">
        <source>Bidirectional transmission</source>
        <translation>Bidirektionale Übertragung</translation>
    </message>
    <message id="timedev.watchdog">
        <source>Decoder: %1</source>
        <translation>Decoder: %1</translation>
    </message>
    <message id="timedev.x2Password">
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message id="timedev.x2User">
        <source>User:</source>
        <translation>Benutzer:</translation>
    </message>
    <message id="timedev.IDS05">
        <source>Time address</source>
        <translation>Adresszeit</translation>
    </message>
</context>
</TS>
