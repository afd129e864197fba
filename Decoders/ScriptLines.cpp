/*
 * Splits a script into numbered lines of fields, dropping comments and blank lines.
 */
#include "ScriptLines.h"

namespace kvl::decoders {

std::vector<ScriptLine> ScriptLines(const QString& text) {
    std::vector<ScriptLine> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (const qsizetype hash = line.indexOf(QLatin1Char('#')); hash >= 0)
            line.truncate(hash);
        // simplified() turns tabs and a trailing CR into blanks; skipped lines still count in the
        // numbers.
        QStringList fields = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!fields.isEmpty())
            out.push_back({i + 1, std::move(fields)});
    }
    return out;
}

} // namespace kvl::decoders
