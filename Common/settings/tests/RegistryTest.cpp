#include "Common/settings/Registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace kvl;

TEST(Registry, TypedValuesAndDefaults) {
    {
        Registry r(QStringLiteral("Software\\Tarnwick\\Korvalin\\Time"));
        EXPECT_EQ(r.readInteger("porta_1", 7), 7);
        EXPECT_EQ(r.readString("IOaddr", "none"), "none");
        ASSERT_TRUE(r.writeInteger("porta_1", 3));
        ASSERT_TRUE(r.writeString("IOaddr", "10.0.0.5:502"));
        ASSERT_TRUE(r.writeBool("txScan", true));
        ASSERT_TRUE(r.writeFloat("ratio", 0.125));
        ASSERT_TRUE(r.writeString("broken", "12a"));
    }
    Registry r(QStringLiteral("Time"));        // the short form names the same key
    EXPECT_EQ(r.readInteger("PORTA_1", 0), 3); // names compared without letter case
    EXPECT_EQ(r.readString("ioaddr"), "10.0.0.5:502");
    EXPECT_TRUE(r.readBool("TxScan"));
    EXPECT_DOUBLE_EQ(r.readFloat("ratio"), 0.125);
    EXPECT_EQ(r.readInteger("broken", 9), 9);

    ASSERT_TRUE(r.writeInteger("Porta_1", 4)); // rewrites the existing name, adds no twin
    EXPECT_EQ(r.valueNames().filter("porta_1", Qt::CaseInsensitive).size(), 1);
    EXPECT_EQ(Registry(QStringLiteral("Manager")).readInteger("porta_1", -1), -1);
}

TEST(Registry, UnwritableFileIsReported) {
    // A folder where the file should be cannot be written, whatever the user's rights.
    QFile::remove(Registry::filePath());
    ASSERT_TRUE(QDir().mkpath(Registry::filePath()));
    Registry r(QStringLiteral("Time"));
    EXPECT_FALSE(r.writeString("x", "1"));
    EXPECT_FALSE(r.lastError().isEmpty());
}

TEST(Registry, EverySpellingOfAKeyNamesTheSameKey) {
    ASSERT_TRUE(Registry(QStringLiteral("Manager")).writeString("dbServer", "10.0.0.2"));
    ASSERT_TRUE(Registry().writeBool("abDBServer", true));
    // Keys are compared without regard to letter case; a leading separator changes nothing.
    for (const char* key :
         {"\\Software\\Tarnwick\\Korvalin\\Manager", "Software/Tarnwick/Korvalin/Manager",
          "\\Manager", "MANAGER", "software\\tarnwick\\korvalin\\manager\\"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Registry(QString::fromLatin1(key)).readString("dbServer"), "10.0.0.2");
    }
    for (const char* key :
         {"\\Software\\Tarnwick\\Korvalin", "\\", "Software\\Tarnwick\\Korvalin\\"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(Registry(QString::fromLatin1(key)).readBool("abDBServer"));
    }
    // A name that only begins like the suite's key is a key of its own.
    EXPECT_EQ(
        Registry(QStringLiteral("Software\\Tarnwick\\KorvalinManager")).readString("dbServer"), "");
    // Writing through another spelling adds no twin key.
    ASSERT_TRUE(Registry(QStringLiteral("manager")).writeString("dbServer", "10.0.0.3"));
    EXPECT_EQ(Registry(QStringLiteral("Manager")).readString("dbServer"), "10.0.0.3");
}
