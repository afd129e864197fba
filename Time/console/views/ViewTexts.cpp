/*
 * Formats colours, times, transponders, signal readings and competitor names into the texts that
 * the console's views show. The functions keep no state of their own, so they can be called in any
 * order. A signal cell comes as separate pieces of markup for the caller to assemble, and a
 * competitor's text comes with its slot, so that a choice in a list leads back to the entry.
 */
#include "ViewTexts.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

namespace kvltime {

QString HexColor(Rgb color) {
    // The mask drops whatever lies above the 24 colour bits: 0x00A0FF gives "#a0ff".
    return QLatin1Char('#') + QString::number(color & 0xFFFFFF, 16);
}

QString EscapeHtml(const QString& text) {
    if (!text.contains(QLatin1Char('&')) && !text.contains(QLatin1Char('<')) &&
        !text.contains(QLatin1Char('>')))
        return text;
    QString out = text;
    // The ampersand goes first; done later, it would turn the "&lt;" just written into "&amp;lt;".
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QString TimeText(double days) {
    return kvl::TimeToText(days, 0, false, kvl::TimeTextVariant::Timing);
}

QString DecoderTimeText(int64_t us, const QString& format) {
    return QDateTime::fromMSecsSinceEpoch(us / 1000, Qt::UTC).toString(format);
}

QString DecoderDateTimeText(int64_t us) {
    constexpr int64_t kDatedFromUs = 946684800LL * 1000000; // 2000-01-01
    return DecoderTimeText(us, us < kDatedFromUs ? QStringLiteral("hh:mm:ss.zzz")
                                                 : QStringLiteral("dd/MM/yyyy hh:mm:ss.zzz"));
}

QString TimeOfDayText(double days) {
    // Zero stands for no time, so exact midnight shows dashes too.
    if (days == 0)
        return QStringLiteral("--:--:--");
    // The second modulo brings negative times into the day: -1000 ms becomes 86399000, shown as
    // 23:59:59. Whole days drop out, so 1.5 shows 12:00:00.
    const int64_t ms = ((kvl::DaysToMs(days) % 86400000) + 86400000) % 86400000;
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

QString TransponderText(int transponder, bool keyboard) {
    switch (transponder) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("FC1");
    case 2:
        return QStringLiteral("FC2");
    case 3:
        // Number 3 is the keyboard only where the caller says so; elsewhere it is an ordinary
        // number.
        return keyboard ? QStringLiteral("KBD") : QStringLiteral("3");
    default:
        return QString::number(transponder);
    }
}

namespace {

SignalPart MakeSignalPart(int value, int limit1, int limit2, const ConsolePalette& p,
                          Rgb rowColor) {
    SignalPart out;
    out.font = p.gridFont;
    const QString rowBackground = QStringLiteral(" bgcolor=\"%1\"").arg(HexColor(rowColor));
    if (value < 1) {
        out.attr = rowBackground;
        return out;
    }
    out.text = QString::number(int16_t(value));
    out.open = QStringLiteral("<B> ");
    out.close = QStringLiteral(" </B>");
    out.font = 0;
    // With limits 10 and 20, a value of 10 takes the first colour, 11 to 20 the second, and 21 the
    // plain row look.
    if (value <= limit1) {
        out.attr = QStringLiteral("bgcolor=\"%1\"").arg(HexColor(p.threshold1));
    } else if (value <= limit2) {
        out.attr = QStringLiteral(" bgcolor=\"%1\"").arg(HexColor(p.threshold2));
    } else {
        out.attr = rowBackground;
        out.font = p.gridFont;
        out.open.clear();
        out.close.clear();
    }
    return out;
}

} // namespace

std::pair<SignalPart, SignalPart> SignalParts(int hits, int strength, const TSetup& s,
                                              const ConsolePalette& p, Rgb rowColor) {
    return {MakeSignalPart(hits, s.hits1, s.hits2, p, rowColor),
            MakeSignalPart(strength, s.strength1, s.strength2, p, rowColor)};
}

bool IsNoPassingId(const QString& idPass) {
    // A plain "0" counts as missing too.
    return idPass.isEmpty() || idPass == QLatin1String("0") ||
           idPass == QLatin1String("{00000000-0000-0000-0000-000000000000}");
}

QList<CompetitorItem> CompetitorItems(const type_gara& g, bool zeroIsBlank) {
    std::vector<int> numbered, blank;
    for (int i = 0; i < kMaxEntries; ++i) {
        const type_pilota& e = g.entries[size_t(i)];
        // A slot without a name id is free and gets no item.
        if (e.idNome == 0)
            continue;
        (e.numGara.trimmed().isEmpty() ? blank : numbered).push_back(i);
    }
    // Race numbers compare as stored: right-aligned texts sort as numbers.
    std::stable_sort(numbered.begin(), numbered.end(), [&g](int a, int b) {
        // Equal numbers keep their slot order, since the sort is stable.
        return g.entries[size_t(a)].numGara < g.entries[size_t(b)].numGara;
    });
    const auto name = [&g](const type_pilota& e) {
        return g.tipoG == kvl::htTeamRace && !e.team.isEmpty() ? e.team : e.nome;
    };
    QList<CompetitorItem> items;
    for (int i : numbered) {
        const type_pilota& e = g.entries[size_t(i)];
        // Only the text changes here: the entry was already sorted by its stored 0.
        items.append({zeroIsBlank && e.numGara.trimmed() == QLatin1String("0")
                          ? QStringLiteral("       ") + name(e)
                          : QStringLiteral("[%1] %2").arg(e.numGara, name(e)),
                      i});
    }
    for (int i : blank)
        items.append({QStringLiteral("       ") + name(g.entries[size_t(i)]), i});
    return items;
}

} // namespace kvltime
