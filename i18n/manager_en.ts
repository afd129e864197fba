<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="datab.DLG_server.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>If empty, will restart with the local configuration</translation>
    </message>
    <message id="datab.DLG_server.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Connection failed!  Insert new DB address</translation>
    </message>
    <message id="datab.IDS01A">
        <source>Application will close, please Restart.</source>
        <translation>Application will close, please Restart.</translation>
    </message>
    <message id="datab.IDS05">
        <source>Loading boot parameters error!</source>
        <translation>Loading boot parameters error!</translation>
    </message>
    <message id="datab.IDS06">
        <source>Results not received!</source>
        <translation>Results not received!</translation>
    </message>
    <message id="datab.IDS10">
        <source>Race running!</source>
        <translation>Race running!</translation>
    </message>
    <message id="datab.IDS_N1">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="datab.IDS_N10">
        <source>Phone</source>
        <translation>Phone</translation>
    </message>
    <message id="datab.IDS_N12">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="datab.IDS_N14">
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message id="datab.IDS_N15">
        <source>License</source>
        <translation>License</translation>
    </message>
    <message id="datab.IDS_N16">
        <source>Document number</source>
        <translation>Document number</translation>
    </message>
    <message id="datab.IDS_N17">
        <source>Category</source>
        <translation>Category</translation>
    </message>
    <message id="datab.IDS_N18">
        <source>Vehicle</source>
        <translation>Vehicle</translation>
    </message>
    <message id="datab.IDS_N19">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="datab.IDS_N2">
        <source>Surname</source>
        <translation>Surname</translation>
    </message>
    <message id="datab.IDS_N20">
        <source>Tires</source>
        <translation>Tires</translation>
    </message>
    <message id="datab.IDS_N21">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="datab.IDS_N22">
        <source>Club</source>
        <translation>Club</translation>
    </message>
    <message id="datab.IDS_N23">
        <source>User1</source>
        <translation>User1</translation>
    </message>
    <message id="datab.IDS_N24">
        <source>User2</source>
        <translation>User2</translation>
    </message>
    <message id="datab.IDS_N25">
        <source>User3</source>
        <translation>User3</translation>
    </message>
    <message id="datab.IDS_N26">
        <source>User4</source>
        <translation>User4</translation>
    </message>
    <message id="datab.IDS_N3">
        <source>Nickname</source>
        <translation>Nickname</translation>
    </message>
    <message id="datab.IDS_N4">
        <source>City</source>
        <translation>City</translation>
    </message>
    <message id="datab.IDS_N5">
        <source>Nation</source>
        <translation>Nation</translation>
    </message>
    <message id="datab.IDS_N6">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="datab.IDS_N7">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="datab.IDS_N9">
        <source>Birth place</source>
        <translation>Birth place</translation>
    </message>
    <message id="datab.IDS_error">
        <source>KVL Manager - Error!</source>
        <translation>KVL Manager - Error!</translation>
    </message>
    <message id="datab.companionFailed">
        <source>%1 could not be started: %2</source>
        <translation>%1 could not be started: %2</translation>
    </message>
    <message id="datab.companionMissing">
        <source>%1 is not installed beside this program (%2).</source>
        <translation>%1 is not installed beside this program (%2).</translation>
    </message>
    <message id="datab.creationError">
        <source>Error in creation table!</source>
        <translation>Error in creation table!</translation>
    </message>
    <message id="datab.settingNotSaved">
        <source>The setting was not saved:</source>
        <translation>The setting was not saved:</translation>
    </message>
    <message id="main.ACT_DBTools">
        <source>Database</source>
        <translation>Database</translation>
    </message>
    <message id="main.ACT_batt">
        <source>Heat</source>
        <translation>Heat</translation>
    </message>
    <message id="main.ACT_esci">
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
    <message id="main.ACT_importaNomi">
        <source>Import drivers</source>
        <translation>Import drivers</translation>
    </message>
    <message id="main.ACT_menu">
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message id="main.ACT_nomi">
        <source>Driver list</source>
        <translation>Driver list</translation>
    </message>
    <message id="main.ACT_refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="main.ACT_setup">
        <source>Setup</source>
        <translation>Setup</translation>
    </message>
    <message id="main.ACT_stampe">
        <source>Reports</source>
        <translation>Reports</translation>
    </message>
    <message id="main.ACT_vediGara">
        <source>Show race</source>
        <translation>Show race</translation>
    </message>
    <message id="main.IDS01">
        <source>Error:</source>
        <translation>Error:</translation>
    </message>
    <message id="main.IDS28">
        <source>Exit program</source>
        <translation>Exit program</translation>
    </message>
    <message id="main.IDS32">
        <source>Check the server IP address in configuration.</source>
        <translation>Check the server IP address in configuration.</translation>
    </message>
    <message id="main.LAB_nota">
        <source>Note of the selected event</source>
        <translation>Note of the selected event</translation>
    </message>
    <message id="main.PAN_eventi">
        <source>Races</source>
        <translation>Races</translation>
    </message>
    <message id="main.progressHint">
        <source>please wait...</source>
        <translation>please wait...</translation>
    </message>
    <message id="menu.LAB_batt">
        <source>Heat</source>
        <translation>Heat</translation>
    </message>
    <message id="menu.LAB_nomi">
        <source>Driver list</source>
        <translation>Driver list</translation>
    </message>
    <message id="menu.LAB_stampe">
        <source>Reports</source>
        <translation>Reports</translation>
    </message>
    <message id="menu.LAB_time">
        <source>Timing</source>
        <translation>Timing</translation>
    </message>
    <message id="menu.LAB_tools">
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message id="ui.alreadyRunning">
        <source>%1 is already running.</source>
        <translation>%1 is already running.</translation>
    </message>
    <message id="ui.lockNotWritable">
        <source>%1 cannot start: its lock file %2 cannot be written. The folder must be writable.</source>
        <translation>%1 cannot start: its lock file %2 cannot be written. The folder must be writable.</translation>
    </message>
    <message id="main.ACT_delBatt">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="main.ACT_delBatt.hint">
        <source>Delete the selected heat/merge</source>
        <translation>Delete the selected heat/merge</translation>
    </message>
    <message id="main.ACT_duplica">
        <source>Clone</source>
        <translation>Clone</translation>
    </message>
    <message id="main.ACT_duplica.hint">
        <source>Clone the selected heat</source>
        <translation>Clone the selected heat</translation>
    </message>
    <message id="main.ACT_merge">
        <source>Merge races</source>
        <translation>Merge races</translation>
    </message>
    <message id="main.ACT_merge.hint">
        <source>Merge of the selected races for further processing</source>
        <translation>Merge of the selected races for further processing</translation>
    </message>
    <message id="main.ACT_risultato">
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message id="main.ACT_risultato.hint">
        <source>Show the race result</source>
        <translation>Show the race result</translation>
    </message>
    <message id="main.ACT_gruppi">
        <source>Edit groups</source>
        <translation>Edit groups</translation>
    </message>
    <message id="main.ACT_gruppi.hint">
        <source>Management of the heat groups</source>
        <translation>Management of the heat groups</translation>
    </message>
    <message id="main.ACT_autoBat">
        <source>Automatic Heats creation</source>
        <translation>Automatic Heats creation</translation>
    </message>
    <message id="main.ACT_autoFin">
        <source>Automatic Finals creation</source>
        <translation>Automatic Finals creation</translation>
    </message>
    <message id="main.ACT_stampaGara">
        <source>Print Results</source>
        <translation>Print Results</translation>
    </message>
    <message id="main.ACT_stampaGara.hint">
        <source>Print the race results</source>
        <translation>Print the race results</translation>
    </message>
    <message id="main.ACT_esportaBatt">
        <source>Export batteries</source>
        <translation>Export batteries</translation>
    </message>
    <message id="main.ACT_importaBatt">
        <source>Import batteries</source>
        <translation>Import batteries</translation>
    </message>
    <message id="main.IDS72">
        <source>Confirm the heatevent deletion?</source>
        <translation>Confirm the heatevent deletion?</translation>
    </message>
    <message id="main.IDS02">
        <source>There are several laps in the race that it will not be possible to recover.
Continue anyway?</source>
        <translation>There are several laps in the race that it will not be possible to recover.
Continue anyway?</translation>
    </message>
    <message id="main.IDS73">
        <source>Error in heaat deletion!</source>
        <translation>Error in heaat deletion!</translation>
    </message>
    <message id="main.IDS37">
        <source>No heat selected!</source>
        <translation>No heat selected!</translation>
    </message>
    <message id="main.IDS_2">
        <source>Heat name</source>
        <translation>Heat name</translation>
    </message>
    <message id="main.IDS_3">
        <source>Goup name</source>
        <translation>Goup name</translation>
    </message>
    <message id="main.IDS54A">
        <source>(time %1 + %2 laps)</source>
        <translation>(time %1 + %2 laps)</translation>
    </message>
    <message id="main.IDS53">
        <source>(laps: %1)</source>
        <translation>(laps: %1)</translation>
    </message>
    <message id="main.IDS54">
        <source>(time %1)</source>
        <translation>(time %1)</translation>
    </message>
    <message id="main.IDS56">
        <source>Race:</source>
        <translation>Race:</translation>
    </message>
    <message id="gruppi.caption">
        <source>Inserting Groups</source>
        <translation>Inserting Groups</translation>
    </message>
    <message id="gruppi.hint">
        <source>Down arrow to add
Ctrl + Del to delete</source>
        <translation>Down arrow to add
Ctrl + Del to delete</translation>
    </message>
    <message id="gruppi.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="gruppi.ACT_up">
        <source>Up</source>
        <translation>Up</translation>
    </message>
    <message id="gruppi.ACT_up.hint">
        <source>Move selection up</source>
        <translation>Move selection up</translation>
    </message>
    <message id="gruppi.ACT_dn">
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message id="gruppi.ACT_dn.hint">
        <source>Move selection down</source>
        <translation>Move selection down</translation>
    </message>
    <message id="gruppi.delete">
        <source>Delete record?</source>
        <translation>Delete record?</translation>
    </message>
    <message id="gruppi.IDS02">
        <source>The selected group is in use!
Continue anyway?</source>
        <translation>The selected group is in use!
Continue anyway?</translation>
    </message>
</context>
</TS>
