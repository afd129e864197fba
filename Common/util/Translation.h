#pragma once

// Texts by identifier (qtTrId("form.IDS49"), the English text as the //% engineering text),
// Italian, English and German, switched at run time. Identifiers are scoped by form, since the same
// identifier means different texts in different forms.

#include <QString>

namespace kvl {

// True when the system's primary language is Italian.
bool SystemIsItalian();

// The language a `language` setting selects: a text that is not a number gives Italian (1) on an
// Italian system and English (2) elsewhere; 1 to 3 select that language; any other number leaves
// `current` as it is.
int ResolveLanguage(const QString& setting, int current, bool systemItalian);

// Installs the texts of `language` (1 Italian, 2 English, 3 German) for the whole application,
// replacing the previous ones; forms retranslate on QEvent::LanguageChange. False when the texts
// could not be loaded (the identifiers' English texts then show).
bool SetLanguage(int language);
int CurrentLanguage();

// Folder holding korvalin_it.qm, korvalin_en.qm and korvalin_de.qm.
QString TranslationsDir();

} // namespace kvl
