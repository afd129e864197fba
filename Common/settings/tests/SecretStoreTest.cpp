// Protected values without a keyring: the owner-only file, the clear values of older
// installations, and nothing left in Korvalin.ini.

#include "Common/settings/SecretStore.h"
#include "Common/settings/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace kvl;

// An ini file that cannot be opened gives an empty array, in which the callers' searches find
// nothing.
QByteArray IniText() {
    QFile f(Registry::filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Expecting Place::File presumes that no keyring answers, since a running one would be used before
// the file.
TEST(SecretStore, KeptInAnOwnerOnlyFileNeverInTheSettings) {
    // An ordinary setting under the same key gives the ini file real content, so the later
    // searches do not merely look at an absent file.
    Registry(QStringLiteral("Time")).writeString(QStringLiteral("x2user"), QStringLiteral("ops"));
    // A file left readable by others (copied in by hand) is not any more once written.
    QFile old(SecretStore::FilePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The content has to be readable to the store; a file it cannot read would be renamed, and the
    // permission check would then see a new file.
    old.write("{}");
    old.close();
    // The read bits for group and others are added to whatever the umask left, so the check below
    // can pass only if Write takes them away.
    old.setPermissions(old.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QString error;
    // The accent, semicolon and quotes must come back exactly, although such characters often need
    // escaping in stored text.
    ASSERT_TRUE(SecretStore::Write(QStringLiteral("Time"), QStringLiteral("x2Password"),
                                   QStringLiteral("s3cr\u00e8t;\"x\""), &error))
        << error.toStdString();
    // Value names are compared without regard to case, as in the settings.
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Time"), QStringLiteral("x2password")),
              QStringLiteral("s3cr\u00e8t;\"x\""));
    EXPECT_EQ(SecretStore::Find(QStringLiteral("Time"), QStringLiteral("x2password")),
              SecretStore::Place::File);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(SecretStore::FilePath()) & others, 0);
    // "s3cr" is the part before the accented letter, so the search works however that letter would
    // be encoded.
    EXPECT_FALSE(IniText().contains("s3cr"));
    EXPECT_FALSE(IniText().toLower().contains("x2password"));

    // Another program's value beside it stays.
    ASSERT_TRUE(SecretStore::Write(QStringLiteral("Web"), QStringLiteral("ftpPassword"),
                                   QStringLiteral("other")));
    // The empty value is a removal; the Web value written just before must survive it.
    ASSERT_TRUE(SecretStore::Write(QStringLiteral("Time"), QStringLiteral("x2password"), {}));
    EXPECT_EQ(SecretStore::Find(QStringLiteral("Time"), QStringLiteral("x2password")),
              SecretStore::Place::None);
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Web"), QStringLiteral("ftpPassword")),
              QStringLiteral("other"));
}

TEST(SecretStore, AClearValueOfAnOlderInstallationIsReadThenMoved) {
    Registry time(QStringLiteral("Time"));
    // Writing through Registry instead of SecretStore puts the password in clear text, as an older
    // installation left it.
    time.writeString(QStringLiteral("x2password"), QStringLiteral("plain"));
    EXPECT_EQ(SecretStore::Find(QStringLiteral("Time"), QStringLiteral("X2PASSWORD")),
              SecretStore::Place::ClearText);
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Time"), QStringLiteral("x2password")),
              QStringLiteral("plain"));

    // The value is unchanged on purpose: writing it must still move it, so Write may not skip a
    // value equal to the one Read returns.
    ASSERT_TRUE(SecretStore::Write(QStringLiteral("Time"), QStringLiteral("x2password"),
                                   QStringLiteral("plain")));
    EXPECT_FALSE(Registry(QStringLiteral("Time")).valueExists(QStringLiteral("x2password")));
    EXPECT_FALSE(IniText().contains("plain"));
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Time"), QStringLiteral("x2password")),
              QStringLiteral("plain"));
}

// The clear value may be removed only after the new one is stored; in the other order a failed
// write would lose the password altogether.
TEST(SecretStore, AnUnwritableFileIsAnErrorAndKeepsTheClearValue) {
    Registry time(QStringLiteral("Time"));
    time.writeString(QStringLiteral("x2password"), QStringLiteral("plain"));
    // A folder where the file should be: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(SecretStore::FilePath()));
    QString error;
    EXPECT_FALSE(SecretStore::Write(QStringLiteral("Time"), QStringLiteral("x2password"),
                                    QStringLiteral("new"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Time"), QStringLiteral("x2password")),
              QStringLiteral("plain"));
}

// A damaged file is not read as empty: it is put aside, owner-only, the program is told, and the
// next write starts a new file instead of replacing the damaged one.
TEST(SecretStore, ADamagedFileIsKeptAsideAndToldNeverWrittenOver) {
    ASSERT_TRUE(SecretStore::Write(QStringLiteral("Time"), QStringLiteral("x2password"),
                                   QStringLiteral("first")));
    QFile file(SecretStore::FilePath());
    // Appending leaves the valid beginning in place, so the file is broken only at its end.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\n{ torn");
    file.close();
    const QByteArray damaged = [&] {
        // EXPECT is used because ASSERT returns without a value, which a lambda returning
        // QByteArray does not allow.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        file.close();
        return all;
    }();

    // This Read is what discovers the damage and renames the file. It gives nothing even though
    // "first" still stands in the intact beginning.
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Time"), QStringLiteral("x2password")), QString());
    const QString told = SecretStore::TakeDamage();
    EXPECT_TRUE(told.contains("damaged")) << told.toStdString();
    EXPECT_TRUE(SecretStore::TakeDamage().isEmpty()); // told once
    const QStringList aside = QDir(QFileInfo(SecretStore::FilePath()).path())
                                  .entryList({"Korvalin.secrets.damaged-*"}, QDir::Files);
    // Exactly one match is required before aside.first() is used, which needs a non-empty list.
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QFileInfo(SecretStore::FilePath()).path() + "/" + aside.first();
    EXPECT_TRUE(told.contains(aside.first()));
    QFile kept(asidePath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_EQ(kept.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    ASSERT_TRUE(SecretStore::Write(QStringLiteral("Web"), QStringLiteral("ftpPassword"),
                                   QStringLiteral("second")));
    EXPECT_EQ(SecretStore::Read(QStringLiteral("Web"), QStringLiteral("ftpPassword")), "second");
    // The first comparison left the position at the end, so it goes back to 0 before the bytes are
    // compared again.
    kept.seek(0);
    EXPECT_EQ(kept.readAll(), damaged);
}

} // namespace
