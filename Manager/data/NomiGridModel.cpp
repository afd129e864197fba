/*
 * Loads the `nomi` rows with one query, turns their values into display texts at once and serves
 * the view and the export from those texts. Reload and SetSort both run read, which may throw, and
 * then setRows, which swaps the rows and the `idx` lookup inside a model reset; a failed query
 * therefore leaves the shown grid as it was. The list in Fields() ties the parts together: its
 * order is that of the model's columns, of the selected columns and of the cells of a row. The
 * transponder tooltip is the exception, as it queries the database when it is asked for.
 */
#include "NomiGridModel.h"

#include "Common/db/DbError.h"
#include "Common/db/Script.h"

#include "Manager/data/NomiRegister.h"

#include "Common/util/Error.h"

#include <QDate>
#include <QSaveFile>
#include <QSqlQuery>

namespace kvlmanager {

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

// The two flag columns hold a number that read() shows as "Y" when it is not 0 and as an empty
// cell otherwise.
bool isFlag(const QString& field) {
    return field == QLatin1String("verificato") || field == QLatin1String("escluso");
}

bool isCentred(const QString& field) {
    static const QStringList centred{str("numGara"), str("transp"), str("verificato"),
                                     str("escluso"), str("naz"),    str("natoil")};
    return centred.contains(field);
}

// The SQL of a grid column: the transponder columns are computed, every other one is `nomi`'s.
QString columnSql(const QString& field) {
    // `transp` is the alias of a subquery, not a column of `nomi`, so a prefix would break the
    // statement. Sorting by it uses the stored transponder, not the cell text with its "+ " mark.
    return field == QLatin1String("transp") ? str("transp") : str("n.") + field;
}

} // namespace

int WriteExportFile(const QString& path, const NomiGridModel& model, const QList<int>& rows) {
    // The cells come by value because the separators are replaced in them: "a;b" and "c" give "a
    // b;c".
    const auto line = [](QStringList cells) {
        for (QString& c : cells)
            c.replace(QLatin1Char(';'), QLatin1Char(' '));
        return ToWindows1252(cells.join(QLatin1Char(';'))) + "\r\n";
    };
    // QSaveFile writes to a temporary file and replaces the target at commit(). An exception
    // before that drops the temporary file and leaves an older export untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw kvl::Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QStringList titles;
    for (int c = 0; c < model.columnCount(); ++c)
        titles << model.Title(c);
    file.write(line(titles));
    int count = 0;
    // A row number outside the model gives a line of empty cells and is counted too, since
    // CellText answers it with an empty text.
    for (const int row : rows) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.CellText(row, c);
        file.write(line(cells));
        ++count;
    }
    // commit() also fails when an earlier write did, so the results of the single writes need no
    // check of their own.
    if (!file.commit())
        throw kvl::Error(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return count;
}

QString ShortDateText(const QVariant& value) {
    if (value.isNull())
        return QString();
    // A value that does not convert by itself gets a second try with its first ten characters,
    // which cuts off a time of day: "2001-05-09 00:00:00" gives "09/05/2001".
    QDate date = value.toDate();
    if (!date.isValid())
        date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    // Day zero itself and everything before it count as no date; 31/12/1899 is the first day that
    // is shown.
    if (!date.isValid() || date <= QDate(1899, 12, 30))
        return QString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

NomiGridModel::NomiGridModel(const QSqlDatabase& db, QObject* parent)
    : QAbstractTableModel(parent),
      db_(db), userCaptions_{str("User1"), str("User2"), str("User3"), str("User4")} {}

const QStringList& NomiGridModel::Fields() {
    static const QStringList fields{
        str("numGara"), str("nome"),    str("cognome"),  str("nick"),   str("team"),
        str("transp"),  str("classe"),  str("categ"),    str("club"),   str("user1"),
        str("user2"),   str("user3"),   str("user4"),    str("mezzo"),  str("verificato"),
        str("escluso"), str("display"), str("naz"),      str("email"),  str("licenza"),
        str("natoil"),  str("natoa"),   str("telefono"), str("gruppo"), str("docnum"),
        str("note")};
    return fields;
}

// Titles are not stored, so it is enough to tell the views to ask for them again.
void NomiGridModel::SetUserCaptions(const std::array<QString, 4>& captions) {
    userCaptions_ = captions;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Changes no member, so a caller can take over the result only once the whole query has succeeded.
QList<NomiGridModel::Row> NomiGridModel::read(const QStringList& sort) const {
    // Column names cannot be bound as parameters and go into the statement's text. A field outside
    // Fields() therefore stops the read before any SQL is run.
    QStringList order;
    for (const QString& f : sort) {
        // The ORDER BY is made only of the grid's own columns.
        if (!Fields().contains(f))
            throw kvl::DbError(kvl::DbError::Kind::BadInput,
                               QStringLiteral("%1 is no column of the grid").arg(f));
        order << columnSql(f);
    }
    // `idx` comes last and fixes the order of equal rows, so a reload does not shuffle them. A
    // sort by `cognome` becomes "n.cognome, n.idx"; an empty sort leaves `idx` alone.
    order << str("n.idx");
    QStringList cols;
    // `transp` is left out here because the statement selects it separately, ahead of these
    // columns.
    for (const QString& f : Fields())
        if (f != QLatin1String("transp"))
            cols << str("n.") + f;
    // Result columns 0 to 3 are `idx`, the team flag, the transponder with the lowest `prog` and
    // the number of transponders. The columns of `cols` follow from 4 on; moving one of the first
    // four means changing the positions read below.
    QSqlQuery q =
        kvl::Exec(db_, str("SELECT n.idx, COALESCE(n.flTeam, 0), "
                           "(SELECT t.transp FROM linkTransp t WHERE t.idNome = n.idx "
                           "ORDER BY t.idNome, t.prog LIMIT 1) AS transp, "
                           "(SELECT COUNT(*) FROM linkTransp t WHERE t.idNome = n.idx), %1 "
                           "FROM nomi n ORDER BY %2")
                           .arg(cols.join(str(", ")), order.join(str(", "))));
    QList<Row> rows;
    while (q.next()) {
        Row r;
        r.idx = q.value(0).toInt();
        r.team = q.value(1).toInt() != 0;
        r.transpCount = q.value(3).toInt();
        // Advances only for fields read from `cols`, because `transp` sits in the middle of
        // Fields(). `numGara` (grid column 0) is read from 4, while `classe` (grid column 6) comes
        // from 9 and not from 10.
        int next = 4;
        for (const QString& f : Fields()) {
            if (f == QLatin1String("transp")) {
                const QVariant t = q.value(2);
                // One transponder 1234567 shows as "1234567"; with a second one the first is shown
                // as "+ 1234567"; none gives an empty cell.
                r.cells << (t.isNull() ? QString()
                                       : (r.transpCount > 1 ? str("+ ") : QString()) +
                                             QString::number(t.toLongLong()));
                continue;
            }
            const QVariant v = q.value(next++);
            if (isFlag(f))
                r.cells << (v.toInt() != 0 ? str("Y") : QString());
            else if (f == QLatin1String("natoil"))
                r.cells << ShortDateText(v);
            else
                r.cells << (v.isNull() ? QString() : v.toString());
        }
        rows << r;
    }
    return rows;
}

void NomiGridModel::Reload() {
    setRows(read(sort_));
}

void NomiGridModel::SetSort(const QStringList& fields) {
    // The new sort is stored only after the read succeeded, so a later Reload() does not repeat a
    // sort that failed.
    QList<Row> rows = read(fields);
    sort_ = fields;
    setRows(std::move(rows));
}

// Gives 0 for a row outside the grid, such as the -1 of an empty selection.
int NomiGridModel::IdAt(int row) const {
    return row >= 0 && row < rows_.size() ? rows_.at(row).idx : 0;
}

int NomiGridModel::RowOf(int idNome) const {
    return rowOfId_.value(idNome, -1);
}

void NomiGridModel::setRows(QList<Row> rows) {
    // The rows and the lookup change together between the two reset calls, since each row number
    // in rowOfId_ refers to the new order and views must drop their old indexes.
    beginResetModel();
    rows_ = std::move(rows);
    rowOfId_.clear();
    rowOfId_.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i)
        rowOfId_.insert(rows_.at(i).idx, i);
    endResetModel();
}

bool NomiGridModel::IsTeam(int row) const {
    return row >= 0 && row < rows_.size() && rows_.at(row).team;
}

QString NomiGridModel::CellText(int row, int column) const {
    // Each row holds one cell per entry of Fields(), so the check against that list also covers
    // the access below.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= Fields().size())
        return QString();
    return rows_.at(row).cells.at(column);
}

QString NomiGridModel::TranspHint(int row) const {
    // The count dates from the last read; with fewer than two transponders no query is made.
    if (row < 0 || row >= rows_.size() || rows_.at(row).transpCount < 2)
        return QString();
    QString hint = str("Transponders:");
    // The view asks for the hint through data(), so a database error gives no tooltip instead of
    // an exception thrown into the view.
    try {
        QSqlQuery q = kvl::Exec(
            db_, str("SELECT transp FROM linkTransp WHERE idNome = :id ORDER BY idNome, prog"),
            {{str("id"), rows_.at(row).idx}});
        // Numbers the lines from 1 in `prog` order: "1. 1234567", then "2. 7654321".
        for (int n = 1; q.next(); ++n)
            hint += QStringLiteral("\n%1. %2 ").arg(n).arg(q.value(0).toLongLong());
    } catch (const kvl::DbError&) {
        return QString();
    }
    return hint;
}

int NomiGridModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int NomiGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(Fields().size());
}

QVariant NomiGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const QString& field = Fields().at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The `team` column is centred only in the rows of teams; in the others it is left-aligned
        // like ordinary text.
        if (isCentred(field) || (field == QLatin1String("team") && IsTeam(index.row())))
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (field == QLatin1String("transp"))
            return TranspHint(index.row());
        return {};
    default:
        return {};
    }
}

QVariant NomiGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and other roles keep the base class's answer, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Title(section);
}

QString NomiGridModel::Title(int column) const {
    // value() gives an empty text for a column out of range, which passes all comparisons and
    // comes back as an empty title.
    const QString field = Fields().value(column);
    // The digit after "user" selects the caption: "user1" gives index 0. A further field starting
    // with "user" must fit this scheme, as at() throws beyond the fourth caption.
    if (field.startsWith(QLatin1String("user")))
        return userCaptions_.at(std::size_t(field.mid(4).toInt() - 1));
    // Each `//%` line holds the source text of the id below it for Qt's translation tools, so the
    // two must stay together.
    if (field == QLatin1String("numGara"))
        //% "Race no."
        return qtTrId("nomi.colNumGara");
    if (field == QLatin1String("nome"))
        //% "Name"
        return qtTrId("nomi.colNome");
    if (field == QLatin1String("cognome"))
        //% "Surname"
        return qtTrId("nomi.colCognome");
    if (field == QLatin1String("nick"))
        //% "Nickname"
        return qtTrId("nomi.colNick");
    if (field == QLatin1String("team"))
        //% "Team"
        return qtTrId("nomi.colTeam");
    if (field == QLatin1String("transp"))
        //% "Transp"
        return qtTrId("nomi.colTransp");
    if (field == QLatin1String("classe"))
        //% "Class"
        return qtTrId("nomi.colClasse");
    if (field == QLatin1String("categ"))
        //% "Category"
        return qtTrId("nomi.colCateg");
    if (field == QLatin1String("club"))
        //% "Club"
        return qtTrId("nomi.colClub");
    if (field == QLatin1String("mezzo"))
        //% "Vehicle"
        return qtTrId("nomi.colMezzo");
    if (field == QLatin1String("verificato"))
        //% "Verified"
        return qtTrId("nomi.colVerificato");
    if (field == QLatin1String("escluso"))
        //% "Excluded"
        return qtTrId("nomi.colEscluso");
    if (field == QLatin1String("display"))
        //% "Display"
        return qtTrId("nomi.colDisplay");
    if (field == QLatin1String("naz"))
        //% "Nat"
        return qtTrId("nomi.colNaz");
    if (field == QLatin1String("email"))
        //% "Email"
        return qtTrId("nomi.colEmail");
    if (field == QLatin1String("licenza"))
        //% "Licence"
        return qtTrId("nomi.colLicenza");
    if (field == QLatin1String("natoil"))
        //% "Born on"
        return qtTrId("nomi.colNatoil");
    if (field == QLatin1String("natoa"))
        //% "Born in"
        return qtTrId("nomi.colNatoa");
    if (field == QLatin1String("telefono"))
        //% "Telephone"
        return qtTrId("nomi.colTelefono");
    if (field == QLatin1String("gruppo"))
        //% "Group"
        return qtTrId("nomi.colGruppo");
    if (field == QLatin1String("docnum"))
        //% "Document"
        return qtTrId("nomi.colDocnum");
    if (field == QLatin1String("note"))
        //% "Notes"
        return qtTrId("nomi.colNote");
    // A field added to Fields() without a title above would show its own name.
    return field;
}

// Title() looks up the translation at each call, so the views only have to ask again after a
// change of language.
void NomiGridModel::Retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace kvlmanager
