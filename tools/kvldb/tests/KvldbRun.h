#pragma once

// Runs the kvldb program built beside the tests and collects what it said.

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

namespace kvldbtest {

struct Result {
    int code = -1;
    QString out;
    QString err;
};

inline Result Kvldb(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KVLDB_PATH), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace kvldbtest
