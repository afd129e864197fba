/*
 * Recognises a request by its pair of tags, strips them, and reads the race number from the
 * remaining text; COMMAND_1 is tested first and wins when both pairs are present.
 */
#include "RaceDataRequest.h"

#include "Common/util/TextUtil.h"

namespace kvlsapp {

namespace {

// The opening tag anywhere, and the closing one after the first character.
bool asks(const QString& text, const QString& name) {
    return text.contains(u'<' + name + u'>') &&
           text.indexOf(QStringLiteral("<END_") + name + u'>') > 0;
}

} // namespace

RaceDataRequest RecogniseRaceDataRequest(const QString& text) {
    RaceDataRequest r;
    QString name;
    if (asks(text, QStringLiteral("COMMAND_1"))) {
        r.kind = RaceDataRequest::Drivers;
        name = QStringLiteral("COMMAND_1");
    } else if (asks(text, QStringLiteral("COMMAND_2"))) {
        r.kind = RaceDataRequest::Laps;
        name = QStringLiteral("COMMAND_2");
    } else {
        return r;
    }
    r.text = text;
    r.text.remove(u'<' + name + u'>');
    r.text.remove(QStringLiteral("<END_") + name + u'>');
    return r;
}

QString RequestedRaceNumber(const QString& requestText) {
    QString rest = requestText;
    QString name;
    QStringList values;
    QString raceNumber;
    // ParseCommandTag takes the text by reference, and the loop goes on as long as it finds a
    // record or shortens the text. A later raceno replaces an earlier one, so 12 and then 7 give
    // 7, and a last one without a value gives an empty number.
    for (;;) {
        const qsizetype before = rest.size();
        if (kvl::ParseCommandTag(rest, name, values) == 1) {
            if (name.trimmed().toLower() == u"raceno")
                raceNumber = values.value(0).trimmed();
        } else if (rest.size() == before) {
            break; // no further record; a tag without "=" is passed over
        }
    }
    return raceNumber;
}

} // namespace kvlsapp
