/*
 * Switches the application's language by swapping two translators, one for the program's own texts
 * and one for Qt's. Both are held here for as long as they are installed, since the application
 * does not take ownership of them. The chosen language is remembered separately from whether its
 * texts could be loaded.
 */
#include "Translation.h"

#include "Paths.h"
#include "RaceCodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace kvl {

namespace {
std::unique_ptr<QTranslator> installed;
std::unique_ptr<QTranslator> installedQt; // Qt's own texts: standard buttons, dialogs
// Reported by CurrentLanguage() until SetLanguage() first accepts a language, although no
// translator is installed yet.
int current = LangItalian;

const char* suffix(int language) {
    switch (language) {
    case LangEnglish:
        return "en";
    case LangGerman:
        return "de";
    default:
        return "it";
    }
}
} // namespace

bool SystemIsItalian() {
    return QLocale::system().language() == QLocale::Italian;
}

int ResolveLanguage(const QString& setting, int currentLanguage, bool systemItalian) {
    bool ok = false;
    const int n = setting.trimmed().toInt(&ok);
    if (!ok)
        return systemItalian ? LangItalian : LangEnglish;
    return n >= LangItalian && n <= LangGerman ? n : currentLanguage;
}

QString TranslationsDir() {
    const QString beside = Paths::programDir() + QStringLiteral("/translations");
    if (QDir(beside).exists())
        return beside;
#ifdef KVL_BUILD_TRANSLATIONS_DIR
    return QStringLiteral(KVL_BUILD_TRANSLATIONS_DIR);
#else
    return beside;
#endif
}

bool SetLanguage(int language) {
    // Relies on the language codes being consecutive, from Italian to German; a code outside them
    // changes nothing.
    if (language < LangItalian || language > LangGerman)
        return false;
    auto tr = std::make_unique<QTranslator>();
    const bool loaded =
        tr->load(QStringLiteral("korvalin_") + QLatin1String(suffix(language)), TranslationsDir());
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed.reset();
    if (installedQt)
        QCoreApplication::removeTranslator(installedQt.get());
    installedQt.reset();
    // Set even when the load failed: the old texts are gone by now, and CurrentLanguage() names
    // the requested language.
    current = language;
    // Qt's built-in texts are English already. For the others, a missing Qt file does not affect
    // the result; those texts just stay English.
    if (language != LangEnglish) {
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QStringLiteral("qtbase_") + QLatin1String(suffix(language)),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            installedQt = std::move(qt);
        }
    }
    if (!loaded)
        return false;
    QCoreApplication::installTranslator(tr.get());
    installed = std::move(tr);
    return true;
}

int CurrentLanguage() {
    return current;
}

} // namespace kvl
