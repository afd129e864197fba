#pragma once
// The lines of the small text scripts the decoder tools read (decosim's passings, decodump's X2
// reports): "#" starts a comment, fields are separated by blanks, empty lines are skipped.

#include <QString>
#include <QStringList>

#include <vector>

namespace kvl::decoders {

struct ScriptLine {
    int number = 0; // 1 for the first line of the text
    QStringList fields;

    // "line N: <why>", the error text of this line.
    QString Error(const QString& why) const {
        return QStringLiteral("line %1: %2").arg(number).arg(why);
    }
};

std::vector<ScriptLine> ScriptLines(const QString& text);

} // namespace kvl::decoders
