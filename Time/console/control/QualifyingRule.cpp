/*
 * Picks a reference entry, turns its best lap, average and laps into limits by a percentage, and
 * marks the entries on the wrong side of them. The same pass writes the text of the limit. The
 * function keeps no state: everything comes from its arguments and goes back in the result.
 */
#include "QualifyingRule.h"

#include "Common/util/TextUtil.h"
#include "Common/util/TimeConv.h"

#include <QStringList>

#include <cmath>

namespace kvltime {

QualifyingResult ApplyQualifyingRule(const QualifyingRule& rule,
                                     const std::vector<QualifyingEntry>& entries) {
    QualifyingResult out;
    // Sized before anything else, so the flags match the entries by index even if no rule applies.
    out.notQualified.assign(entries.size(), false);

    const QualifyingEntry* reference = nullptr;
    QStringList values;
    if (!rule.byField) {
        for (const QualifyingEntry& e : entries)
            if (e.position == 1) {
                reference = &e;
                break;
            }
    } else {
        // Goes by position, not list order, so a value is represented by its best placed valid
        // holder. With values A, A, B in places 1 to 3 the reference ends up as the third entry.
        for (int p = 1; p <= int(entries.size()); ++p) {
            const QualifyingEntry* holder = nullptr;
            for (const QualifyingEntry& e : entries)
                if (e.position == p) {
                    holder = &e;
                    break;
                }
            // A holder skipped for missing laps or times does not use up its value; a later entry
            // with the same value can still stand for it.
            if (!holder || holder->idNome == 0 || holder->fieldValue.isEmpty() ||
                values.contains(holder->fieldValue) || holder->laps <= 0 || holder->bestLap == 0 ||
                holder->bestAverage == 0)
                continue;
            values << holder->fieldValue;
            reference = holder;
        }
    }

    const double v = double(rule.valQ);
    const bool ruled = rule.tipoQ >= 1 && rule.tipoQ <= 3 && reference;
    if (ruled) {
        const double bestLimit = reference->bestLap * v / 100;
        const double averageLimit = reference->bestAverage * v / 100;
        const double lapsShare = double(reference->laps) * v / 100;
        // 75% of 30 laps is 22.5: tipoQ 1 gives a limit of 22, tipoQ 2 and 3 give 23.
        const int lapsLimit = int(rule.tipoQ == 1 ? std::floor(lapsShare) : std::ceil(lapsShare));
        const bool min = rule.tipoQ != 3;
        for (size_t i = 0; i < entries.size(); ++i) {
            const QualifyingEntry& e = entries[i];
            if (e.idNome == 0)
                continue;
            if (!rule.vediQ) {
                bool flagged = false;
                // Comparisons are strict, so meeting the limit exactly is enough. With tipoQ 3 and
                // 107% of 60 s, the limit is 64.2 s and a lap of 65 s is flagged. If both time
                // tests are on, failing one suffices.
                if (rule.byBestLap)
                    flagged |= min ? bestLimit > e.bestLap : bestLimit < e.bestLap;
                if (rule.byAverage)
                    flagged |= min ? averageLimit > e.bestAverage : averageLimit < e.bestAverage;
                // Laps count only when neither time test is chosen.
                if (!rule.byBestLap && !rule.byAverage)
                    flagged = min ? lapsLimit > e.laps : lapsLimit < e.laps;
                out.notQualified[i] = flagged;
            }
            // The text is written once, at the entry in first place, even if the reference is
            // another entry. Best lap goes before average when both are set.
            if (e.position == 1) {
                const auto timeText = [](double days) {
                    return kvl::MsToText(qint32(kvl::DaysToMs(days)), 0, false, true);
                };
                if (rule.byBestLap)
                    out.description =
                        QStringLiteral("%1% = %2 time").arg(v, 0, 'f', 0).arg(timeText(bestLimit));
                else if (rule.byAverage)
                    out.description = QStringLiteral("%1% = %2 time")
                                          .arg(v, 0, 'f', 0)
                                          .arg(timeText(averageLimit));
                else
                    out.description =
                        QStringLiteral("%1% = %2 laps").arg(v, 0, 'f', 0).arg(lapsLimit);
            }
        }
    }
    if (!values.isEmpty())
        out.description += QStringLiteral(" '") + values.last() + QLatin1Char('\'');
    return out;
}

} // namespace kvltime
