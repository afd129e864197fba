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
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTextStream>

#include <cmath>

using kvltools::UsageError;

namespace {

QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}
QTextStream& err() {
    static QTextStream s(stderr);
    return s;
}

QString usageText() {
    return QStringLiteral("Usage: results [OPTIONS] COMMAND [ARGUMENTS]\n\n") +
           kvltools::SessionUsage() +
           QStringLiteral(
               "\n"
               "Commands:\n"
               "  recalc HEAT [--reorder-only]   recalculate the results of a heat from its laps\n"
               "  merge TYPE HEAT... [--count N] [--best N] [--option] [--split N]\n"
               "        [--description TEXT]     build a combined classification of the heats in\n"
               "                                 this order (TYPE 1-12); heats without results\n"
               "                                 are recalculated first; prints the result\n"
               "  show HEAT                      the results of a heat, one line per row in\n"
               "                                 position order\n"
               "\n"
               "HEAT is a heat's id ({...}) or its description when no other heat has it.\n"
               "--count: laps averaged (types 5, 9), laps counted (11), results per team (12);\n"
               "--best: best heat laps summed (2, 0 = all), reference lap (11); --option: the\n"
               "type's option (1: second best lap, 2: average, 6: keep positions); --split:\n"
               "tie rule 1.\n");
}

// The value of a numeric option, within its range.
int number(const QString& option, const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        throw UsageError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                             .arg(option)
                             .arg(min)
                             .arg(max)
                             .arg(text)};
    return v;
}

// A heat's id, from its id or its description.
QString resolveHeat(const QSqlDatabase& db, const QString& heat) {
    static const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"),
        QRegularExpression::CaseInsensitiveOption);
    QSqlQuery q = guid.match(heat).hasMatch()
                      ? kvl::Exec(db, QStringLiteral("SELECT idBatt FROM batt WHERE idBatt = :h"),
                                  {{QStringLiteral("h"), heat.toUpper()}})
                      : kvl::Exec(db, QStringLiteral("SELECT idBatt FROM batt WHERE descriz = :h"),
                                  {{QStringLiteral("h"), heat}});
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    if (ids.isEmpty())
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("No heat \"%1\"").arg(heat));
    if (ids.size() > 1)
        throw kvl::Error(QStringLiteral("%1 heats are called \"%2\": give the heat's id (%3)")
                             .arg(ids.size())
                             .arg(heat, ids.join(QStringLiteral(", "))));
    return ids.front();
}

QString timeText(double t) {
    return (t < 0 ? QStringLiteral("-") : QString()) + kvl::TimeToText(std::fabs(t), 0, false);
}

// A difference to the leader or to the row ahead: a time, or whole laps in the laps-then-time
// order.
QString gapText(double d, bool byTime) {
    if (!byTime && d != 0 && std::fabs(d) >= 1 && d == std::round(d))
        return QStringLiteral("%1L").arg(qint64(d));
    return timeText(d);
}

void show(const QSqlDatabase& db, const QString& idBatt) {
    const QVariant opzioni =
        kvl::Value(db, QStringLiteral("SELECT opzioni FROM batt WHERE idBatt = :b"),
                   {{QStringLiteral("b"), idBatt}});
    const kvl::HeatOptions options = kvl::DecodeHeatOptions(opzioni.toInt());
    const bool byTime = options & (kvl::hoOrderByBestLap | kvl::hoOrderByAverage);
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
    out() << "pos\tid\tnumber\tname\tlaps\ttime\tbest\taverage\tfirst\tgap\tpoints\tflags\tprint\n";
    while (q.next()) {
        QStringList flags;
        const char* names[] = {"DSQ", "DNS", "DNF", "DNQ"};
        for (int i = 0; i < 4; ++i)
            if (q.value(11 + i).toBool())
                flags.append(QLatin1String(names[i]));
        out() << q.value(0).toInt() << '\t' << q.value(1).toInt() << '\t' << q.value(2).toString()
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
    while (!args.isEmpty() && args.front().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help")) {
            out() << usageText();
            return 0;
        }
        if (args.isEmpty())
            throw UsageError{opt + QStringLiteral(" needs a value")};
        if (!options.take(opt, args.takeFirst()))
            throw UsageError{QStringLiteral("unknown option ") + opt};
    }
    if (args.isEmpty())
        throw UsageError{QStringLiteral("no command")};
    const QString cmd = args.takeFirst();

    // The command's options, wherever they stand; the rest are its arguments.
    bool reorderOnly = false;
    kvlmanager::MergeDefinition def;
    QStringList positional;
    const QStringList valued{QStringLiteral("--count"), QStringLiteral("--best"),
                             QStringLiteral("--split"), QStringLiteral("--description")};
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (!a.startsWith(QLatin1String("--"))) {
            positional.append(a);
        } else if (a == QLatin1String("--reorder-only") && cmd == QLatin1String("recalc")) {
            reorderOnly = true;
        } else if (a == QLatin1String("--option") && cmd == QLatin1String("merge")) {
            def.flOpzione = true;
        } else if (valued.contains(a) && cmd == QLatin1String("merge")) {
            if (args.isEmpty())
                throw UsageError{a + QStringLiteral(" needs a value")};
            const QString v = args.takeFirst();
            if (a == QLatin1String("--count"))
                def.nMedia = number(a, v, 0, 20);
            else if (a == QLatin1String("--best"))
                def.nBest = number(a, v, 0, 20);
            else if (a == QLatin1String("--split"))
                def.split = number(a, v, 0, 4);
            else
                def.descriz = v;
        } else {
            throw UsageError{QStringLiteral("unknown option %1 of %2").arg(a, cmd)};
        }
    }
    if (cmd == QLatin1String("recalc") || cmd == QLatin1String("show")) {
        if (positional.size() != 1)
            throw UsageError{cmd + QStringLiteral(" takes one heat")};
    } else if (cmd == QLatin1String("merge")) {
        if (positional.size() < 2)
            throw UsageError{QStringLiteral("merge takes a type and at least one heat")};
        def.tpMerge = number(QStringLiteral("TYPE"), positional.takeFirst(), 1, 12);
    } else {
        throw UsageError{QStringLiteral("unknown command ") + cmd};
    }

    kvltools::ToolSession tool(options);
    tool.requireDatabase();
    const QSqlDatabase db = tool.session().database();
    const bool flDNxFondo =
        kvlmanager::SettingToBool(kvl::GetSetting(db, QStringLiteral("flDNxFondo")));
    bool failed = false;
    kvlmanager::ResultsEngine::Callbacks callbacks;
    callbacks.error = [&](int code, const QString& message) {
        err() << "results: " << QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0')) << ": "
              << message << "\n";
        failed = true;
    };
    kvlmanager::ResultsEngine engine(db, flDNxFondo, callbacks);

    if (cmd == QLatin1String("show")) {
        show(db, resolveHeat(db, positional.front()));
    } else if (cmd == QLatin1String("recalc")) {
        const QString id = resolveHeat(db, positional.front());
        engine.RecalcHeat(id, reorderOnly);
        out() << "Recalculated " << id << "\n";
    } else {
        QStringList heats;
        for (const QString& h : std::as_const(positional))
            heats.append(resolveHeat(db, h));
        // As the merge action: a heat without results yet, or still timed, is brought up to date.
        for (const QString& h : std::as_const(heats))
            if (engine.NeedsRecalc(h))
                engine.RecalcHeat(h, false);
        if (def.descriz.isEmpty()) {
            const QDateTime now = QDateTime::currentDateTime();
            def.descriz = QStringLiteral("merge ") +
                          QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          now.toString(QStringLiteral("HH:mm:ss"));
        }
        const QString id = engine.CalcMerge(heats, def);
        if (id.isEmpty() || failed)
            return 1;
        out() << "Combined heat " << id << " " << def.descriz << "\n";
        show(db, id);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    kvl::SetLanguage(kvl::LangEnglish);
    QStringList args = app.arguments();
    args.removeFirst();
    int rc = 0;
    try {
        rc = run(args);
    } catch (const UsageError& u) {
        err() << "results: " << u.message << "\n\n" << usageText();
        rc = 2;
    } catch (const kvl::Error& e) {
        err() << "results: " << e.message() << "\n";
        rc = 1;
    }
    out().flush();
    err().flush();
    return rc;
}
