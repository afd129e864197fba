// results: the results engine of the management program from the command line: recalculates a
// heat, builds a combined classification, shows a heat's results. For people and for tests.
//
// Exit codes: 0 done, 1 the operation failed (the message says why), 2 wrong usage.

#include "Manager/data/StartupRules.h"
#include "Manager/results/ResultsEngine.h"
#include "tools/toolsession/ToolSession.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"
#include "Common/db/SettingsTable.h"
#include "Common/util/RaceCodes.h"
#include "Common/util/TextUtil.h"
#include "Common/util/Translation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <QTextStream>

#include <array>

#include <cmath>

using kvltools::UsageError;
using kvltools::WholeNumberOption;

namespace {

using kvltools::Err;
using kvltools::Out;

// Turns one command line into a read of the race database or a run of the results engine. Options
// and argument counts are checked before the session is opened, so a usage mistake ends the run
// without a database. Heats and scales are kept as typed until then and turned into ids
// afterwards, since only the database can tell an id from a description. The engine reports its
// errors through a callback that prints them and marks the run as failed, while wrong usage and
// failed lookups leave as exceptions. A merge ends by printing the new heat with the same code as
// the show command.
QString usageText() {
    return QStringLiteral("Usage: results [OPTIONS] COMMAND [ARGUMENTS]\n\n") +
           kvltools::SessionUsage() +
           QStringLiteral(
               "\n"
               "Commands:\n"
               "  recalc HEAT [--reorder-only]   recalculate the results of a heat from its laps\n"
               "  merge TYPE HEAT... [MERGE OPTIONS]\n"
               "                                 build a combined classification of the heats in\n"
               "                                 this order (TYPE 1-12); heats without results\n"
               "                                 are recalculated first; prints the result\n"
               "  show HEAT                      the results of a heat, one line per row in\n"
               "                                 position order\n"
               "  scales                         the points scales: id, description, whether the\n"
               "                                 points grow with the position, points by "
               "position\n"
               "\n"
               "HEAT is a heat's id ({...}) or its description when no other heat has it; a SCALE\n"
               "likewise.\n"
               "\n"
               "Merge options:\n"
               "  --description TEXT   of the combined heat (default: merge and the time)\n"
               "  --count N            laps averaged (types 5, 9), laps counted (11), results\n"
               "                       summed per team (12)\n"
               "  --best N             best heat laps summed (2, 0 = all), reference lap (11)\n"
               "  --option             the type's option: second best lap (1), average (2)\n"
               "  --keep-positions     points: positions go on from heat to heat (6)\n"
               "  --scale SCALE        points scale of the first rule\n"
               "  --rule COLUMN[=VALUE][:SCALE]  a points rule, up to eight in row order: by the\n"
               "                       competitor column, for one value of it or for each\n"
               "  --split N            tie rule 1 (1 last heat's points, 2 first heat's, 3 place\n"
               "                       in --pos-heat, 4 best points of one heat; type 1: 1 the\n"
               "                       second best lap)\n"
               "  --split2 N           tie rule 2 (1 best lap in --times-heat, 2 last heat's\n"
               "                       points, 3 first heat's)\n"
               "  --pos-heat HEAT, --times-heat HEAT  the heats of the tie rules\n");
}

// "COLUMN[=VALUE][:SCALE]": the column, its value and the scale of a points rule.
std::array<QString, 3> rule(const QString& text) {
    // The first "=" and the last ":" are the separators, so a value may hold colons itself:
    // "classe=A:B:Kart cup" gives column "classe", value "A:B" and scale "Kart cup".
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    // The column ends at "=" when there is one, otherwise at the colon, otherwise with the text:
    // "classe:Kart cup" gives "classe", and so does "classe" alone.
    const qsizetype columnEnd = eq >= 0 ? eq : colon >= 0 ? colon : text.size();
    std::array<QString, 3> r{text.left(columnEnd), QString(), QString()};
    if (eq >= 0)
        r[1] = colon > eq ? text.mid(eq + 1, colon - eq - 1) : text.mid(eq + 1);
    // A colon ahead of the "=" belongs to the column and starts no scale: "a:b=c" is column "a:b"
    // with value "c" and an empty scale.
    if (colon >= 0 && colon >= columnEnd)
        r[2] = text.mid(colon + 1);
    // Just a rule with all three parts empty is refused here, such as "", "=" or ":". Whether the
    // column exists is left to the engine.
    if (r[0].isEmpty() && r[1].isEmpty() && r[2].isEmpty())
        throw UsageError{QStringLiteral("a rule is COLUMN[=VALUE][:SCALE]")};
    return r;
}

// The id of a heat or a points scale, from its id or its description.
QString resolve(const QSqlDatabase& db, const QString& table, const QString& idColumn,
                const QString& text, const QString& what) {
    // Table and column names can't be bound as SQL parameters, so they are put into the text; they
    // come from the literals of this function and its two callers. The user's text goes in as a
    // bound value.
    const auto ids = [&](const QString& column, const QString& value) {
        QSqlQuery q = kvl::Exec(
            db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :t").arg(idColumn, table, column),
            {{QStringLiteral("t"), value}});
        QStringList found;
        while (q.next())
            found.append(q.value(0).toString());
        return found;
    };
    // An id wins over a description, which is looked up just when no id matches. The id is
    // compared in upper case, so one typed in small letters finds an id stored in capitals; the
    // description is compared as typed.
    QStringList found = ids(idColumn, text.toUpper());
    if (found.isEmpty())
        found = ids(QStringLiteral("descriz"), text);
    // No match ends the command here, so callers get an id that was in the table and need no check
    // for an empty one.
    if (found.isEmpty())
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("No %1 \"%2\"").arg(what, text));
    // Two rows with the same description can't be told apart, so the command stops and lists their
    // ids instead of picking one. The three texts are filled in by one arg() call, so a "%4"
    // inside a description isn't taken for a placeholder.
    if (found.size() > 1)
        throw kvl::Error(QStringLiteral("%1 %2s are called \"%3\": give the id (%4)")
                             .arg(found.size())
                             .arg(what, text, found.join(QStringLiteral(", "))));
    return found.front();
}

QString resolveHeat(const QSqlDatabase& db, const QString& heat) {
    return resolve(db, QStringLiteral("batt"), QStringLiteral("idBatt"), heat,
                   QStringLiteral("heat"));
}

// A points scale; "0" stands for the scale that gives nothing.
QString resolveScale(const QSqlDatabase& db, const QString& scale) {
    // Both pass without a lookup. Empty has to stay empty, because run() reads it as "no scale
    // named" when it decides whether --scale applies to the first rule.
    if (scale.isEmpty() || scale == QLatin1String("0"))
        return scale;
    return resolve(db, QStringLiteral("impostaPuntiT"), QStringLiteral("idx"), scale,
                   QStringLiteral("points scale"));
}

// The points of all scales are read in one query and grouped by id, then each scale picks up its
// own list, which avoids one query per scale.
void scales(const QSqlDatabase& db) {
    QSqlQuery points = kvl::Exec(
        db, QStringLiteral("SELECT idPunti, punti FROM impostaPunti ORDER BY idPunti, posiz"));
    QHash<QString, QStringList> byScale;
    // The rows arrive by position, so appending keeps the points in that order. The position
    // itself isn't kept: points 10, 6 and 4 print as "10, 6, 4", and a gap in the positions
    // wouldn't show.
    while (points.next())
        byScale[points.value(0).toString()].append(QString::number(points.value(1).toDouble()));
    QSqlQuery q = kvl::Exec(
        db, QStringLiteral("SELECT idx, descriz, cresce FROM impostaPuntiT ORDER BY descriz"));
    Out() << "id\tdescription\tcresce\tpoints\n";
    // A scale without points still gets its line: value() gives an empty list for an id that isn't
    // in the hash, and the last column stays blank.
    while (q.next())
        Out() << q.value(0).toString() << '\t' << q.value(1).toString() << '\t'
              << (q.value(2).toBool() ? "yes" : "no") << '\t'
              << byScale.value(q.value(0).toString()).join(QStringLiteral(", ")) << '\n';
}

// The sign is taken off before formatting and put back in front, so the formatter sees no negative
// number: -4 becomes "-" and the text for 4 seconds.
QString timeText(double t) {
    return (t < 0 ? QStringLiteral("-") : QString()) + kvl::TimeToText(std::fabs(t), 0, false);
}

// A difference to the leader or to the row ahead: a time, or whole laps in the laps-then-time
// order.
QString gapText(double d, bool byTime) {
    // Laps and seconds share one number, and a whole value of at least 1 in either direction
    // counts as laps: 2.0 gives "2L", -1.0 gives "-1L", while 0 and 4.25 are printed as times. In
    // a heat ordered by time 2.0 is a time as well.
    if (!byTime && d != 0 && std::fabs(d) >= 1 && d == std::round(d))
        return QStringLiteral("%1L").arg(qint64(d));
    return timeText(d);
}

// Reads the stored results and calculates nothing, so a heat that was never recalculated has no
// rows to show beyond the header. A heat without options counts as options 0.
void show(const QSqlDatabase& db, const QString& idBatt) {
    const QVariant opzioni =
        kvl::Value(db, QStringLiteral("SELECT opzioni FROM batt WHERE idBatt = :b"),
                   {{QStringLiteral("b"), idBatt}});
    const kvl::HeatOptions options = kvl::DecodeHeatOptions(opzioni.toInt());
    // Either flag is enough: ordering by best lap or by average makes the differences times, and
    // gapText() must then not read whole seconds as laps.
    const bool byTime = options & (kvl::hoOrderByBestLap | kvl::hoOrderByAverage);
    // The outer joins keep a result row even when its entry in the heat or its competitor is
    // missing. Rows with the same position are ordered by nPilota and then by id, which keeps the
    // output the same from run to run. The loop below reads the columns by index, so a column
    // added in the middle shifts those after it.
    QSqlQuery q = kvl::Exec(
        db,
        QStringLiteral(
            "SELECT g.posiz, g.idNome, n.numGara, TRIM(IFNULL(n.cognome, '') || ' ' || "
            "IFNULL(n.nome, '')), g.giri, g.tempo, g.meglio, g.media, g.primo, g.gap, g.punti, "
            "g.flDSQ, g.flDNS, g.flDNF, g.flDNQ, L.tempoPrn FROM gara g "
            "LEFT OUTER JOIN linkBatt L ON L.idBatt = g.idBatt AND L.idNome = g.idNome "
            "LEFT OUTER JOIN nomi n ON n.idx = g.idNome WHERE g.idBatt = :b "
            "ORDER BY g.posiz, L.nPilota, g.idNome"),
        {{QStringLiteral("b"), idBatt}});
    Out() << "pos\tid\tnumber\tname\tlaps\ttime\tbest\taverage\tfirst\tgap\tpoints\tflags\tprint\n";
    while (q.next()) {
        QStringList flags;
        const char* names[] = {"DSQ", "DNS", "DNF", "DNQ"};
        // The names stand in the order of columns 11 to 14 of the query: i = 2 reads column 13,
        // flDNF, and adds "DNF". A row can carry several flags, joined by commas.
        for (int i = 0; i < 4; ++i)
            if (q.value(11 + i).toBool())
                flags.append(QLatin1String(names[i]));
        Out() << q.value(0).toInt() << '\t' << q.value(1).toInt() << '\t' << q.value(2).toString()
              << '\t' << q.value(3).toString() << '\t' << q.value(4).toInt() << '\t'
              << timeText(q.value(5).toDouble()) << '\t' << timeText(q.value(6).toDouble()) << '\t'
              << timeText(q.value(7).toDouble()) << '\t' << gapText(q.value(8).toDouble(), byTime)
              << '\t' << gapText(q.value(9).toDouble(), byTime) << '\t'
              << QString::number(q.value(10).toDouble()) << '\t'
              << (flags.isEmpty() ? QStringLiteral("-") : flags.join(QLatin1Char(','))) << '\t'
              << q.value(15).toString() << '\n';
    }
}

int run(QStringList args) {
    kvltools::SessionOptions options;
    // False means that there is no command to run: the usage text goes to standard output and the
    // run counts as done.
    if (!kvltools::TakeLeadingOptions(args, options)) {
        Out() << usageText();
        return 0;
    }
    if (args.isEmpty())
        throw UsageError{QStringLiteral("no command")};
    const QString cmd = args.takeFirst();

    // The command's options, wherever they stand; the rest are its arguments.
    bool reorderOnly = false;
    kvlmanager::MergeDefinition def;
    QStringList positional;
    // These take the next argument as their value, whatever it looks like: "--description
    // --option" describes the heat as "--option". They are accepted for merge alone and are an
    // unknown option with another command.
    const QStringList valued{QStringLiteral("--count"),       QStringLiteral("--best"),
                             QStringLiteral("--split"),       QStringLiteral("--split2"),
                             QStringLiteral("--description"), QStringLiteral("--scale"),
                             QStringLiteral("--rule"),        QStringLiteral("--pos-heat"),
                             QStringLiteral("--times-heat")};
    // Resolved once the database is open.
    QString scale, posHeat, timesHeat;
    QList<std::array<QString, 3>> rules; // column, value, scale
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        // Whatever doesn't begin with two dashes is an argument, kept in the order typed. For
        // merge the first one is the type and the order of the rest is the order of the heats.
        if (!a.startsWith(QLatin1String("--"))) {
            positional.append(a);
        } else if (a == QLatin1String("--reorder-only") && cmd == QLatin1String("recalc")) {
            reorderOnly = true;
        } else if ((a == QLatin1String("--option") || a == QLatin1String("--keep-positions")) &&
                   cmd == QLatin1String("merge")) {
            // Both spellings set the same field; the merge type decides what it means.
            def.flOpzione = true;
        } else if (valued.contains(a) && cmd == QLatin1String("merge")) {
            if (args.isEmpty())
                throw UsageError{a + QStringLiteral(" needs a value")};
            const QString v = args.takeFirst();
            // A repeated option overwrites the earlier value, except --rule, which adds a further
            // rule each time.
            if (a == QLatin1String("--count"))
                def.nMedia = WholeNumberOption(a, v, 0, 20);
            else if (a == QLatin1String("--best"))
                def.nBest = WholeNumberOption(a, v, 0, 20);
            else if (a == QLatin1String("--split"))
                def.split = WholeNumberOption(a, v, 0, 4);
            else if (a == QLatin1String("--split2"))
                def.split2 = WholeNumberOption(a, v, 0, 3);
            else if (a == QLatin1String("--scale"))
                scale = v;
            else if (a == QLatin1String("--pos-heat"))
                posHeat = v;
            else if (a == QLatin1String("--times-heat"))
                timesHeat = v;
            else if (a == QLatin1String("--rule"))
                rules.append(rule(v));
            else
                def.descriz = v;
        } else {
            throw UsageError{QStringLiteral("unknown option %1 of %2").arg(a, cmd)};
        }
    }
    // The rules are copied further down by index into arrays of fixed size with no other check, so
    // a surplus one has to be stopped here.
    if (rules.size() > int(def.pCampo.size()))
        throw UsageError{QStringLiteral("at most %1 rules").arg(def.pCampo.size())};
    if (cmd == QLatin1String("scales")) {
        if (!positional.isEmpty())
            throw UsageError{QStringLiteral("scales takes no arguments")};
    } else if (cmd == QLatin1String("recalc") || cmd == QLatin1String("show")) {
        if (positional.size() != 1)
            throw UsageError{cmd + QStringLiteral(" takes one heat")};
    } else if (cmd == QLatin1String("merge")) {
        // One heat is enough for a merge. Taking the type off the front below leaves just the
        // heats in the list.
        if (positional.size() < 2)
            throw UsageError{QStringLiteral("merge takes a type and at least one heat")};
        def.tpMerge = WholeNumberOption(QStringLiteral("TYPE"), positional.takeFirst(), 1, 12);
    } else {
        // Reached after the options were read, so with an unknown command that also has an unknown
        // option the option is reported.
        throw UsageError{QStringLiteral("unknown command ") + cmd};
    }

    // From here on the run needs a database. The session object has to live until the end of the
    // function, since the engine and the queries work on its connection.
    kvltools::ToolSession tool(options);
    tool.requireDatabase();
    const QSqlDatabase db = tool.session().database();
    const bool flDNxFondo =
        kvlmanager::SettingToBool(kvl::GetSetting(db, QStringLiteral("flDNxFondo")));
    bool failed = false;
    kvlmanager::ResultsEngine::Callbacks callbacks;
    // The code is padded to three digits, so 7 prints as "007". The flag is captured by reference
    // and declared ahead of the engine, so it outlives every call made through this handler.
    callbacks.error = [&](int code, const QString& message) {
        Err() << "results: " << QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')) << ": "
              << message << "\n";
        failed = true;
    };
    kvlmanager::ResultsEngine engine(db, flDNxFondo, callbacks);

    if (cmd == QLatin1String("scales")) {
        scales(db);
    } else if (cmd == QLatin1String("show")) {
        show(db, resolveHeat(db, positional.front()));
    } else if (cmd == QLatin1String("recalc")) {
        const QString id = resolveHeat(db, positional.front());
        engine.RecalcHeat(id, reorderOnly);
        Out() << "Recalculated " << id << "\n";
    } else {
        // Every heat and scale is looked up before the first recalculation, so an unknown name in
        // last place ends the run with the heats before it unchanged.
        QStringList heats;
        for (const QString& h : std::as_const(positional))
            heats.append(resolveHeat(db, h));
        // Rule k fills slot k of three parallel arrays, which keeps the row order of the command
        // line.
        for (int k = 0; k < rules.size(); ++k) {
            def.pCampo[size_t(k)] = rules[k][0];
            def.pValore[size_t(k)] = rules[k][1];
            def.pPunti[size_t(k)] = resolveScale(db, rules[k][2]);
        }
        // --scale fills in for a first rule that names no scale, or for no rule at all. With
        // "classe:Kart cup" the rule's own scale stays and --scale isn't even looked up; "0"
        // counts as named.
        if (!scale.isEmpty() && def.pPunti[0].isEmpty())
            def.pPunti[0] = resolveScale(db, scale);
        def.idPunti = def.pPunti[0];
        if (!posHeat.isEmpty())
            def.idBattPos = resolveHeat(db, posHeat);
        if (!timesHeat.isEmpty())
            def.idBattTempi = resolveHeat(db, timesHeat);
        // As the merge action: a heat without results yet, or still timed, is brought up to date.
        for (const QString& h : std::as_const(heats))
            if (engine.NeedsRecalc(h))
                engine.RecalcHeat(h, false);
        // The time goes down to the second, so merges made one after the other without a
        // description can mostly be told apart.
        if (def.descriz.isEmpty()) {
            const QDateTime now = QDateTime::currentDateTime();
            def.descriz = QStringLiteral("merge ") +
                          QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          now.toString(QStringLiteral("HH:mm:ss"));
        }
        // The flag also holds errors from the recalculations above, so one of them gives exit code
        // 1 even when the merge returned an id, and no table is printed.
        const QString id = engine.CalcMerge(heats, def);
        if (id.isEmpty() || failed)
            return 1;
        Out() << "Combined heat " << id << " " << def.descriz << "\n";
        show(db, id);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The exceptions of run() become exit codes in RunTool: wrong usage gives 2 with the usage
    // text, a failed lookup gives 1.
    return kvltools::RunTool(argc, argv, QStringLiteral("results"), usageText,
                             [](QStringList args) {
                                 // Set before the command runs, so that texts looked up during it
                                 // are in English.
                                 kvl::SetLanguage(kvl::LangEnglish);
                                 return run(std::move(args));
                             });
}
