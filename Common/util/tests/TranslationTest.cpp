/*
 * Checks the interface texts in two ways. One test reads the .ts sources as XML through readTexts
 * and compares the identifiers of the three languages. The other switches the language of the
 * running program and looks at the texts it then returns, so its steps depend on their order.
 */
#include "Common/util/Translation.h"
#include "Common/util/RaceCodes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

using namespace kvl;

namespace {
// id -> translation of every *_<lang>.ts in the sources.
QMap<QString, QString> readTexts(const QString& lang) {
    QMap<QString, QString> texts;
    const QDir dir(QStringLiteral(KVL_I18N_DIR));
    for (const QString& f : dir.entryList({QStringLiteral("*_%1.ts").arg(lang)}, QDir::Files)) {
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&file);
        QString id;
        while (!xml.atEnd()) {
            xml.readNext();
            // The id is an attribute of the message element, so it is kept until the translation
            // element inside that message arrives.
            if (xml.isStartElement() && xml.name() == u"message")
                id = xml.attributes().value(QStringLiteral("id")).toString();
            else if (xml.isStartElement() && xml.name() == u"translation" && !id.isEmpty())
                texts.insert(id, xml.readElementText());
        }
    }
    return texts;
}
} // namespace

TEST(Translation, EveryIdentifierHasAllThreeTexts) {
    const auto it = readTexts("it"), en = readTexts("en"), de = readTexts("de");
    // With no texts at all, the loops below would run zero times and the test would pass.
    ASSERT_FALSE(en.isEmpty());
    // The union of the three languages is checked, so an id found only in Italian is reported for
    // both English and German.
    QSet<QString> ids;
    for (const auto* m : {&it, &en, &de})
        for (auto k = m->keyBegin(); k != m->keyEnd(); ++k)
            ids.insert(*k);
    for (const QString& id : ids)
        for (const auto& [name, texts] : {std::pair{"it", &it}, {"en", &en}, {"de", &de}})
            EXPECT_FALSE(texts->value(id).isEmpty())
                << id.toStdString() << " has no " << name << " text";
}

TEST(Translation, SwitchesAtRunTime) {
    ASSERT_TRUE(SetLanguage(LangGerman));
    EXPECT_EQ(qtTrId("common.cancel"), "Abbrechen");
    // Qt's own texts (standard buttons) follow the language too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    ASSERT_TRUE(SetLanguage(LangEnglish));
    // Shows that Qt's German text goes away again when German is left.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
    ASSERT_TRUE(SetLanguage(LangItalian));
    EXPECT_EQ(qtTrId("common.cancel"), "Annulla");
    EXPECT_EQ(CurrentLanguage(), LangItalian);
    EXPECT_FALSE(SetLanguage(7));
}
