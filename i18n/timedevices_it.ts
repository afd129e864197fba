<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name></name>
    <message id="timedev.ACT_x2">
        <source>User/Password</source>
        <translation>Utente/Password</translation>
    </message>
    <message id="timedev.Button1">
        <source>Send</source>
        <translation>Invia</translation>
    </message>
    <message id="timedev.CBX_comandiVERO">
        <source>Display command</source>
        <translation>Comando display</translation>
    </message>
    <message id="timedev.CBX_pilotiVERO">
        <source>Competitors</source>
        <translation>Concorrenti</translation>
    </message>
    <message id="timedev.CBX_prnLinea">
        <source>Line printer</source>
        <translation>Stampante di linea</translation>
    </message>
    <message id="timedev.CBX_scanner">
        <source>Scanner port</source>
        <translation>Porta scanner</translation>
    </message>
    <message id="timedev.CBX_transponder">
        <source>Receiver type</source>
        <translation>Tipo ricevitore</translation>
    </message>
    <message id="timedev.CBX_vero">
        <source>VERO port</source>
        <translation>Porta VERO</translation>
    </message>
    <message id="timedev.EDI_addrIO">
        <source>I/O board address</source>
        <translation>Indirizzo scheda I/O</translation>
    </message>
    <message id="timedev.EDI_addrServer">
        <source>DB Server address</source>
        <translation>Indirizzo server DB</translation>
    </message>
    <message id="timedev.failures">
        <source>Errors: %1</source>
        <translation>Errori: %1</translation>
    </message>
    <message id="timedev.failuresHint">
        <source>Failed reading passes of this decoder: %1
Failures while showing what the decoders sent: %2
The message log tells each kind.</source>
        <translation>Passate di lettura fallite di questo decoder: %1
Errori nel mostrare quanto inviato dai decoder: %2
Il registro dei messaggi indica ogni tipo.</translation>
    </message>
    <message id="timedev.IDS21">
        <source>Operation done!</source>
        <translation>Operazione eseguita!</translation>
    </message>
    <message id="timedev.IDS49">
        <source>Team driver not found!</source>
        <translation>Pilota del team non trovato!</translation>
    </message>
    <message id="timedev.IDS60">
        <source>Error in performing the operation!</source>
        <translation>Errore nell'esecuzione dell'operazione!</translation>
    </message>
    <message id="timedev.IDS62">
        <source>Confirm the time setting in the decoder?</source>
        <translation>Confermi l'impostazione dell'orario nel decoder?</translation>
    </message>
    <message id="timedev.IDS69">
        <source>Minimum interruption time</source>
        <translation>Tempo minimo interruzione</translation>
    </message>
    <message id="timedev.IDS70">
        <source>Wait time</source>
        <translation>Tempo di riarmo</translation>
    </message>
    <message id="timedev.IDS71">
        <source>Contact type</source>
        <translation>Tipo di contatto</translation>
    </message>
    <message id="timedev.IDS72">
        <source>Photocell identification</source>
        <translation>Identificativo fotocellula</translation>
    </message>
    <message id="timedev.ImpostaSquelch1">
        <source>Set squelch</source>
        <translation>Imposta squelch</translation>
    </message>
    <message id="timedev.Impostafotocellule1">
        <source>Set photocells</source>
        <translation>Imposta fotocellule</translation>
    </message>
    <message id="timedev.Impostaorario1">
        <source>Set time</source>
        <translation>Imposta orario</translation>
    </message>
    <message id="timedev.MQD_x2">
        <source>Credentials decoder</source>
        <translation>Credenziali decoder</translation>
    </message>
    <message id="timedev.RAG_protocol">
        <source>Board protocol</source>
        <translation>Protocollo scheda</translation>
    </message>
    <message id="timedev.STG_ant">
        <source>Zone / Receiver association</source>
        <translation>Associazione zona / ricevitore</translation>
    </message>
    <message id="timedev.Sen1">
        <source>Set sensitivity</source>
        <translation>Imposta sensibilità</translation>
    </message>
    <message id="timedev.baseId">
        <source>Antenna base ID</source>
        <translation>ID base antenna</translation>
    </message>
    <message id="timedev.boardSetting">
        <source>Board setting</source>
        <translation>Impostazione scheda</translation>
    </message>
    <message id="timedev.colDistance">
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message id="timedev.colInput">
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message id="timedev.colName">
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message id="timedev.colPort">
        <source>Port / IP</source>
        <translation>Porta / IP</translation>
    </message>
    <message id="timedev.colReceiver">
        <source>Receiver</source>
        <translation>Ricevitore</translation>
    </message>
    <message id="timedev.colReceivers">
        <source>Receiver.Antenna</source>
        <translation>Ricevitore.Antenna</translation>
    </message>
    <message id="timedev.colSlave">
        <source>Slave</source>
        <translation>Slave</translation>
    </message>
    <message id="timedev.colStart">
        <source>Start</source>
        <translation>Partenza</translation>
    </message>
    <message id="timedev.colZone">
        <source>Zone</source>
        <translation>Zona</translation>
    </message>
    <message id="timedev.decoderStart">
        <source>Decoder initialization...</source>
        <translation>Inizializzazione decoder...</translation>
    </message>
    <message id="timedev.disabled">
        <source> - Disabled!</source>
        <translation> - Disabilitato!</translation>
    </message>
    <message id="timedev.displayTest">
        <source>Display test</source>
        <translation>Test display</translation>
    </message>
    <message id="timedev.framed">
        <source>Framed</source>
        <translation>A pacchetti</translation>
    </message>
    <message id="timedev.hintDistance">
        <source>Insert distance from 2 loops in meters</source>
        <translation>Inserire la distanza tra 2 spire in metri</translation>
    </message>
    <message id="timedev.hintReceivers">
        <source>Enter the number of the decoder to use.</source>
        <translation>Inserire il numero del decoder da utilizzare.</translation>
    </message>
    <message id="timedev.hintReceivers2">
        <source>In case of multiple antennas, insert the Receiver.Antenna pair</source>
        <translation>In caso di più antenne, inserire la coppia Ricevitore.Antenna</translation>
    </message>
    <message id="timedev.inputTemp">
        <source>I/T:</source>
        <translation>I/T:</translation>
    </message>
    <message id="timedev.ioConfiguration">
        <source>IO Configuration</source>
        <translation>Configurazione IO</translation>
    </message>
    <message id="timedev.lastTransp">
        <source>Last:</source>
        <translation>Ultimo:</translation>
    </message>
    <message id="timedev.noise">
        <source>Noise:</source>
        <translation>Rumore:</translation>
    </message>
    <message id="timedev.restart">
        <source>Restart the program to activate the new settings!</source>
        <translation>Riavviare il programma per attivare le nuove impostazioni!</translation>
    </message>
    <message id="timedev.retransmissions">
        <source>No. retransmissions</source>
        <translation>N. ritrasmissioni</translation>
    </message>
    <message id="timedev.saveError">
        <source>Error in saving parameters!</source>
        <translation>Errore nel salvataggio dei parametri!</translation>
    </message>
    <message id="timedev.setupTitle">
        <source>Setup</source>
        <translation>Impostazioni</translation>
    </message>
    <message id="timedev.syncError">
        <source>Error in synchronization of decoders!</source>
        <translation>Errore nella sincronizzazione dei decoder!</translation>
    </message>
    <message id="timedev.txScan">
        <source>Bidirectional transmission</source>
        <translation>Trasmissione bidirezionale</translation>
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
        <translation>Utente:</translation>
    </message>
    <message id="timedev.IDS05">
        <source>Time address</source>
        <translation>Indirizzo Time</translation>
    </message>
</context>
</TS>
