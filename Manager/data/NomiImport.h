#pragma once

// The competitor import without widgets: the list of fields a column of a spreadsheet may feed,
// the remembered choice per column, the conversions of the cell texts and the rows appended to
// `nomi` with their main transponder. The page (TFormImportaNomi) shows the grid over it.

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

namespace kvl {
class Registry;
struct SheetCell;
} // namespace kvl

namespace kvlmanager {

class TDataB;
struct ManagerSettings;
struct ResetOutcome;

// The entries of the mapping list, in its order; 0 is the blank entry that feeds nothing.
enum ImportField {
    ifNone = 0,
    ifCognome,
    ifNome,
    ifCognomeNome,
    ifNomeCognome,
    ifNick,
    ifNGara,
    ifTransp,
    ifClasse,
    ifCateg,
    ifClub,
    ifTeam,
    ifGruppo,
    ifMezzo,
    ifGomme,
    ifUser1,
    ifUser2,
    ifUser3,
    ifUser4,
    ifIndirizzo,
    ifNatoil,
    ifNatoa,
    ifCitta,
    ifNaz,
    ifTel,
    ifEmail,
    ifLicenza,
    ifDocumento,
    ifNote,
    ImportFieldCount
};

// The 29 labels in the language of the moment; 15 to 18 are the user fields' captions.
QStringList ImportMappingList(const ManagerSettings& settings);

// The remembered mapping lives in the program's key, subkey "ImportaNomi": "col0" (the numbering
// column, always "-") to "col15", "-" for a column that feeds nothing. Only the first 15 data
// columns are remembered.
constexpr int RememberedColumns = 16;
QString ImportMappingKey(const TDataB& dataB);
// The choices of the data columns (from the first), "-" read as empty; reading stops at the first
// value that is missing or empty.
QStringList ReadColumnChoices(kvl::Registry& key);
// Replaces the key's values by the choices; nothing is written (false) when every choice is
// empty, so that an unmapped file does not forget the last mapping.
bool WriteColumnChoices(kvl::Registry& key, const QStringList& choices);

// For each mapping entry, the data column (from 0) whose label equals it in lower case, the
// right-most when several do; -1 for none. Entry 0 and empty labels never match.
using ImportColumns = std::array<int, ImportFieldCount>;
ImportColumns FindImportColumns(const QStringList& choices, const QStringList& mappingList);
// Whether a name entry (1 to 4) has a column: without one nothing can be imported.
bool HasNameColumn(const ImportColumns& columns);

// --- conversions of one cell text ---
// Longer than one character: the first character and the one after the first blank in upper case.
QString CapitaliseName(const QString& text);
struct ImportName {
    QString cognome, nome;
};
// The surname and first name of a row by the four name entries, in their order of precedence.
ImportName ConvertNames(const ImportColumns& columns, const QStringList& row);
// An integer other than -1 right-aligned in four characters; else every character but the last
// that is neither a letter nor a digit made a blank.
QString ConvertNumGara(const QString& text);
// A known short code gives its transponder, else the text as a number (0 when it is not one).
qint64 ConvertTransponder(const QSqlDatabase& db, const QString& text);
// "dd-mm-yyyy" with "-", "/" or "." between; a two-digit year is the one within the 100 years up
// to `today`. Anything else gives an invalid date.
QDate ConvertBirthDate(const QString& text, const QDate& today = QDate::currentDate());
// The countries as (iso3, name) in iso3 order.
using CountryList = QList<QPair<QString, QString>>;
CountryList LoadCountries(const QSqlDatabase& db);
// A country's name in any case gives its code, else the first whose name begins with the text;
// else the text as it is. An empty text stays empty.
QString ConvertCountry(const CountryList& countries, const QString& text);

// What the preview grid shows for a cell: the reader's text, a date without a time of day as
// "dd/mm/yyyy" alone.
QString ImportCellText(const kvl::SheetCell& cell);

// --- the import ---
struct NomiImportResult {
    int added = 0; // -1: no name column, nothing done
    struct Failure {
        int row; // data row from 1
        QString name;
        QString error;
    };
    QList<Failure> failures;
};
// Appends one competitor per data row with a surname or a first name, each row with its
// transponder or neither (a savepoint of a short batch, committed every 100 ms or 500 rows); a
// failing row is named in `failures`, in row order, and the others go on.
// `progress` is told rows done times 100 over all rows.
NomiImportResult ImportRows(const QSqlDatabase& db, const QStringList& choices,
                            const QList<QStringList>& rows, const QStringList& mappingList,
                            const std::function<void(int)>& progress = {},
                            const QDate& today = QDate::currentDate());

// The reset before an import: the race data (and with `psiNomi` the competitors) emptied as the
// database tools do it, then the automatic backups.
ResetOutcome ResetBeforeImport(TDataB& dataB, bool psiNomi);

} // namespace kvlmanager
