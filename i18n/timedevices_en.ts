<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="timedev.ACT_x2">
        <source>User/Password</source>
        <translation>User/Password</translation>
    </message>
    <message id="timedev.Button1">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="timedev.CBX_comandiVERO">
        <source>Display command</source>
        <translation>Display command</translation>
    </message>
    <message id="timedev.CBX_pilotiVERO">
        <source>Competitors</source>
        <translation>Competitors</translation>
    </message>
    <message id="timedev.CBX_prnLinea">
        <source>Line printer</source>
        <translation>Line printer</translation>
    </message>
    <message id="timedev.CBX_scanner">
        <source>Scanner port</source>
        <translation>Scanner port</translation>
    </message>
    <message id="timedev.CBX_transponder">
        <source>Receiver type</source>
        <translation>Receiver type</translation>
    </message>
    <message id="timedev.CBX_vero">
        <source>VERO port</source>
        <translation>VERO port</translation>
    </message>
    <message id="timedev.EDI_addrIO">
        <source>I/O board address</source>
        <translation>I/O board address</translation>
    </message>
    <message id="timedev.EDI_addrServer">
        <source>DB Server address</source>
        <translation>DB Server address</translation>
    </message>
    <message id="timedev.failures">
        <source>Errors: %1</source>
        <translation>Errors: %1</translation>
    </message>
    <message id="timedev.failuresHint">
        <source>Failed reading passes of this decoder: %1
Failures while showing what the decoders sent: %2
The message log tells each kind.</source>
        <translation>Failed reading passes of this decoder: %1
Failures while showing what the decoders sent: %2
The message log tells each kind.</translation>
    </message>
    <message id="timedev.IDS21">
        <source>Operation done!</source>
        <translation>Operation done!</translation>
    </message>
    <message id="timedev.IDS49">
        <source>Team driver not found!</source>
        <translation>Team driver not found!</translation>
    </message>
    <message id="timedev.IDS60">
        <source>Error in performing the operation!</source>
        <translation>Error in performing the operation!</translation>
    </message>
    <message id="timedev.IDS62">
        <source>Confirm the time setting in the decoder?</source>
        <translation>Confirm the time setting in the decoder?</translation>
    </message>
    <message id="timedev.IDS69">
        <source>Minimum interruption time</source>
        <translation>Minimum interruption time</translation>
    </message>
    <message id="timedev.IDS70">
        <source>Wait time</source>
        <translation>Wait time</translation>
    </message>
    <message id="timedev.IDS71">
        <source>Contact type</source>
        <translation>Contact type</translation>
    </message>
    <message id="timedev.IDS72">
        <source>Photocell identification</source>
        <translation>Photocell identification</translation>
    </message>
    <message id="timedev.ImpostaSquelch1">
        <source>Set squelch</source>
        <translation>Set squelch</translation>
    </message>
    <message id="timedev.Impostafotocellule1">
        <source>Set photocells</source>
        <translation>Set photocells</translation>
    </message>
    <message id="timedev.Impostaorario1">
        <source>Set time</source>
        <translation>Set time</translation>
    </message>
    <message id="timedev.MQD_x2">
        <source>Credentials decoder</source>
        <translation>Credentials decoder</translation>
    </message>
    <message id="timedev.RAG_protocol">
        <source>Board protocol</source>
        <translation>Board protocol</translation>
    </message>
    <message id="timedev.STG_ant">
        <source>Zone / Receiver association</source>
        <translation>Zone / Receiver association</translation>
    </message>
    <message id="timedev.Sen1">
        <source>Set sensitivity</source>
        <translation>Set sensitivity</translation>
    </message>
    <message id="timedev.baseId">
        <source>Antenna base ID</source>
        <translation>Antenna base ID</translation>
    </message>
    <message id="timedev.boardSetting">
        <source>Board setting</source>
        <translation>Board setting</translation>
    </message>
    <message id="timedev.colDistance">
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message id="timedev.colInput">
        <source>Input</source>
        <translation>Input</translation>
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
        <translation>Receiver</translation>
    </message>
    <message id="timedev.colReceivers">
        <source>Receiver.Antenna</source>
        <translation>Receiver.Antenna</translation>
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
        <translation>Decoder initialization...</translation>
    </message>
    <message id="timedev.disabled">
        <source> - Disabled!</source>
        <translation> - Disabled!</translation>
    </message>
    <message id="timedev.displayTest">
        <source>Display test</source>
        <translation>Display test</translation>
    </message>
    <message id="timedev.framed">
        <source>Framed</source>
        <translation>Framed</translation>
    </message>
    <message id="timedev.hintDistance">
        <source>Insert distance from 2 loops in meters</source>
        <translation>Insert distance from 2 loops in meters</translation>
    </message>
    <message id="timedev.hintReceivers">
        <source>Enter the number of the decoder to use.</source>
        <translation>Enter the number of the decoder to use.</translation>
    </message>
    <message id="timedev.hintReceivers2">
        <source>In case of multiple antennas, insert the Receiver.Antenna pair</source>
        <translation>In case of multiple antennas, insert the Receiver.Antenna pair</translation>
    </message>
    <message id="timedev.inputTemp">
        <source>I/T:</source>
        <translation>I/T:</translation>
    </message>
    <message id="timedev.ioConfiguration">
        <source>IO Configuration</source>
        <translation>IO Configuration</translation>
    </message>
    <message id="timedev.lastTransp">
        <source>Last:</source>
        <translation>Last:</translation>
    </message>
    <message id="timedev.noise">
        <source>Noise:</source>
        <translation>Noise:</translation>
    </message>
    <message id="timedev.restart">
        <source>Restart the program to activate the new settings!</source>
        <translation>Restart the program to activate the new settings!</translation>
    </message>
    <message id="timedev.retransmissions">
        <source>No. retransmissions</source>
        <translation>No. retransmissions</translation>
    </message>
    <message id="timedev.saveError">
        <source>Error in saving parameters!</source>
        <translation>Error in saving parameters!</translation>
    </message>
    <message id="timedev.setupTitle">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="timedev.syncError">
        <source>Error in synchronization of decoders!</source>
        <translation>Error in synchronization of decoders!</translation>
    </message>
    <message id="timedev.txScan">
        <source>Bidirectional transmission</source>
        <translation>Bidirectional transmission</translation>
    </message>
    <message id="timedev.watchdog">
        <source>Decoder: %1</source>
        <translation>Decoder: %1</translation>
    </message>
    <message id="timedev.x2Password">
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message id="timedev.x2User">
        <source>User:</source>
        <translation>User:</translation>
    </message>
    <message id="timedev.IDS05">
        <source>Time address</source>
        <translation>Time address</translation>
    </message>
</context>
</TS>
