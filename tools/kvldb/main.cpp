// kvldb: the database engine's command-line tool, for people and for tests.
//
// Exit codes: 0 done, 1 the operation failed (the message says why), 2 wrong usage.

#include "Common/db/DatabaseSetup.h"
#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Schema.h"
#include "Common/db/Script.h"
#include "Common/db/remote/EngineServer.h"
#include "Common/db/remote/RemoteSession.h"
#include "Common/util/Paths.h"
#include "Common/util/TerminationSignal.h"
#include "Common/util/TextUtil.h"
#include "tools/toolsession/ToolSession.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>

#include <memory>

namespace {

using kvltools::Err;
using kvltools::Out;

// Runs one database command per call. main gives RunTool the usage text and run, which takes the
// leading options off the arguments, opens a ToolSession and picks the command from a chain of
// comparisons. Most of the work goes through kvl::Session, so the same branch serves a local
// database and a remote one. Commands that need no database, or must work before one exists, are
// handled ahead of requireDatabase. Wrong usage is thrown as Usage, a failed operation returns 1,
// and results go to Out while failures go to Err.
QString usageText() {
    return QStringLiteral("Usage: kvldb [--config DIR] [--database NAME] [--data DIR] COMMAND "
                          "[ARGUMENTS]\n\n") +
           kvltools::SessionUsage() +
           QStringLiteral(
               "  --data DIR       data folder with Korvalin.sql and country.sql\n"
               "\n"
               "Commands:\n"
               "  create                            make the stores and the database when missing, "
               "then upgrade\n"
               "                                    (the scripts are installed into the data "
               "folder when missing)\n"
               "  upgrade                           bring the structure up to date with "
               "Korvalin.sql\n"
               "  compare                           print the statements an upgrade would run\n"
               "  install-scripts                   write this build's Korvalin.sql and "
               "country.sql into the data folder\n"
               "  sql STATEMENT [NAME=VALUE ...]    run one statement with bound values; print its "
               "rows\n"
               "  stores                            list the stores\n"
               "  create-store NAME PATH            add a local store\n"
               "  backup STORE [NAME [DESCRIPTION]] back up the database (NAME default "
               "KVL_<time>)\n"
               "  backups STORE                     list the backups of a store, newest first\n"
               "  restore STORE NAME [--reset-published]\n"
               "  delete-backup STORE NAME\n"
               "  export TABLE STORE FILE           table to an XML file of the store\n"
               "  import TABLE STORE FILE [--csv]   add the rows of an XML (or CSV with a header) "
               "file\n"
               "  verify | repair                   check (and repair) every table\n"
               "  publish TABLE...                  capture the changes of these tables\n"
               "  unpublish                         stop capturing, forget the captured changes\n"
               "  save-updates STORE [NAME]         write the captured changes as an update file\n"
               "  load-updates STORE                apply the update files of a store, oldest "
               "first\n"
               "  files STORE [PATTERN]             list the files of a store, oldest first\n"
               "  put STORE LOCALFILE [NAME]        copy a file into a store\n"
               "  get STORE NAME LOCALFILE          copy a file of a store out\n"
               "  delete-file STORE NAME            delete a file of a store\n"
               "  serve [ADDRESS[:PORT]]            serve the database to remote sessions until "
               "ended\n"
               "                                    (default the settings' dbListenAddress, "
               "else every\n"
               "                                    address; port 12010)\n");
}

using Usage = kvltools::UsageError;

// Makes one value fit one field of a tab-separated row, so a result row stays on one line whatever
// its text holds. Null is tested first because a null value still has a type and would otherwise
// print as an empty or zero value of it.
QString cell(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    // Bytes print as a hexadecimal literal: the two bytes 0A FF become X'0AFF'.
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex().toUpper()) +
               QLatin1Char('\'');
    // 17 significant digits are enough to read the same double back, at the price of longer text:
    // 0.1 prints as 0.10000000000000001.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    QString s = v.toString();
    // The backslash has to be doubled before the others are replaced. Done later, it would also
    // double the backslashes put in for tabs and line breaks, and a real tab could not be told
    // from the typed characters \t.
    s.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return s;
}

// Checks the count of what is left after the command word and the flags are taken out. A max of -1
// means no upper limit, as for sql and publish.
void need(const QStringList& args, int min, int max = -1) {
    if (args.size() < min || (max >= 0 && args.size() > max))
        throw Usage{QStringLiteral("wrong number of arguments")};
}

// Serves the session until a termination signal ends the event loop, then stops the server in
// order and returns 0. The optional argument overrides the address, the port or both; whatever it
// leaves out keeps the value EngineServerOptions starts with.
int serve(const std::shared_ptr<kvl::LocalSession>& session, const QStringList& args) {
    need(args, 0, 1);
    kvl::EngineServerOptions o;
    o.session = session;
    if (!args.isEmpty()) {
        const kvl::ServerAddress where = kvl::SplitServerAddress(args[0]);
        // setAddress both parses and stores the address. It takes IP addresses and looks up no
        // names, so a host name is refused here. An empty host, as in ":12010", keeps the default
        // address.
        if (!where.hostOrIp().isEmpty() && !o.address.setAddress(where.hostOrIp()))
            throw Usage{QStringLiteral("not an IP address: ") + where.hostOrIp()};
        // A port of 0 from the split does not show whether a port was given, so the ending ":0" is
        // looked for in the text itself. It asks for any free port, while an address alone keeps
        // the default port.
        if (where.port > 0)
            o.port = quint16(where.port);
        else if (args[0].endsWith(QLatin1String(":0")))
            o.port = 0;
    }
    kvl::EngineServer server(o);
    // Connected before start, so events from the first session on are printed.
    QObject::connect(&server, &kvl::EngineServer::sessionEvent, [](const QString& text) {
        Out() << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss "))
              << text << "\n";
        // Output to a pipe or file is buffered, so without the flush a program reading it would
        // see events late.
        Out().flush();
    });
    server.start();
    // Serves until SIGINT or SIGTERM.
    kvl::OnTerminationSignal([] { QCoreApplication::quit(); });
    // Prints the port the server really has, which matters when 0 was asked for: a caller can read
    // it from this line. The flush below lets it do so while the server runs.
    Out() << "Serving " << session->databaseFile() << " on " << o.address.toString() << " port "
          << server.serverPort() << "\n";
    Out().flush();
    QCoreApplication::exec();
    server.stop();
    Out() << "Server stopped\n";
    return 0;
}

// Takes the arguments by value because it consumes them: first the options, then the command word,
// then the flags. After that args[0] is the first argument of the command. Returns the exit code.
int run(QStringList args) {
    kvltools::SessionOptions options;
    QString dataFolder;
    // The callback gets options that are not session options and returns false for those it does
    // not know either. A false result from TakeLeadingOptions means there is nothing to run, so
    // the usage is printed and the exit code is 0.
    const bool go =
        kvltools::TakeLeadingOptions(args, options, [&](const QString& opt, const QString& value) {
            if (opt != QLatin1String("--data"))
                return false;
            dataFolder = value;
            return true;
        });
    if (!go) {
        Out() << usageText();
        return 0;
    }
    if (args.isEmpty())
        throw Usage{QStringLiteral("no command")};
    if (dataFolder.isEmpty())
        dataFolder = kvl::Paths::dataDir();
    const QString cmd = args.takeFirst();
    bool flag = false;
    // Flags may stand anywhere after the command and are removed before need counts the arguments.
    // Both set the same variable: import reads it as --csv and restore as --reset-published, and
    // the other commands do not look at it.
    for (const char* f : {"--csv", "--reset-published"})
        if (args.removeAll(QLatin1String(f)) > 0)
            flag = true;

    // Handled before the ToolSession is made, because writing the scripts needs no more than the
    // data folder.
    if (cmd == QLatin1String("install-scripts")) {
        need(args, 0, 0);
        kvl::InstallSchemaScripts(dataFolder);
        Out() << "Scripts written to " << dataFolder << "\n";
        return 0;
    }

    // These three need the local session or the folders of this PC, so they are refused before any
    // connection is tried.
    if (!options.remoteAddress.isEmpty() &&
        (cmd == QLatin1String("create") || cmd == QLatin1String("serve") ||
         cmd == QLatin1String("create-store")))
        throw Usage{cmd + QStringLiteral(" works on the PC that holds the database")};
    kvltools::ToolSession tool(options);
    // Null when working on a remote database, so code below tests it before use unless the command
    // has been refused for remote sessions above.
    const std::shared_ptr<kvl::LocalSession>& localSession = tool.local();
    kvl::Session& session = tool.session();
    if (cmd == QLatin1String("serve")) {
        tool.requireDatabase();
        return serve(localSession, args);
    }
    // Runs without requireDatabase, as the database may not exist yet. The scripts come first
    // because both later steps read them from the data folder. The upgrade also runs on an
    // existing database, so create can be repeated; r.created just selects the message.
    if (cmd == QLatin1String("create")) {
        need(args, 0, 0);
        kvl::InstallSchemaScripts(dataFolder, true);
        const kvl::CreateReport r =
            kvl::CreateDatabase(session, dataFolder, [](const QString& m) { Out() << m << "\n"; });
        kvl::UpgradeDatabase(session, dataFolder);
        Out() << (r.created ? "Database created: " : "Database up to date: ")
              << localSession->databaseFile() << "\n";
        return 0;
    }
    // The stores can be listed and added to without a database; all other commands from here on
    // need one.
    if (cmd != QLatin1String("stores") && cmd != QLatin1String("create-store"))
        tool.requireDatabase();
    if (cmd == QLatin1String("upgrade")) {
        need(args, 0, 0);
        kvl::UpgradeDatabase(session, dataFolder);
        Out() << "Database up to date\n";
    } else if (cmd == QLatin1String("compare")) {
        need(args, 0, 0);
        // Compares with the script in the data folder of this PC and prints the statements without
        // running them. The last line makes an empty result visible.
        const QStringList st = kvl::CompareWithScript(
            session.database(),
            kvl::ReadScriptFile(dataFolder + QLatin1Char('/') + kvl::SchemaScriptName()));
        for (const QString& s : st)
            Out() << s << ";\n";
        if (st.isEmpty())
            Out() << "-- no differences\n";
    } else if (cmd == QLatin1String("sql")) {
        need(args, 1);
        QVariantMap values;
        for (int i = 1; i < args.size(); ++i) {
            // Splits at the first '=', so the value may hold more of them: c=a=b binds "a=b" to c.
            // A position of 0 means an empty name and -1 means no '=' at all, and both are
            // refused. "c=" binds an empty text, and a name given twice keeps its last value.
            const qsizetype eq = args[i].indexOf(QLatin1Char('='));
            if (eq <= 0)
                throw Usage{QStringLiteral("a value is NAME=VALUE: ") + args[i]};
            values.insert(args[i].left(eq), args[i].mid(eq + 1));
        }
        QSqlQuery q = kvl::Exec(session.database(), args[0], values);
        // A statement that returns rows prints a header line even when there are none; any other
        // prints how many rows it changed.
        if (q.isSelect()) {
            const QSqlRecord rec = q.record();
            QStringList head;
            for (int i = 0; i < rec.count(); ++i)
                head.append(rec.fieldName(i));
            Out() << head.join(QLatin1Char('\t')) << "\n";
            while (q.next()) {
                QStringList row;
                for (int i = 0; i < rec.count(); ++i)
                    row.append(cell(q.value(i)));
                Out() << row.join(QLatin1Char('\t')) << "\n";
            }
        } else {
            Out() << q.numRowsAffected() << " row(s) changed\n";
        }
    } else if (cmd == QLatin1String("stores")) {
        need(args, 0, 0);
        // A remote store shows where it points. A local one shows its folder, which is known just
        // to the PC that holds it, so a remote client prints "on the server" instead.
        for (const kvl::StoreInfo& s : session.stores().list())
            Out() << s.name << "\t"
                  << (s.remote ? QStringLiteral("remote %1:%2 %3")
                                     .arg(s.host)
                                     .arg(s.port)
                                     .arg(s.remoteStore)
                      : localSession ? localSession->localStores().folderOf(s)
                                     : QStringLiteral("on the server"))
                  << "\n";
    } else if (cmd == QLatin1String("files")) {
        need(args, 1, 2);
        for (const kvl::StoreFile& f :
             session.stores().open(args[0])->files(args.value(1, QStringLiteral("*"))))
            Out() << f.name << "\t" << f.size << "\t"
                  << f.modified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << "\n";
    } else if (cmd == QLatin1String("put")) {
        need(args, 2, 3);
        // Without a name the file keeps its own, stripped of its folder: /tmp/a.csv is stored as
        // a.csv.
        const QString name = args.size() > 2 ? args[2] : QFileInfo(args[1]).fileName();
        session.stores().open(args[0])->copyIn(args[1], name);
        Out() << "Copied " << name << " into " << args[0] << "\n";
    } else if (cmd == QLatin1String("get")) {
        need(args, 3, 3);
        session.stores().open(args[0])->copyOut(args[1], args[2]);
        Out() << "Copied " << args[1] << " to " << args[2] << "\n";
    } else if (cmd == QLatin1String("delete-file")) {
        need(args, 2, 2);
        session.stores().open(args[0])->remove(args[1]);
    } else if (cmd == QLatin1String("create-store")) {
        need(args, 2, 2);
        session.stores().createLocal(args[0], args[1]);
    } else if (cmd == QLatin1String("backup")) {
        need(args, 1, 3);
        const QString name = args.size() > 1 ? args[1] : kvl::NewBackupName();
        // Asked before the backup begins, so a name already in use stops the command.
        // args.value(2) below gives an empty description when none was typed.
        session.refuseExistingBackup(args[0], name);
        session.backupDatabase(args[0], name, args.value(2));
        Out() << "Backup completed: " << name << "\n";
    } else if (cmd == QLatin1String("backups")) {
        need(args, 1, 1);
        // A backup that cannot be read is still listed, with a note in place of its description.
        for (const kvl::BackupInfo& b : session.listBackups(args[0]))
            Out() << b.name << "\t" << b.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                  << "\t"
                  << (b.readable ? b.description : QStringLiteral("(not a readable backup)"))
                  << "\n";
    } else if (cmd == QLatin1String("restore")) {
        need(args, 2, 2);
        session.restoreDatabase(args[0], args[1], flag);
        Out() << "Restore completed!\n";
    } else if (cmd == QLatin1String("delete-backup")) {
        need(args, 2, 2);
        session.deleteBackup(args[0], args[1]);
    } else if (cmd == QLatin1String("export")) {
        need(args, 3, 3);
        Out() << session.exportTable(args[0], args[1], args[2]) << " row(s) exported\n";
    } else if (cmd == QLatin1String("import")) {
        need(args, 3, 3);
        const auto format = flag ? kvl::TableFileFormat::Csv : kvl::TableFileFormat::Xml;
        Out() << session.importTable(args[0], args[1], args[2], format) << " row(s) imported\n";
    } else if (cmd == QLatin1String("verify") || cmd == QLatin1String("repair")) {
        // One branch for both commands: the boolean decides whether damage is repaired or just
        // reported.
        need(args, 0, 0);
        kvl::RepairCallbacks cb;
        cb.log = [](const QString& l) { Out() << l << "\n"; };
        const kvl::RepairResult r = session.repairDatabase(cmd == QLatin1String("repair"), cb);
        // Counts what is still damaged: 3 damaged tables with 2 repaired report 1. The exit code 1
        // lets a script notice it.
        if (!r.ok()) {
            Err() << "kvldb: " << (r.damaged - r.repaired) << " damaged table(s)\n";
            return 1;
        }
    } else if (cmd == QLatin1String("publish")) {
        need(args, 1);
        session.publishTables(args);
    } else if (cmd == QLatin1String("unpublish")) {
        need(args, 0, 0);
        session.unpublishDatabase();
    } else if (cmd == QLatin1String("save-updates")) {
        need(args, 1, 2);
        // An empty file name in the result means there were no captured changes. That counts as
        // done, with exit code 0.
        const QString file =
            session.saveUpdates(args[0], args.size() > 1 ? args[1] : kvl::NewUpdateFileName());
        Out() << (file.isEmpty() ? QStringLiteral("No changes to save")
                                 : QStringLiteral("Saved ") + file)
              << "\n";
    } else if (cmd == QLatin1String("load-updates")) {
        need(args, 1, 1);
        // Files applied before are listed but are no failure, so the command can be repeated on
        // the same store. One failed file is enough for exit code 1, even when others were
        // applied.
        const kvl::UpdateLoadReport r = session.loadUpdates(args[0]);
        for (const QString& f : r.applied)
            Out() << "applied " << f << "\n";
        for (const QString& f : r.skipped)
            Out() << "already applied " << f << "\n";
        for (const QString& f : r.failed)
            Err() << "kvldb: failed " << f << "\n";
        if (!r.failed.isEmpty())
            return 1;
    } else {
        // Reached after the session is open and requireDatabase has passed, so a problem with
        // either is reported before an unknown command is.
        throw Usage{QStringLiteral("unknown command ") + cmd};
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return kvltools::RunTool(argc, argv, QStringLiteral("kvldb"), usageText, run);
}
