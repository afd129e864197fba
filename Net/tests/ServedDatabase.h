#pragma once

// The race database made and served by kvldb on a free port for the board's tests, named as the
// board's `addrServer`; and the port a stand-in process prints once it listens.

#include "Common/settings/Registry.h"
#include "Common/testmain/TestProcess.h"

#include <QProcess>
#include <QStringList>

namespace kvl::test {

// A stream that prepares a long race first says its port late on a busy machine (over 20 s under
// the sanitizers beside a full test run): the wait is far above that.
inline quint16 portAfter(TestProcess& p, const QString& text) {
    if (!p.waitOut(text, 180000) || !WaitUntil([&] {
            p.pump();
            return p.out.section(text, 1).contains('\n');
        }))
        return 0;
    return quint16(p.out.section(text, 1).section('\n', 0, 0).trimmed().toUInt());
}

// The race database served on a free port, named as the board's `addrServer`.
struct ServedDatabase {
    TestProcess db;
    // `sql`: statements run on the new database before it is served.
    bool start(const QStringList& sql = {}) {
        QProcess create;
        create.start(KVLDB_PATH, {"create"});
        if (!create.waitForFinished(60000) || create.exitCode() != 0)
            return false;
        for (const QString& statement : sql) {
            QProcess run;
            run.start(KVLDB_PATH, {"sql", statement});
            if (!run.waitForFinished(60000) || run.exitCode() != 0)
                return false;
        }
        db.start(KVLDB_PATH, {"serve", "127.0.0.1:0"});
        const quint16 port = portAfter(db, " port ");
        return port != 0 &&
               kvl::Registry("Net").writeString("addrServer", QString("127.0.0.1:%1").arg(port));
    }
};

} // namespace kvl::test
