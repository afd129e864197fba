#pragma once

// What the output tests share: a publisher's data modules without a database, link messages
// built from a few values, and helper processes (uploadsink, the FTP server) on loopback ports.

#include "Web/data/TDataB.h"
#include "Web/data/TDataNet.h"

#include "Common/link/LinkProtocol.h"
#include "Common/testmain/TestProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kvlweb::test {

using kvl::test::TestProcess;
using kvl::test::WaitUntil;

inline kvl::LinkMessage raceData(const QJsonObject& race) {
    return {"RACE_DATAJS",
            {QString::fromUtf8(
                QJsonDocument(QJsonObject{{"racedata", race}}).toJson(QJsonDocument::Compact))}};
}

inline kvl::LinkMessage lapData(const QJsonArray& drivers) {
    return {"NEW_LAPJS",
            {QString::fromUtf8(
                QJsonDocument(QJsonObject{{"drivers", drivers}}).toJson(QJsonDocument::Compact))}};
}

// A helper process that prints "... port N" on standard error once it listens.
inline quint16 startListening(TestProcess& p, const QString& script, const QStringList& args) {
    p.process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{script} + args);
    if (!p.waitErr(QStringLiteral(" port "), 30000) || !WaitUntil([&] {
            p.pump();
            return p.err.section(QStringLiteral(" port "), 1).contains(QLatin1Char('\n'));
        }))
        return 0;
    return quint16(
        p.err.section(QStringLiteral(" port "), 1).section(QLatin1Char('\n'), 0, 0).toUInt());
}

// The JSON lines uploadsink wrote to `path`.
inline QList<QJsonObject> sinkRecords(const QString& path) {
    QList<QJsonObject> records;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return records;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            records << QJsonDocument::fromJson(line).object();
    }
    return records;
}

inline QJsonObject sentDocument(const QJsonObject& record) {
    return QJsonDocument::fromJson(record.value("JSONDATA").toString().toUtf8()).object();
}

} // namespace kvlweb::test
