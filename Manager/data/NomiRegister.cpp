/*
 * Moves competitors, teams and transponders between the database and the forms a panel works with.
 * A slot travels as text: SlotText and CheckSlot put a known short code in brackets before the
 * number, and SlotTransponder takes it off again when SaveNome writes the links. One fixed column
 * list drives both LoadNome and SaveNome, so the two agree on what is read and written. SaveNome
 * and NormaliseNames open their own transaction, while the two scripts work on the run they are
 * handed. The remaining functions are lookups, lists for combos and trees, and the text conversion
 * for the export.
 */
#include "NomiRegister.h"

#include "Common/db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace kvlmanager {

namespace {

QString str(const char* s) {
    return QString::fromLatin1(s);
}

QVariant nullIfEmpty(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The transponder number a text reads as; 0 for what is no number, not above 0, or past what a
// transponder column holds.
qint64 transponderNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // The upper limit is that of a signed 32-bit column: 2147483647 passes and 2147483648 gives 0.
    return ok && n > 0 && n <= std::numeric_limits<qint32>::max() ? n : 0;
}

// Both callers must select rapido first and transp second, since the values are read by position.
std::optional<KnownTransp> knownRow(QSqlQuery q) {
    if (!q.next())
        return std::nullopt;
    return KnownTransp{q.value(0).toString(), q.value(1).toLongLong()};
}

QString textOf(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

} // namespace

QString FormatNumGara(const QString& typed) {
    const QString text = typed.trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    // -1 stands for "not a number" in the stored rule, so "-1" is kept as typed.
    if (!ok || n == -1)
        return text;
    // The text is rebuilt from the integer, so leading zeros are lost: "007" becomes "   7". A
    // longer number is not cut.
    return QString::number(n).rightJustified(4, QLatin1Char(' '));
}

QString PadNumGara(const QString& text) {
    // No number is read here, so zeros stay: "007" becomes " 007", unlike in FormatNumGara.
    return text.trimmed().rightJustified(4, QLatin1Char(' '));
}

std::optional<KnownTransp> FindShortCode(const QSqlDatabase& db, const QString& rapido) {
    // An empty code would otherwise match a transponder stored with an empty rapido.
    if (rapido.isEmpty())
        return std::nullopt;
    // When several rows share a code, the one with the lowest idx wins.
    return knownRow(kvl::Exec(
        db, str("SELECT rapido, transp FROM transp WHERE rapido = :r ORDER BY idx LIMIT 1"),
        {{str("r"), rapido}}));
}

std::optional<KnownTransp> FindKnownTransp(const QSqlDatabase& db, qint64 transp) {
    return knownRow(
        kvl::Exec(db,
                  str("SELECT rapido, transp FROM transp WHERE transp = :t AND rapido IS NOT NULL "
                      "AND rapido <> '' ORDER BY idx LIMIT 1"),
                  {{str("t"), transp}}));
}

QString SlotText(const QSqlDatabase& db, qint64 transp) {
    if (const auto known = FindKnownTransp(db, transp))
        return QStringLiteral("[%1] %2").arg(known->rapido).arg(transp);
    return QString::number(transp);
}

SlotCheck CheckSlot(const QSqlDatabase& db, const QString& typed, int idNome, bool flTeam) {
    SlotCheck out;
    const QString text = typed.trimmed();
    // The code lookup comes before the reading as a number: if "12" is the short code of 4567,
    // typing 12 gives "[12] 4567" and not transponder 12.
    if (const auto known = FindShortCode(db, text)) {
        out.transp = known->transp;
        out.text = QStringLiteral("[%1] %2").arg(known->rapido).arg(known->transp);
    } else {
        // Only what fits a transponder number counts; anything else empties the slot.
        out.transp = transponderNumber(text);
        if (out.transp == 0)
            return out;
        out.text = QString::number(out.transp);
    }
    // A number from the table has not passed transponderNumber, so a 0 or negative one is caught
    // here. A fresh SlotCheck also drops the text already set above.
    if (out.transp <= 0)
        return SlotCheck();
    // A null flTeam counts as 0, a competitor. With several other holders only the one with the
    // lowest id is named.
    QSqlQuery q =
        kvl::Exec(db,
                  str("SELECT n.cognome, n.nome FROM linkTransp t JOIN nomi n ON n.idx = t.idNome "
                      "WHERE t.transp = :t AND t.idNome > 0 AND t.idNome <> :id "
                      "AND COALESCE(n.flTeam, 0) = :team ORDER BY t.idNome LIMIT 1"),
                  {{str("t"), out.transp}, {str("id"), idNome}, {str("team"), flTeam ? 1 : 0}});
    // A duplicate is only reported: transp and text stay set, and the caller decides what to do
    // about it.
    if (q.next())
        out.duplicateName = textOf(q.value(0)) + QLatin1Char(' ') + textOf(q.value(1));
    return out;
}

// Text without a bracket is read whole, so a plain "4567" and "[12] 4567" both give 4567. The code
// in the brackets is not looked up again.
qint64 SlotTransponder(const QString& text) {
    QString s = text;
    const qsizetype bracket = s.indexOf(QLatin1Char(']'));
    if (bracket > 0)
        s = s.mid(bracket + 1).trimmed();
    return transponderNumber(s);
}

SlotTexts LoadTransponders(const QSqlDatabase& db, int idNome) {
    SlotTexts slotList;
    if (idNome == 0)
        return slotList;
    try {
        QSqlQuery q =
            kvl::Exec(db, str("SELECT transp FROM linkTransp WHERE idNome = :id ORDER BY prog"),
                      {{str("id"), idNome}});
        // The size is tested before next(), so links beyond the last slot are left unread. Slots
        // are filled one after another whatever prog says: links with prog 1 and 3 land in slots 1
        // and 2, and a save from these texts numbers them 1 and 2.
        for (std::size_t i = 0; i < slotList.size() && q.next(); ++i)
            slotList[i] = SlotText(db, q.value(0).toLongLong());
    } catch (const kvl::DbError&) {
        // The slotList filled so far stay: the panel still opens.
    }
    return slotList;
}

// These names go into the SQL text as they are, so they must stay plain column names of nomi.
// LoadNome reads its values by their order here.
const QStringList& EditableNomiColumns() {
    static const QStringList columns{
        str("cognome"), str("nome"),      str("nick"),       str("numGara"), str("licenza"),
        str("docnum"),  str("indirizzo"), str("citta"),      str("email"),   str("telefono"),
        str("natoa"),   str("natoil"),    str("naz"),        str("display"), str("note"),
        str("gruppo"),  str("team"),      str("classe"),     str("gomme"),   str("categ"),
        str("mezzo"),   str("club"),      str("user1"),      str("user2"),   str("user3"),
        str("user4"),   str("flNoTempi"), str("verificato"), str("escluso"), str("flTeam")};
    return columns;
}

QVariantMap LoadNome(const QSqlDatabase& db, int idNome) {
    QVariantMap row;
    QSqlQuery q = kvl::Exec(
        db,
        str("SELECT idx, %1 FROM nomi WHERE idx = :id").arg(EditableNomiColumns().join(str(", "))),
        {{str("id"), idNome}});
    if (!q.next())
        return row;
    row.insert(str("idx"), q.value(0));
    // idx is selected ahead of the list, so entry i of the list is value i + 1 of the query.
    for (int i = 0; i < EditableNomiColumns().size(); ++i)
        row.insert(EditableNomiColumns().at(i), q.value(i + 1));
    return row;
}

int SaveNome(const QSqlDatabase& db, int idNome, const QVariantMap& columns,
             const SlotTexts& slotList) {
    // Only the page's own columns, by the fixed list: a key of the map never reaches the SQL.
    QStringList names;
    QVariantMap values;
    for (const QString& c : EditableNomiColumns()) {
        // A column missing from the map is left out of the statement: an update keeps its stored
        // value, and an insert leaves it to the table's default.
        if (!columns.contains(c))
            continue;
        names << c;
        QVariant v = columns.value(c);
        // A blank race number is stored as null and not as an empty text.
        if (c == QLatin1String("numGara"))
            v = nullIfEmpty(FormatNumGara(v.toString()));
        values.insert(c, v);
    }
    // The row and its links are committed together at the end; an exception on the way leaves
    // before the commit.
    kvl::Transaction tr(db);
    int id = idNome;
    if (id == 0) {
        QStringList params;
        for (const QString& c : names)
            params << QLatin1Char(':') + c;
        // An INSERT with an empty column list is not valid SQL, so a row without any given column
        // needs its own form.
        if (names.isEmpty())
            kvl::Exec(db, str("INSERT INTO nomi DEFAULT VALUES"));
        else
            kvl::Exec(db,
                      str("INSERT INTO nomi (%1) VALUES (%2)")
                          .arg(names.join(str(", ")), params.join(str(", "))),
                      values);
        // Read straight after the insert, before the transponder inserts below can change the last
        // identity.
        id = int(kvl::LastIdentity(db));
    } else {
        QStringList sets;
        for (const QString& c : names)
            sets << c + str(" = :") + c;
        values.insert(str("idx_"), id);
        // With no column to set, the update assigns idx to itself. It changes nothing but still
        // counts the row, so the check below can tell whether the competitor exists.
        const QString sql =
            sets.isEmpty() ? str("UPDATE nomi SET idx = idx WHERE idx = :idx_")
                           : str("UPDATE nomi SET %1 WHERE idx = :idx_").arg(sets.join(str(", ")));
        if (kvl::Exec(db, sql, values).numRowsAffected() < 1)
            throw kvl::DbError(
                kvl::DbError::Kind::NotFound,
                QStringLiteral("The competitor %1 is no longer in the database.").arg(idNome));
    }
    // The old links must go before the new ones are written, or this delete would take both.
    // Clearing them all also removes the links of slots that have been emptied.
    kvl::Exec(db, str("DELETE FROM linkTransp WHERE idNome = :id"), {{str("id"), id}});
    QSqlQuery insert(db);
    insert.prepare(str("INSERT INTO linkTransp (idNome, transp, prog) VALUES (:id, :t, :p)"));
    for (int slot = 0; slot < TranspSlots; ++slot) {
        const qint64 t = SlotTransponder(slotList[std::size_t(slot)]);
        // A skipped slot leaves a gap in prog: slots 1 and 3 filled are stored with prog 1 and 3.
        if (t == 0)
            continue;
        insert.bindValue(str(":id"), id);
        insert.bindValue(str(":t"), t);
        insert.bindValue(str(":p"), slot + 1);
        // This prepared query is run directly and not through kvl::Exec, so a failed exec only
        // returns false and has to be turned into a DbError here.
        if (!insert.exec())
            throw kvl::DbError::fromSql(insert.lastError(), str("saving the transponders"));
    }
    tr.commit();
    return id;
}

int Q_findNomeUso(const QSqlDatabase& db, int idNome) {
    // A null invalid mark counts as valid, and laps of any tipo other than 0 are left out.
    return kvl::Value(db,
                      str("SELECT COUNT(*) FROM giri WHERE idNome = :id AND tipo = 0 "
                          "AND COALESCE(invalid, 0) = 0"),
                      {{str("id"), idNome}})
        .toInt();
}

const kvl::Script S_delNome(QStringLiteral("S_delNome"), [](kvl::ScriptRun& s) {
    const QVariantMap id{{str("id"), s.in(str("PidNome"))}};
    // The competitor's row goes first, so that a missing one ends the script before any other
    // table is touched.
    if (s.exec(str("DELETE FROM nomi WHERE idx = :id"), id).numRowsAffected() < 1)
        throw kvl::DbError(kvl::DbError::Kind::NotFound,
                           QStringLiteral("The competitor %1 is no longer in the database.")
                               .arg(s.in(str("PidNome")).toInt()));
    s.exec(str("DELETE FROM nomiImg WHERE idNome = :id"), id);
    s.exec(str("DELETE FROM linkTransp WHERE idNome = :id"), id);
    s.exec(str("DELETE FROM linkBatt WHERE idNome = :id"), id);
    s.exec(str("DELETE FROM gara WHERE idNome = :id"), id);
    // What hangs on the laps goes with them, or it would stay bound to laps that are gone.
    s.exec(str("DELETE FROM interm WHERE idGiro IN (SELECT idx FROM giri WHERE idNome = :id)"), id);
    s.exec(str("DELETE FROM veloci WHERE idGiro IN (SELECT idx FROM giri WHERE idNome = :id)"), id);
    s.exec(str("DELETE FROM linkPosto WHERE idGiro IN (SELECT idx FROM giri WHERE idNome = :id)"),
           id);
    // The laps go last because the three deletes before this one find their lap ids through giri;
    // with the laps gone they would match nothing.
    s.exec(str("DELETE FROM giri WHERE idNome = :id"), id);
});

ChoiceLists FillChoiceLists(const QSqlDatabase& db) {
    ChoiceLists lists;
    // A column name cannot be a bound value, so it is put into the text; one arg() call replaces
    // every %1. The names are the literals passed below.
    const auto distinct = [&db](const char* column, QStringList& into) {
        QSqlQuery q = kvl::Exec(db, str("SELECT DISTINCT %1 FROM nomi WHERE %1 IS NOT NULL "
                                        "AND %1 <> '' ORDER BY %1")
                                        .arg(QLatin1String(column)));
        while (q.next())
            into << q.value(0).toString();
    };
    try {
        // Only rows marked as teams count here, so a team text found on a competitor alone is not
        // offered.
        QSqlQuery teams = kvl::Exec(db, str("SELECT DISTINCT team FROM nomi WHERE flTeam = 1 "
                                            "AND team IS NOT NULL ORDER BY team"));
        while (teams.next())
            lists.team << teams.value(0).toString();
        distinct("gruppo", lists.gruppo);
        distinct("classe", lists.classe);
        distinct("categ", lists.categ);
        distinct("club", lists.club);
        distinct("gomme", lists.gomme);
        distinct("mezzo", lists.mezzo);
        QSqlQuery users =
            kvl::Exec(db, str("SELECT DISTINCT user1, user2, user3, user4 FROM nomi"));
        while (users.next())
            for (int i = 0; i < 4; ++i) {
                const QVariant v = users.value(i);
                // DISTINCT covers the four columns together, so one column can still repeat: the
                // rows (a, x) and (a, y) both bring "a" for user1. The contains() test drops the
                // second. These lists keep the order in which the values are met.
                if (!v.isNull() && !lists.user[std::size_t(i)].contains(v.toString()))
                    lists.user[std::size_t(i)] << v.toString();
            }
    } catch (const kvl::DbError&) {
        // The combos keep what they got and still take any typed text.
    }
    return lists;
}

QList<int> Q_find(const QSqlDatabase& db, const QString& cognome, const QString& numero,
                  const QString& licenza) {
    // The three tests are joined by OR, so a competitor who meets any of them is listed once. The
    // number must match whole: "7" finds the stored "   7" but not "  17", while the surname "ros"
    // finds "Rossi". With all three fields empty nothing matches.
    QSqlQuery q = kvl::Exec(
        db,
        str("SELECT idx FROM nomi WHERE "
            "(:num <> '' AND :num <> '0' AND LTRIM(numGara, ' ') = :num) OR "
            "(:cog <> '' AND SUBSTR(LOWER(cognome), 1, LENGTH(LOWER(:cog))) = LOWER(:cog)) OR "
            "(:lic <> '' AND LOWER(licenza) = LOWER(:lic)) ORDER BY idx"),
        {{str("num"), numero}, {str("cog"), cognome}, {str("lic"), licenza}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

// Only the case of the names depends on `upper`; the race numbers are treated alike in both
// statements. A number "12" lacks two characters and gets two blanks, giving "  12"; from four
// characters on MAX yields 0 and nothing is added. A null number stays null, as joining text to
// null gives null.
void NormaliseNames(const QSqlDatabase& db, bool upper) {
    kvl::Transaction tr(db);
    // Padded to four whatever the text is: SUBSTR of four blanks makes up what is missing.
    kvl::Exec(db, upper ? str("UPDATE nomi SET nome = UPPER(nome), cognome = UPPER(cognome), "
                              "numGara = SUBSTR('    ', 1, MAX(0, 4 - LENGTH(TRIM(numGara)))) "
                              "|| TRIM(numGara) WHERE COALESCE(flTeam, 0) = 0")
                        : str("UPDATE nomi SET nome = INITCAP(nome), cognome = INITCAP(cognome), "
                              "numGara = SUBSTR('    ', 1, MAX(0, 4 - LENGTH(TRIM(numGara)))) "
                              "|| TRIM(numGara) WHERE COALESCE(flTeam, 0) = 0"));
    tr.commit();
}

void Q_delAllTransp(const QSqlDatabase& db) {
    kvl::Exec(db, str("DELETE FROM linkTransp"));
}

const kvl::Script S_updateImg(QStringLiteral("S_updateImg"), [](kvl::ScriptRun& s) {
    const QVariantMap values{{str("id"), s.in(str("idNome"))}, {str("img"), s.in(str("immagine"))}};
    // The update is tried first and the insert follows only when it touched no row, so a
    // competitor who has a picture row does not get a second one.
    if (s.exec(str("UPDATE nomiImg SET immagine = :img WHERE idNome = :id"), values)
            .numRowsAffected() < 1)
        s.exec(str("INSERT INTO nomiImg (idNome, immagine) VALUES (:id, :img)"), values);
});

QByteArray Q_foto(const QSqlDatabase& db, int idNome) {
    return kvl::Value(db, str("SELECT immagine FROM nomiImg WHERE idNome = :id"),
                      {{str("id"), idNome}})
        .toByteArray();
}

QList<TeamNode> Q_selTeam(const QSqlDatabase& db) {
    QList<TeamNode> nodes;
    // The inner query keeps the lowest idx of each team text, and that id stands for the team in
    // the node. The comparison with '' also leaves out null teams.
    QSqlQuery q = kvl::Exec(db, str("SELECT idx, team, numGara FROM nomi WHERE idx IN "
                                    "(SELECT MIN(idx) FROM nomi WHERE flTeam = 1 AND team <> '' "
                                    "GROUP BY team) ORDER BY team"));
    while (q.next())
        nodes << TeamNode{QStringLiteral("%1 %2").arg(textOf(q.value(2)), textOf(q.value(1))),
                          TDatiTeam{q.value(0).toInt(), 0}};
    return nodes;
}

QList<TeamNode> Q_selNomiTeam(const QSqlDatabase& db, int idTeam) {
    QList<TeamNode> nodes;
    // Members are tied to the team by its text and not by an id: the row idTeam only supplies the
    // text, and a null one matches nobody. Race numbers sort as text, and the blanks in front put
    // "   7" before "  12".
    QSqlQuery q = kvl::Exec(db,
                            str("SELECT n.idx, n.numGara, n.cognome, n.nome, n.nick, t.team AS "
                                "descTeam FROM nomi t JOIN nomi n ON n.team = t.team "
                                "WHERE t.idx = :id ORDER BY n.numGara, n.cognome, n.idx"),
                            {{str("id"), idTeam}});
    while (q.next()) {
        const QString nick = textOf(q.value(4));
        // Names are padded to 20 characters to line up in columns; a longer one is not cut and
        // pushes the rest to the right.
        nodes << TeamNode{QStringLiteral("%1 %2 %3 %4")
                              .arg(textOf(q.value(1)), textOf(q.value(2)).leftJustified(20),
                                   textOf(q.value(3)).leftJustified(20),
                                   nick.isEmpty() ? QString() : QStringLiteral("(%1)").arg(nick)),
                          TDatiTeam{idTeam, q.value(0).toInt()}};
    }
    return nodes;
}

QByteArray ToWindows1252(const QString& text) {
    // The code points of 0x80..0x9F; 0 where the code page has no character.
    static constexpr char16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray out;
    out.reserve(text.size());
    // Working on whole code points makes a character outside the 16-bit range, two units in a
    // QString, one "?" and not two.
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        // In these ranges the byte equals the code point. The code points 0x80 to 0x9F are kept
        // out, because the code page uses those bytes for other characters.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(char(c));
            continue;
        }
        char byte = '?';
        // The position in the table gives the byte: a match at i = 2 writes 0x82. Without a match
        // the "?" stays.
        for (int i = 0; i < 32; ++i)
            if (high[i] != 0 && high[i] == c)
                byte = char(0x80 + i);
        out.append(byte);
    }
    return out;
}

} // namespace kvlmanager
