// Table files from outside (XML exports, CSV with headers): any input gives rows or an error,
// never a crash, and a failed import leaves the table as it was.

#include "Common/db/DbError.h"
#include "Common/db/LocalSession.h"
#include "Common/db/Script.h"
#include "Common/db/TableTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Members are built in this order and destroyed in reverse: QCoreApplication keeps references to
// argc and argv, so they come first, and the connection closes before the temporary folder is
// removed.
struct Env {
    int argc = 1;
    char arg0[8] = "fuzz";
    char* argv[2] = {arg0, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir dir;
    std::unique_ptr<kvl::PrivateConnection> conn;
    Env() {
        conn = std::make_unique<kvl::PrivateConnection>(dir.filePath(QStringLiteral("fuzz.db")));
        kvl::Exec(conn->db(),
                  QStringLiteral(
                      "CREATE TABLE t (k INTEGER PRIMARY KEY, s TEXT, r REAL, b BLOB, f BOOLEAN)"));
    }
};

Env& env() {
    static Env e;
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Env& e = env();
    const QString file = e.dir.filePath(QStringLiteral("in"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // The lowest bit of the first byte picks the format, and that byte stays in the file: "<"
    // (0x3C, even) goes to XML, "k" (0x6B, odd) to CSV, empty input to XML.
    const auto format =
        size > 0 && (data[0] & 1) ? kvl::TableFileFormat::Csv : kvl::TableFileFormat::Xml;
    const qint64 before =
        kvl::Value(e.conn->db(), QStringLiteral("SELECT count(*) FROM t")).toLongLong();
    // Only kvl::Error counts as a proper refusal. Another exception type leaves the function
    // uncaught and ends the run, as does a changed row count.
    try {
        kvl::ImportTable(e.conn->db(), QStringLiteral("t"), file, format);
    } catch (const kvl::Error&) {
        if (kvl::Value(e.conn->db(), QStringLiteral("SELECT count(*) FROM t")).toLongLong() !=
            before)
            abort();
    }
    kvl::Exec(e.conn->db(), QStringLiteral("DELETE FROM t"));
    return 0;
}
