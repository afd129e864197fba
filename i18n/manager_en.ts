<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<context>
    <name></name>
    <message id="datab.DLG_server.prompt">
        <source>If empty, will restart with the local configuration</source>
        <translation>If empty, will restart with the local configuration</translation>
    </message>
    <message id="datab.DLG_server.secretaryPrompt">
        <source>Name or IP server address</source>
        <translation>Name or IP server address</translation>
    </message>
    <message id="datab.DLG_server.title">
        <source>Connection failed!  Insert new DB address</source>
        <translation>Connection failed!  Insert new DB address</translation>
    </message>
    <message id="datab.IDS01A">
        <source>Application will close, please Restart.</source>
        <translation>Application will close, please Restart.</translation>
    </message>
    <message id="datab.IDS04">
        <source>KVL Secretary</source>
        <translation>KVL Secretary</translation>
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
    <message id="autobat.caption">
        <source>Automatic creation of heats</source>
        <translation>Automatic creation of heats</translation>
    </message>
    <message id="autobat.Label1">
        <source>Data for subdivision</source>
        <translation>Data for subdivision</translation>
    </message>
    <message id="autobat.hint">
        <source>Down arrow to add
Ctrl-Del to delete</source>
        <translation>Down arrow to add
Ctrl-Del to delete</translation>
    </message>
    <message id="autobat.Button1">
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message id="autobat.colCampo">
        <source>Field</source>
        <translation>Field</translation>
    </message>
    <message id="autobat.colValore">
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message id="autobat.colTotale">
        <source>Count</source>
        <translation>Count</translation>
    </message>
    <message id="autobat.colOgniQuanti">
        <source>Every many</source>
        <translation>Every many</translation>
    </message>
    <message id="autobat.colProve">
        <source>Run n.</source>
        <translation>Run n.</translation>
    </message>
    <message id="autobat.colCopia">
        <source>Copy race parameters</source>
        <translation>Copy race parameters</translation>
    </message>
    <message id="autobat.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="autobat.IDS_batt">
        <source>Heat</source>
        <translation>Heat</translation>
    </message>
    <message id="autobat.IDS01">
        <source>Confirm the automatic creation of the heats?</source>
        <translation>Confirm the automatic creation of the heats?</translation>
    </message>
    <message id="autobat.IDS02">
        <source>%1 heat created!</source>
        <translation>%1 heat created!</translation>
    </message>
    <message id="autobat.IDS03">
        <source>Not all lines have the parameters set correctly!
Do you confirm the creation anyway?</source>
        <translation>Not all lines have the parameters set correctly!
Do you confirm the creation anyway?</translation>
    </message>
    <message id="autobat.failedRow">
        <source>Row %1: %2</source>
        <translation>Row %1: %2</translation>
    </message>
    <message id="autofin.caption">
        <source>Automatic final creation</source>
        <translation>Automatic final creation</translation>
    </message>
    <message id="autofin.LAB_param">
        <source>Copy race parameters from:</source>
        <translation>Copy race parameters from:</translation>
    </message>
    <message id="autofin.RadioGroup1">
        <source>Subdivision type</source>
        <translation>Subdivision type</translation>
    </message>
    <message id="autofin.normale">
        <source>normal</source>
        <translation>normal</translation>
    </message>
    <message id="autofin.split">
        <source>split</source>
        <translation>split</translation>
    </message>
    <message id="autofin.cross">
        <source>cross</source>
        <translation>cross</translation>
    </message>
    <message id="autofin.LAB_split">
        <source>Every how many</source>
        <translation>Every how many</translation>
    </message>
    <message id="autofin.EDI_split.hint">
        <source>Number of drivers for the subdivision every X finals</source>
        <translation>Number of drivers for the subdivision every X finals</translation>
    </message>
    <message id="autofin.Label1">
        <source>Data for subdivision</source>
        <translation>Data for subdivision</translation>
    </message>
    <message id="autofin.Button1">
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message id="autofin.colTipo">
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message id="autofin.colPiloti">
        <source>N. drivers</source>
        <translation>N. drivers</translation>
    </message>
    <message id="autofin.colProve">
        <source>N. run</source>
        <translation>N. run</translation>
    </message>
    <message id="autofin.colNome">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="autofin.IDS_finA">
        <source>Final A</source>
        <translation>Final A</translation>
    </message>
    <message id="autofin.IDS_finB">
        <source>Final B</source>
        <translation>Final B</translation>
    </message>
    <message id="autofin.IDS_finC">
        <source>Final C</source>
        <translation>Final C</translation>
    </message>
    <message id="autofin.IDS_finD">
        <source>Final D</source>
        <translation>Final D</translation>
    </message>
    <message id="autofin.IDS_finE">
        <source>Final E</source>
        <translation>Final E</translation>
    </message>
    <message id="autofin.IDS_finF">
        <source>Final F</source>
        <translation>Final F</translation>
    </message>
    <message id="autofin.IDS_finG">
        <source>Final G</source>
        <translation>Final G</translation>
    </message>
    <message id="autofin.IDS_finH">
        <source>Final H</source>
        <translation>Final H</translation>
    </message>
    <message id="autofin.IDS_finI">
        <source>Final I</source>
        <translation>Final I</translation>
    </message>
    <message id="autofin.IDS01">
        <source>Confirm the automatic creation of the finals?</source>
        <translation>Confirm the automatic creation of the finals?</translation>
    </message>
    <message id="autofin.IDS02">
        <source>Select a race for the parameters!</source>
        <translation>Select a race for the parameters!</translation>
    </message>
    <message id="autofin.IDS03">
        <source>Normal creation with the drivers inserted in sequence in the races with n. of valid drivers</source>
        <translation>Normal creation with the drivers inserted in sequence in the races with n. of valid drivers</translation>
    </message>
    <message id="autofin.IDS04">
        <source>Split creation of the drivers where the first goes to the final A, the second to the final B and so on up to the number of &quot;every how many&quot;</source>
        <translation>Split creation of the drivers where the first goes to the final A, the second to the final B and so on up to the number of &quot;every how many&quot;</translation>
    </message>
    <message id="autofin.IDS05">
        <source>Not all drivers were included in the final!</source>
        <translation>Not all drivers were included in the final!</translation>
    </message>
    <message id="autofin.IDS06">
        <source>Races beyond 4 are not used!
Continue?</source>
        <translation>Races beyond 4 are not used!
Continue?</translation>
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
    <message id="batt.error">
        <source>Error!!</source>
        <translation>Error!!</translation>
    </message>
    <message id="batt.caption">
        <source>HEAT MANAGEMENT</source>
        <translation>HEAT MANAGEMENT</translation>
    </message>
    <message id="batt.captionHint">
        <source>Click for exit</source>
        <translation>Click for exit</translation>
    </message>
    <message id="batt.LAB_desc">
        <source>Description</source>
        <translation>Description</translation>
    </message>
    <message id="batt.LAB_orario">
        <source>Starting time</source>
        <translation>Starting time</translation>
    </message>
    <message id="batt.LAB_tipo">
        <source>Race type</source>
        <translation>Race type</translation>
    </message>
    <message id="batt.LAB_duraGiri">
        <source>Laps duration</source>
        <translation>Laps duration</translation>
    </message>
    <message id="batt.LAB_duraTempo">
        <source>Time duration</source>
        <translation>Time duration</translation>
    </message>
    <message id="batt.LAB_duraDrv">
        <source>Duration single driver</source>
        <translation>Duration single driver</translation>
    </message>
    <message id="batt.LAB_minimo">
        <source>Minimum time</source>
        <translation>Minimum time</translation>
    </message>
    <message id="batt.LAB_settore">
        <source>Sector</source>
        <translation>Sector</translation>
    </message>
    <message id="batt.LAB_note">
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message id="batt.LAB_gruppo">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="batt.tipo0">
        <source>free practice</source>
        <translation>free practice</translation>
    </message>
    <message id="batt.tipo1">
        <source>practice</source>
        <translation>practice</translation>
    </message>
    <message id="batt.tipo2">
        <source>qualifying</source>
        <translation>qualifying</translation>
    </message>
    <message id="batt.tipo3">
        <source>finals</source>
        <translation>finals</translation>
    </message>
    <message id="batt.tipo4">
        <source>special stage race</source>
        <translation>special stage race</translation>
    </message>
    <message id="batt.tipo5">
        <source>pursuit race</source>
        <translation>pursuit race</translation>
    </message>
    <message id="batt.tipo6">
        <source>team race</source>
        <translation>team race</translation>
    </message>
    <message id="batt.qualif1">
        <source>% minimum on the first (rounding defect)</source>
        <translation>% minimum on the first (rounding defect)</translation>
    </message>
    <message id="batt.qualif2">
        <source>% minimum on the first (excess rounding)</source>
        <translation>% minimum on the first (excess rounding)</translation>
    </message>
    <message id="batt.qualif3">
        <source>Maximum % on the time of the first</source>
        <translation>Maximum % on the time of the first</translation>
    </message>
    <message id="batt.CBX_tipo.hint">
        <source>Race type for classifications
If 'free practice', 'practice' or 'qualifying' the DNS, DNF attributes are not set</source>
        <translation>Race type for classifications
If 'free practice', 'practice' or 'qualifying' the DNS, DNF attributes are not set</translation>
    </message>
    <message id="batt.CBX_qualif.hint">
        <source>Minimum qualification requirement</source>
        <translation>Minimum qualification requirement</translation>
    </message>
    <message id="batt.CBX_campiCambio.hint">
        <source>Field used to discriminate class change and take the shortest time</source>
        <translation>Field used to discriminate class change and take the shortest time</translation>
    </message>
    <message id="batt.CHB_startBox.hint">
        <source>If a driver passes for the first lap with a time above the minimum time he is considered as started from the pits and gets the green flag's starting time</source>
        <translation>If a driver passes for the first lap with a time above the minimum time he is considered as started from the pits and gets the green flag's starting time</translation>
    </message>
    <message id="batt.DTP_minimo.hint">
        <source>(m:ss) Minimum lap time</source>
        <translation>(m:ss) Minimum lap time</translation>
    </message>
    <message id="batt.DTP_tMin.hint">
        <source>(m:ss) Minimum time for signalling</source>
        <translation>(m:ss) Minimum time for signalling</translation>
    </message>
    <message id="batt.DTP_tMax.hint">
        <source>(m:ss) Maximum time for signalling</source>
        <translation>(m:ss) Maximum time for signalling</translation>
    </message>
    <message id="batt.DTP_wup.hint">
        <source>(m:ss) Warm-up time for the automatic start</source>
        <translation>(m:ss) Warm-up time for the automatic start</translation>
    </message>
    <message id="batt.DTP_duraDrv.hint">
        <source>Race duration counted on each single driver</source>
        <translation>Race duration counted on each single driver</translation>
    </message>
    <message id="batt.CBX_gruppo.hint">
        <source>Membership group</source>
        <translation>Membership group</translation>
    </message>
    <message id="batt.GRB_qualif">
        <source>Qualification requirement</source>
        <translation>Qualification requirement</translation>
    </message>
    <message id="batt.CHB_vediQ">
        <source>View only</source>
        <translation>View only</translation>
    </message>
    <message id="batt.GRB_ordine">
        <source>Order</source>
        <translation>Order</translation>
    </message>
    <message id="batt.RAB_bestLap">
        <source>Best lap</source>
        <translation>Best lap</translation>
    </message>
    <message id="batt.RAB_media">
        <source>Average laps</source>
        <translation>Average laps</translation>
    </message>
    <message id="batt.RAB_giriTempo">
        <source>Laps/Time</source>
        <translation>Laps/Time</translation>
    </message>
    <message id="batt.GRB_partenza">
        <source>Starting type</source>
        <translation>Starting type</translation>
    </message>
    <message id="batt.RAB_griglia">
        <source>Grid</source>
        <translation>Grid</translation>
    </message>
    <message id="batt.RAB_singola">
        <source>Staggered</source>
        <translation>Staggered</translation>
    </message>
    <message id="batt.CHB_giro1No">
        <source>Do not count first lap</source>
        <translation>Do not count first lap</translation>
    </message>
    <message id="batt.CHB_startBox">
        <source>Start from pitlane</source>
        <translation>Start from pitlane</translation>
    </message>
    <message id="batt.GRB_meteo">
        <source>Weather</source>
        <translation>Weather</translation>
    </message>
    <message id="batt.ACT_nuova">
        <source>New</source>
        <translation>New</translation>
    </message>
    <message id="batt.ACT_salva">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="batt.ACT_gruppi">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="batt.Inserimentometeo1">
        <source>Weather input</source>
        <translation>Weather input</translation>
    </message>
    <message id="batt.ACT_drvAddDBG">
        <source>Add driver</source>
        <translation>Add driver</translation>
    </message>
    <message id="batt.ACT_drvAddSTG">
        <source>Add drivers</source>
        <translation>Add drivers</translation>
    </message>
    <message id="batt.ACT_drvDelete">
        <source>Delete driver</source>
        <translation>Delete driver</translation>
    </message>
    <message id="batt.ACT_drvDelAll">
        <source>Delete all</source>
        <translation>Delete all</translation>
    </message>
    <message id="batt.ACT_riordino">
        <source>Reorder time</source>
        <translation>Reorder time</translation>
    </message>
    <message id="batt.ACT_riordino.hint">
        <source>Reorder the heat by the result</source>
        <translation>Reorder the heat by the result</translation>
    </message>
    <message id="batt.ACT_penalita">
        <source>Penalty</source>
        <translation>Penalty</translation>
    </message>
    <message id="batt.ACT_trova">
        <source>Find</source>
        <translation>Find</translation>
    </message>
    <message id="batt.IDS05">
        <source>&lt;P align="center"&gt;&lt;FONT size="10"&gt;&lt;B&gt;Driver list&lt;/B&gt;&lt;/FONT&gt;&lt;/P&gt;</source>
        <translation>&lt;P align="center"&gt;&lt;FONT size="10"&gt;&lt;B&gt;Driver list&lt;/B&gt;&lt;/FONT&gt;&lt;/P&gt;</translation>
    </message>
    <message id="batt.IDS16">
        <source>Sun
Partially cloudy
Cloudy
Rainy
Windy
Hurricane</source>
        <translation>Sun
Partially cloudy
Cloudy
Rainy
Windy
Hurricane</translation>
    </message>
    <message id="batt.LAB_merge">
        <source>Merge: </source>
        <translation>Merge: </translation>
    </message>
    <message id="batt.meteoPrompt">
        <source>Weather?</source>
        <translation>Weather?</translation>
    </message>
    <message id="batt.IDS13">
        <source>Warning!
If you change the type of race, the results will not be updated correctly.
Continue?</source>
        <translation>Warning!
If you change the type of race, the results will not be updated correctly.
Continue?</translation>
    </message>
    <message id="batt.IDS_2">
        <source>Copy of: </source>
        <translation>Copy of: </translation>
    </message>
    <message id="batt.IDS15">
        <source>Group already exists!</source>
        <translation>Group already exists!</translation>
    </message>
    <message id="batt.colNum">
        <source>Race n.</source>
        <translation>Race n.</translation>
    </message>
    <message id="batt.colNome">
        <source>name</source>
        <translation>name</translation>
    </message>
    <message id="batt.colPilota">
        <source>Driver</source>
        <translation>Driver</translation>
    </message>
    <message id="batt.colClasse">
        <source>Class</source>
        <translation>Class</translation>
    </message>
    <message id="batt.colGruppo">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="batt.DBG_nomi.hint">
        <source>CTRL+F to find</source>
        <translation>CTRL+F to find</translation>
    </message>
    <message id="batt.PAN_piloti.hint">
        <source>Click for the driver list</source>
        <translation>Click for the driver list</translation>
    </message>
    <message id="batt.findNext">
        <source>Find &amp;next</source>
        <translation>Find &amp;next</translation>
    </message>
    <message id="batt.findPrev">
        <source>Find &amp;previous</source>
        <translation>Find &amp;previous</translation>
    </message>
    <message id="batt.matchCase">
        <source>Match case</source>
        <translation>Match case</translation>
    </message>
    <message id="batt.colRisultato">
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message id="batt.IDS12">
        <source>Race not compatible!</source>
        <translation>Race not compatible!</translation>
    </message>
    <message id="batt.IDS01">
        <source>Driver already entered!</source>
        <translation>Driver already entered!</translation>
    </message>
    <message id="batt.IDS08">
        <source>Driver n.</source>
        <translation>Driver n.</translation>
    </message>
    <message id="batt.IDS10">
        <source>%1
Confirm the cancellation of the driver?</source>
        <translation>%1
Confirm the cancellation of the driver?</translation>
    </message>
    <message id="batt.IDS14">
        <source>Attention!
There are race results that will be eliminated.
Continue?</source>
        <translation>Attention!
There are race results that will be eliminated.
Continue?</translation>
    </message>
    <message id="batt.IDS02">
        <source>Confirm the cancellation of all drivers?</source>
        <translation>Confirm the cancellation of all drivers?</translation>
    </message>
    <message id="batt.IDS07">
        <source>Confirm the reordering of positions based on time?</source>
        <translation>Confirm the reordering of positions based on time?</translation>
    </message>
    <message id="batt.IDS06">
        <source>Results</source>
        <translation>Results</translation>
    </message>
    <message id="batt.IDS17">
        <source>Rows: %1</source>
        <translation>Rows: %1</translation>
    </message>
    <message id="batt.IDS11">
        <source>Confirm the cancellation of the selected drivers?</source>
        <translation>Confirm the cancellation of the selected drivers?</translation>
    </message>
    <message id="batt.highlight">
        <source>Highlight</source>
        <translation>Highlight</translation>
    </message>
</context>
</TS>
