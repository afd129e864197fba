/*
 * Matches spreadsheet columns to competitor fields by their chosen labels, converts the cell texts
 * and inserts the rows into `nomi`, with a transponder into `linkTransp`. ImportRows is the main
 * path: FindImportColumns turns the choices into column numbers, the Convert functions make the
 * values, and a savepoint inside a batch transaction writes each row. A row that fails, or whose
 * batch cannot be committed, is listed in the failures while the others go on. The choices are
 * remembered in the registry as label texts, so they match again only while the mapping list has
 * the same labels.
 */
#include "NomiImport.h"

#include "Manager/data/EventReset.h"
#include "Manager/data/ManagerSettings.h"
#include "Manager/data/NomiRegister.h"
#include "Manager/data/TDataB.h"

#include "Common/db/Script.h"
#include "Common/settings/Registry.h"
#include "Common/sheet/Workbook.h"
#include "Common/util/Error.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvlmanager {

namespace {

// A batch holds the database for at most about this long, or this many rows.
constexpr qint64 BatchMs = 100;
constexpr qsizetype BatchRows = 500;

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// Stands for "no choice" in the registry, where an empty value would end the reading in
// ReadColumnChoices.
const QString& noChoice() {
    static const QString dash = QStringLiteral("-");
    return dash;
}

// An empty text is bound as a NULL of string type, so a missing value is stored as NULL and not as
// ''.
QVariant nullIfEmpty(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The columns of `nomi` fed directly by the trimmed text of one entry.
struct PlainField {
    ImportField field;
    const char* column;
};
// ImportRows takes both the column names and the values from this table, so a plain field needs
// one line here besides its places in ImportField and the mapping list. Fields with a conversion
// of their own are handled there by name and must not be repeated here.
constexpr PlainField plainFields[] = {
    {ifClasse, "classe"}, {ifCateg, "categ"},     {ifClub, "club"},
    {ifTeam, "team"},     {ifGruppo, "gruppo"},   {ifMezzo, "mezzo"},
    {ifGomme, "gomme"},   {ifUser1, "user1"},     {ifUser2, "user2"},
    {ifUser3, "user3"},   {ifUser4, "user4"},     {ifIndirizzo, "indirizzo"},
    {ifNatoa, "natoa"},   {ifCitta, "citta"},     {ifTel, "telefono"},
    {ifEmail, "email"},   {ifLicenza, "licenza"}, {ifDocumento, "docnum"},
    {ifNote, "note"},
};

// An unmapped field (-1) and a row shorter than the mapped column both give an empty text.
QString cellOf(const ImportColumns& columns, const QStringList& row, ImportField field) {
    const int c = columns[field];
    return c >= 0 && c < row.size() ? row[c] : QString();
}

// Splits at the last blank: the part before and the part after, both trimmed; no blank gives the
// whole text and nothing.
QPair<QString, QString> splitAtLastBlank(const QString& t) {
    // "de la cruz juan" gives "de la cruz" and "juan"; a single word goes whole into the first
    // part.
    const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
    if (blank < 0)
        return {t, QString()};
    return {t.left(blank).trimmed(), t.mid(blank + 1).trimmed()};
}

} // namespace

// The position of a label is its ImportField value. A label inserted or moved here without the
// same change in the enum would feed the wrong column of `nomi`.
QStringList ImportMappingList(const ManagerSettings& settings) {
    return {
        str(" "),
        //% "Last name"
        qtTrId("importaNomi.IDS_cognome"),
        //% "Name"
        qtTrId("importaNomi.IDS_nome"),
        //% "Last name + Name"
        qtTrId("importaNomi.IDS_cognomenome"),
        //% "Name + Last name"
        qtTrId("importaNomi.IDS_nomecognome"),
        //% "Nickname"
        qtTrId("importaNomi.IDS_nick"),
        //% "Race n."
        qtTrId("importaNomi.IDS_ngara"),
        //% "Transponder"
        qtTrId("importaNomi.IDS_transp"),
        //% "Class"
        qtTrId("importaNomi.IDS_classe"),
        //% "Gategory"
        qtTrId("importaNomi.IDS_categ"),
        //% "Club"
        qtTrId("importaNomi.IDS_club"),
        //% "Team"
        qtTrId("importaNomi.IDS_team"),
        //% "Group"
        qtTrId("importaNomi.IDS_gruppo"),
        //% "Vehicle"
        qtTrId("importaNomi.IDS_mezzo"),
        //% "Tyres"
        qtTrId("importaNomi.IDS_gomme"),
        settings.userCaption1,
        settings.userCaption2,
        settings.userCaption3,
        settings.userCaption4,
        //% "Address"
        qtTrId("importaNomi.IDS_indirizzo"),
        //% "Date of birth"
        qtTrId("importaNomi.IDS_natoil"),
        //% "Place of birth"
        qtTrId("importaNomi.IDS_natoa"),
        //% "City"
        qtTrId("importaNomi.IDS_citta"),
        //% "Nation"
        qtTrId("importaNomi.IDS_naz"),
        //% "Telephone"
        qtTrId("importaNomi.IDS_tel"),
        //% "E-mail"
        qtTrId("importaNomi.IDS_email"),
        //% "License"
        qtTrId("importaNomi.IDS_licenza"),
        //% "Document"
        qtTrId("importaNomi.IDS_documento"),
        //% "Note"
        qtTrId("importaNomi.IDS_note"),
    };
}

QString ImportMappingKey(const TDataB& dataB) {
    return dataB.ProgramKey() + QStringLiteral("\\ImportaNomi");
}

QStringList ReadColumnChoices(kvl::Registry& key) {
    QStringList out;
    // With "-", "Name", "-" in col0 to col2 and no col3, the result is "Name" and an empty text:
    // the place of an unmapped column is kept.
    for (int c = 0; c < RememberedColumns; ++c) {
        const QString name = QStringLiteral("col%1").arg(c);
        const QString value = key.readString(name);
        if (value.isEmpty())
            break;
        if (c > 0) // col0 is the numbering column
            out << (value == noChoice() ? QString() : value);
    }
    return out;
}

bool WriteColumnChoices(kvl::Registry& key, const QStringList& choices) {
    // Empty and "-" both count as no choice here.
    const bool any = std::any_of(choices.begin(), choices.end(),
                                 [](const QString& c) { return !c.isEmpty() && c != noChoice(); });
    if (!any)
        return false;
    // The old values go first: after a wider mapping, its last columns would otherwise remain and
    // be read as part of this one.
    for (const QString& name : key.valueNames())
        key.deleteValue(name);
    bool ok = key.writeString(QStringLiteral("col0"), noChoice());
    // Choice 0 goes to col1, so choice 14 is the last one stored. The write stands before `&& ok`
    // so that it is still made after an earlier one failed.
    for (int c = 0; c < choices.size() && c + 1 < RememberedColumns; ++c)
        ok = key.writeString(QStringLiteral("col%1").arg(c + 1),
                             choices[c].isEmpty() ? noChoice() : choices[c]) &&
             ok;
    return ok;
}

ImportColumns FindImportColumns(const QStringList& choices, const QStringList& mappingList) {
    ImportColumns out;
    out.fill(-1);
    // Each field is looked up by itself, so two entries with the same label, such as two equal
    // user captions, both take the same column. The bound on the list's size leaves the fields
    // beyond a shorter list at -1.
    for (int f = ifCognome; f < ImportFieldCount && f < mappingList.size(); ++f) {
        const QString label = mappingList[f].toLower();
        if (label.trimmed().isEmpty())
            continue;
        for (int c = 0; c < choices.size(); ++c)
            if (choices[c].toLower() == label)
                out[f] = c; // the right-most wins
    }
    return out;
}

bool HasNameColumn(const ImportColumns& columns) {
    return columns[ifCognome] >= 0 || columns[ifNome] >= 0 || columns[ifCognomeNome] >= 0 ||
           columns[ifNomeCognome] >= 0;
}

// Lower-case letters elsewhere stay as they are, so "anna maria rosa" becomes "Anna Maria rosa".
// Upper case is not reduced either; ConvertNames lowers the text beforehand.
QString CapitaliseName(const QString& text) {
    QString out = text;
    if (out.size() <= 1)
        return out;
    out[0] = out[0].toUpper();
    const qsizetype blank = out.indexOf(QLatin1Char(' '));
    if (blank >= 0 && blank + 1 < out.size())
        out[blank + 1] = out[blank + 1].toUpper();
    return out;
}

ImportName ConvertNames(const ImportColumns& columns, const QStringList& row) {
    const auto lowered = [&](ImportField f) { return cellOf(columns, row, f).trimmed().toLower(); };
    ImportName out;
    // A separate surname column wins over "Last name + Name". The block after this one runs later
    // and may overwrite what is set here.
    if (columns[ifCognome] >= 0) {
        out.cognome = CapitaliseName(lowered(ifCognome));
    } else if (columns[ifCognomeNome] >= 0) {
        const auto [before, after] = splitAtLastBlank(lowered(ifCognomeNome));
        out.cognome = CapitaliseName(before);
        out.nome = CapitaliseName(after);
    }
    // A first name column replaces the first name split off above. Without one, "Name + Last name"
    // sets both parts: "MARIO ROSSI" gives the first name "Mario" and the surname "Rossi".
    if (columns[ifNome] >= 0) {
        out.nome = CapitaliseName(lowered(ifNome));
    } else if (columns[ifNomeCognome] >= 0) {
        const auto [before, after] = splitAtLastBlank(lowered(ifNomeCognome));
        out.nome = CapitaliseName(before);
        out.cognome = CapitaliseName(after);
    }
    return out;
}

QString ConvertNumGara(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // -1 is not taken as a number here and goes through the character replacement like any text.
    if (ok && n != -1)
        return FormatNumGara(t);
    QString out = t;
    // Stops before the last character: "A-12" becomes "A 12", while "12*" keeps its star.
    for (qsizetype i = 0; i + 1 < out.size(); ++i)
        if (!out[i].isLetterOrNumber())
            out[i] = QLatin1Char(' ');
    return out;
}

// The short code is tried first, so a code made of digits wins over its value as a number. The
// result 0 means no transponder, and ImportRows then adds no `linkTransp` row.
qint64 ConvertTransponder(const QSqlDatabase& db, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    try {
        if (const auto known = FindShortCode(db, t))
            return known->transp;
    } catch (const kvl::Error&) { // the number typed still counts
    }
    return t.toLongLong(); // 0 when it is not a number
}

QDate ConvertBirthDate(const QString& text, const QDate& today) {
    QString t = text.trimmed();
    // One separator is enough for the pattern afterwards, and mixed ones pass too: "5/3.98"
    // becomes "5-3-98".
    t.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})-(\\d{1,2})-(\\d{1,4})$"));
    const QRegularExpressionMatch m = pattern.match(t);
    if (!m.hasMatch())
        return {};
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    // The number of digits typed decides, not the value: "98" is completed with a century, "0098"
    // is the year 98.
    const bool shortYear = m.captured(3).size() <= 2;
    // The integer division gives the century of `today`. With `today` in the middle of 2025, "30"
    // becomes 2030, lies in the future and ends as 1930, while "07" stays 2007.
    if (shortYear)
        year += today.year() / 100 * 100;
    QDate date(year, month, day);
    // A birth date is never in the future: a short year is the one of the last hundred.
    if (shortYear && date.isValid() && date > today)
        date = QDate(year - 100, month, day);
    return date;
}

// The order matters to ConvertCountry, which takes the first match when a text begins several
// names.
CountryList LoadCountries(const QSqlDatabase& db) {
    CountryList out;
    QSqlQuery q = kvl::Exec(db, QStringLiteral("SELECT iso3, country FROM country ORDER BY iso3"));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

QString ConvertCountry(const CountryList& countries, const QString& text) {
    const QString t = text.trimmed();
    // Every name begins with the empty text: a row without a country keeps none.
    if (t.isEmpty())
        return t;
    // Full names are compared in a pass of their own, so that a complete name is not given the
    // code of an earlier, longer one that begins the same way.
    for (const auto& [iso3, name] : countries)
        if (name.compare(t, Qt::CaseInsensitive) == 0)
            return iso3;
    for (const auto& [iso3, name] : countries)
        if (name.startsWith(t, Qt::CaseInsensitive))
            return iso3;
    // A text that begins no country name, such as some codes typed directly, is stored as typed.
    return t;
}

QString ImportCellText(const kvl::SheetCell& cell) {
    // The fraction of a date's number is its time of day, so a whole number means a date alone.
    if (cell.kind == kvl::CellKind::Date && cell.number == std::floor(cell.number))
        return kvl::DateText(cell.number, false);
    return cell.text;
}

NomiImportResult ImportRows(const QSqlDatabase& db, const QStringList& choices,
                            const QList<QStringList>& rows, const QStringList& mappingList,
                            const std::function<void(int)>& progress, const QDate& today) {
    NomiImportResult out;
    const ImportColumns columns = FindImportColumns(choices, mappingList);
    if (!HasNameColumn(columns)) {
        // Tells "no name column" apart from 0, an import that ran but added nothing.
        out.added = -1;
        return out;
    }
    // Calling an empty std::function would throw, and the callback is optional.
    const auto report = [&](int percent) {
        if (progress)
            progress(percent);
    };
    report(0);
    CountryList countries;
    try {
        countries = LoadCountries(db);
    } catch (const kvl::Error&) { // countries then stay as typed
    }
    // These names become both the columns and the placeholders of the INSERT, so the loop below
    // must set a value for each of them in every row, NULL included.
    const QStringList names = [] {
        QStringList n = {str("cognome"), str("nome"),   str("nick"),
                         str("numGara"), str("natoil"), str("naz")};
        for (const PlainField& p : plainFields)
            n << QLatin1String(p.column);
        return n;
    }();
    QStringList params;
    for (const QString& n : names)
        params << QLatin1Char(':') + n;
    const QString insert =
        str("INSERT INTO nomi (%1) VALUES (%2)").arg(names.join(str(", ")), params.join(str(", ")));

    // Rows are committed in short batches, each row a savepoint of its batch: one durable commit
    // per row would take minutes for a large file, one for the whole file would keep the timing
    // program from writing for as long.
    std::optional<kvl::Transaction> batch;
    // Rows count as added only once their batch is committed; until then they wait here with their
    // number and name, ready to be reported.
    QList<NomiImportResult::Failure> pending; // rows of the open batch, error still empty
    QElapsedTimer batchAge;
    // Does nothing without an open batch, so it can be called after the loop in any case. When the
    // commit fails, each waiting row becomes a failure with the same message. The reset lets the
    // next row open a new batch.
    const auto commitBatch = [&] {
        if (!batch)
            return;
        try {
            batch->commit();
            out.added += int(pending.size());
        } catch (const kvl::Error& e) {
            for (NomiImportResult::Failure& f : pending) {
                f.error = e.message();
                out.failures.append(f);
            }
        }
        batch.reset();
        pending.clear();
    };

    for (int r = 0; r < rows.size(); ++r) {
        // Widened to 64 bits before multiplying, as an int would overflow above some 21 million
        // rows. Row 50 of 200 reports 25.
        report(int(qint64(r) * 100 / rows.size()));
        const QStringList& row = rows[r];
        const auto trimmed = [&](ImportField f) { return cellOf(columns, row, f).trimmed(); };
        const ImportName name = ConvertNames(columns, row);
        // A row without a name is passed over and appears neither in the count nor in the
        // failures. Row numbers still include it, so they match the data rows of the sheet.
        if (name.cognome.isEmpty() && name.nome.isEmpty())
            continue;
        const QString shownName = (name.cognome + QLatin1Char(' ') + name.nome).trimmed();
        try {
            QVariantMap values;
            values[str("cognome")] = nullIfEmpty(name.cognome);
            values[str("nome")] = nullIfEmpty(name.nome);
            values[str("nick")] = nullIfEmpty(trimmed(ifNick).toLower());
            values[str("numGara")] = nullIfEmpty(ConvertNumGara(trimmed(ifNGara)));
            // An unreadable birth date becomes NULL and does not make the row fail.
            const QDate born = ConvertBirthDate(trimmed(ifNatoil), today);
            values[str("natoil")] = born.isValid() ? QVariant(born.toString(Qt::ISODate))
                                                   : QVariant(QMetaType(QMetaType::QString));
            values[str("naz")] = nullIfEmpty(ConvertCountry(countries, trimmed(ifNaz)));
            for (const PlainField& p : plainFields)
                values[QLatin1String(p.column)] = nullIfEmpty(trimmed(p.field));
            const qint64 transp = ConvertTransponder(db, trimmed(ifTransp));

            // Opened by the first row that gets as far as writing, so the clock does not run
            // during earlier conversions and a sheet without names starts no transaction.
            if (!batch) {
                batch.emplace(db);
                batchAge.start();
            }
            // The competitor and his transponder together, or neither.
            kvl::Transaction tx(db);
            kvl::Exec(db, insert, values);
            // Must be read right after the insert into `nomi`: the insert into `linkTransp` could
            // put an identity of its own in its place.
            const qint64 idNome = kvl::LastIdentity(db);
            if (transp != 0)
                kvl::Exec(db,
                          str("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:id, :t, 1)"),
                          {{str("id"), idNome}, {str("t"), transp}});
            // Ends the row's savepoint only; the row becomes durable with the commit of its batch,
            // which is why it is put into `pending` and not yet counted.
            tx.commit();
            pending.append({r + 1, shownName, QString()});
        } catch (const kvl::Error& e) {
            out.failures.append({r + 1, shownName, e.message()});
        }
        // Whichever limit is reached first ends the batch. The check comes after the row, so a
        // slow one can exceed the time. The clock is read only with an open batch, as it has not
        // been started before.
        if (pending.size() >= BatchRows || (batch && batchAge.elapsed() >= BatchMs))
            commitBatch();
    }
    // Commits the last batch, which reached neither limit.
    commitBatch();
    // Failures of a commit are added later than those of single rows: if row 7 fails at once and
    // the batch of rows 5 to 9 at its commit, the list reads 7, 5, 6, 8, 9 before sorting.
    std::sort(out.failures.begin(), out.failures.end(),
              [](const auto& a, const auto& b) { return a.row < b.row; });
    report(100);
    return out;
}

// The backups are touched only when the data was emptied; any other outcome of ZeroDatabase goes
// back to the caller unchanged.
ResetOutcome ResetBeforeImport(TDataB& dataB, bool psiNomi) {
    ResetOutcome out = ZeroDatabase(dataB, psiNomi);
    if (out.kind != ResetOutcome::Kind::Done)
        return out;
    try {
        S_vuotaBkAuto(*dataB.session());
    } catch (const kvl::Error& e) {
        // An error here turns the outcome into Failed although ZeroDatabase has already finished,
        // so Failed does not mean that the data is still there.
        out.kind = ResetOutcome::Kind::Failed;
        out.error = e.message();
    }
    return out;
}

} // namespace kvlmanager
