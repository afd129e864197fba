// The merge settings without their window: the definition each type and option makes, the
// competitor columns offered, and their values read only from a column nomi has.

#include "Manager/results/MergeSettings.h"
#include "Manager/results/tests/ResultsFixture.h"

#include "Common/db/Script.h"

using namespace kvlmanager;
using namespace kvlmanager::test;

namespace {

// As the data module names the columns: captions of its own, the user columns configured.
FieldCaptions Captions() {
    // Holds one caption of every kind the lists must deal with: plain columns, a user column with
    // a caption of its own, a caption mapped to a column nomi lacks, and "idx", which maps to
    // nothing.
    FieldCaptions c;
    c.captions = {QStringLiteral("Class"), QStringLiteral("Name"), QStringLiteral("Shoe size"),
                  QStringLiteral("User1"), QStringLiteral("idx")};
    // Goes from caption to column. User1 is reached by its plain name and by "(Sponsor)", since
    // the list offers the configured caption and that is what comes back as the user's choice.
    c.captionToField = [](const QString& caption) {
        if (caption == QStringLiteral("Class"))
            return QStringLiteral("Classe");
        if (caption == QStringLiteral("Name"))
            return QStringLiteral("Nome");
        if (caption == QStringLiteral("Shoe size"))
            return QStringLiteral("Scarpe"); // a caption whose column nomi has not
        if (caption == QStringLiteral("User1") || caption == QStringLiteral("(Sponsor)"))
            return QStringLiteral("User1");
        // An empty name marks a caption without a column; "idx" ends here and is therefore not
        // offered.
        return QString();
    };
    // Goes the other way, from column to the caption shown. The comparison ignores case, and a
    // column without a configured caption is returned under its own name.
    c.userFieldCaption = [](const QString& column) {
        return column.compare(QStringLiteral("user1"), Qt::CaseInsensitive) == 0
                   ? QStringLiteral("(Sponsor)")
                   : column;
    };
    return c;
}

// Every case changes a few controls and states the few fields that must follow. All other fields
// are compared with their defaults, so a control that belongs to another type and is read by
// mistake shows up as a difference.
TEST(MergeSettingsDefinition, ControlsMakeTheDefinitionOfEachType) {
    // A fixed time makes the default description predictable; its single digits show that day,
    // month and hour parts are padded.
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Case {
        const char* name;
        std::function<void(MergeControls&)> set;
        std::function<void(MergeDefinition&)> expect;
    };
    const Case cases[] = {
        {"best lap, 2nd lap, tie rule",
         [](MergeControls& c) {
             c.choice = MergeChoice::BestLap;
             // flOpzione is shared between types: here it carries the second lap option, for the
             // best sum the average, and for the score the kept positions.
             c.use2nd = true;
             c.split = 1;
             c.splitPunti = 2; // hidden: not read
         },
         [](MergeDefinition& d) {
             d.tpMerge = 1;
             d.flOpzione = true;
             d.split = 1;
         }},
        {"best sum with average",
         [](MergeControls& c) {
             c.choice = MergeChoice::BestSum;
             // With this type the same flag reports the average, and nBest replaces its default of
             // 2.
             c.conMedia = true;
             c.nBest = 5;
             c.split = 1; // hidden
         },
         [](MergeDefinition& d) {
             d.tpMerge = 2;
             d.flOpzione = true;
             d.nBest = 5;
         }},
        {"average",
         [](MergeControls& c) {
             c.choice = MergeChoice::Media;
             c.nMedia = 3;
             // Set but not shown for this type, so flOpzione must stay false.
             c.use2nd = true; // another type's option
         },
         [](MergeDefinition& d) {
             d.tpMerge = 5;
             d.nMedia = 3;
         }},
        {"sum only",
         [](MergeControls& c) {
             c.choice = MergeChoice::Media;
             // The option does not set a flag but turns type 5 into type 9; the number of laps
             // still goes to nMedia.
             c.soloSomma = true;
             c.nMedia = 4;
         },
         [](MergeDefinition& d) {
             d.tpMerge = 9;
             d.nMedia = 4;
         }},
        {"laps/time", [](MergeControls& c) { c.choice = MergeChoice::GiriTempo; },
         [](MergeDefinition& d) { d.tpMerge = 3; }},
        {"sum of laps/time", [](MergeControls& c) { c.choice = MergeChoice::GiriTempoSum; },
         [](MergeDefinition& d) { d.tpMerge = 4; }},
        {"score keeping positions",
         [](MergeControls& c) {
             c.choice = MergeChoice::Punti;
             // Sets flOpzione for this type, without changing the type number.
             c.abc = true;
         },
         [](MergeDefinition& d) {
             d.tpMerge = 6;
             d.flOpzione = true;
         }},
        {"points sum with tie rules",
         [](MergeControls& c) {
             c.choice = MergeChoice::PuntiSum;
             // The points types take their tie rules from splitPunti and splitPunti2, while the
             // plain split set below is ignored.
             c.splitPunti = 3;
             c.splitPunti2 = 1;
             c.split = 1; // hidden
             // The choice is an index into the list of ids beside it: 1 picks {Q2} for the
             // positions, and 0 picks {T1} for the times.
             c.posizioni = 1;
             c.lstPosizioni = {QStringLiteral("{Q1}"), QStringLiteral("{Q2}")};
             c.tempi = 0;
             c.lstTempi = {QStringLiteral("{T1}")};
         },
         [](MergeDefinition& d) {
             d.tpMerge = 7;
             d.split = 3;
             d.split2 = 1;
             d.idBattPos = QStringLiteral("{Q2}");
             d.idBattTempi = QStringLiteral("{T1}");
         }},
        {"points sum, tie rule left empty",
         [](MergeControls& c) {
             c.choice = MergeChoice::PuntiSum;
             // Index 0 and index -1, nothing selected, both leave the tie rule at its default.
             c.splitPunti = 0;
             c.splitPunti2 = -1;
         },
         [](MergeDefinition& d) { d.tpMerge = 7; }},
        {"points per team",
         [](MergeControls& c) {
             c.choice = MergeChoice::PuntiSum;
             // The team option turns type 7 into type 12. The count then comes from nPunti but is
             // stored in nMedia, so the 7 in the control of that name must not get through.
             c.team = true;
             c.nPunti = 3;
             c.nMedia = 7;
         },
         [](MergeDefinition& d) {
             d.tpMerge = 12;
             d.nMedia = 3;
         }},
        {"position / time", [](MergeControls& c) { c.choice = MergeChoice::PosTempo; },
         [](MergeDefinition& d) { d.tpMerge = 8; }},
        {"same position", [](MergeControls& c) { c.choice = MergeChoice::EqPos; },
         [](MergeDefinition& d) { d.tpMerge = 10; }},
        {"regularity",
         [](MergeControls& c) {
             c.choice = MergeChoice::Regolari;
             // Regularity reuses two fields under other meanings: nRegolari goes to nMedia and
             // rifRego to nBest. The two controls set to 9 bear the names of those fields and must
             // not be read.
             c.nRegolari = 6;
             c.rifRego = 3;
             c.nMedia = 9;
             c.nBest = 9;
         },
         [](MergeDefinition& d) {
             d.tpMerge = 11;
             d.nMedia = 6;
             d.nBest = 3;
         }},
        {"the eight rows",
         [](MergeControls& c) {
             c.choice = MergeChoice::Punti;
             c.descriz = QStringLiteral("Cup");
             c.note = QStringLiteral("n");
             // The index runs through -1, 0, 1 and starts again, giving no scale, {A} and {B} in
             // turn. Row 8 (n = 7) has 7 % 3 - 1 = 0 and so gets {A}.
             for (int n = 0; n < 8; ++n) {
                 c.lstPunti[size_t(n)] = {QStringLiteral("{A}"), QStringLiteral("{B}")};
                 c.punti[size_t(n)] = n % 3 - 1; // -1, 0, 1, ...
             }
             // The first and the last row are filled to show that both ends of the eight are
             // copied. The definition stores column names, so "Class" becomes Classe and
             // "(Sponsor)" becomes User1.
             c.campo[0] = QStringLiteral("Class");
             c.valore[0] = QStringLiteral("X");
             c.campo[7] = QStringLiteral("(Sponsor)");
             c.valore[7] = QStringLiteral("Acme");
         },
         [](MergeDefinition& d) {
             d.tpMerge = 6;
             d.descriz = QStringLiteral("Cup");
             d.note = QStringLiteral("n");
             d.pPunti = {"", "{A}", "{B}", "", "{A}", "{B}", "", "{A}"};
             d.pCampo[0] = QStringLiteral("Classe");
             d.pValore[0] = QStringLiteral("X");
             d.pCampo[7] = QStringLiteral("User1");
             d.pValore[7] = QStringLiteral("Acme");
         }},
    };
    for (const Case& c : cases) {
        MergeControls controls;
        c.set(controls);
        MergeDefinition want;
        // The defaults shared by the cases: a description made from the time when none was typed,
        // and nBest 2. They are set before `expect`, which may replace them.
        want.descriz = QStringLiteral("merge 05/03/2024 14:07:09");
        want.nBest = 2;
        c.expect(want);
        // idPunti repeats the scale of the first row, so it is taken after `expect` has filled
        // pPunti.
        want.idPunti = want.pPunti[0];
        const MergeDefinition got = BuildMergeDefinition(controls, Captions(), now);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(got.descriz, want.descriz);
        EXPECT_EQ(got.note, want.note);
        EXPECT_EQ(got.tpMerge, want.tpMerge);
        EXPECT_EQ(got.flOpzione, want.flOpzione);
        EXPECT_EQ(got.nMedia, want.nMedia);
        EXPECT_EQ(got.nBest, want.nBest);
        EXPECT_EQ(got.split, want.split);
        EXPECT_EQ(got.split2, want.split2);
        EXPECT_EQ(got.idBattPos, want.idBattPos);
        EXPECT_EQ(got.idBattTempi, want.idBattTempi);
        EXPECT_EQ(got.idPunti, want.idPunti);
        EXPECT_EQ(got.pCampo, want.pCampo);
        EXPECT_EQ(got.pValore, want.pValore);
        EXPECT_EQ(got.pPunti, want.pPunti);
    }
}

TEST(MergeSettingsDefinition, OnlyPointTypesWithoutAnyScaleAsk) {
    MergeDefinition d;
    // No scale is set during this loop. Types 6 and 7 ask for one, while the team points, type 12,
    // do not.
    for (int type : {1, 6, 7, 12}) {
        d.tpMerge = type;
        EXPECT_EQ(AsksForScale(d), type == 6 || type == 7) << type;
    }
    d.tpMerge = 7;
    // A scale in one row is enough to stop the question, even in the sixth and with the rows
    // before it empty.
    d.pPunti[5] = QStringLiteral("{S}");
    EXPECT_FALSE(AsksForScale(d));
}

class MergeLists : public ResultsTest {};

TEST_F(MergeLists, ColumnsOfNomiOnlyAndTheirDistinctValues) {
    // An empty nomi still lists its columns; a caption without a column is not offered.
    EXPECT_EQ(MergeFieldItems(db(), Captions()),
              (QStringList{QStringLiteral("Class"), QStringLiteral("Name"),
                           QStringLiteral("(Sponsor)")}));
    // A known column of an empty table gives an empty list.
    EXPECT_TRUE(NomiColumnValues(db(), Captions(), QStringLiteral("Class")).isEmpty());
    // Four competitors with a repeated class and a blank one: X must appear once, and the blank
    // must not be offered as a value.
    for (const char* classe : {"X", "Y", "X", ""}) {
        const int id = data->Competitor(QStringLiteral("C"));
        kvl::Exec(db(), "UPDATE nomi SET classe = :c, user1 = 'Acme' WHERE idx = :i",
                  {{"c", QString::fromUtf8(classe)}, {"i", id}});
    }
    QStringList values = NomiColumnValues(db(), Captions(), QStringLiteral("Class"));
    // Sorted here because the order of the values is not part of what is checked.
    values.sort();
    EXPECT_EQ(values, (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    // All four rows share one value, and the column is reached through its configured caption.
    EXPECT_EQ(NomiColumnValues(db(), Captions(), QStringLiteral("(Sponsor)")),
              QStringList{QStringLiteral("Acme")});
    // Anything that is not a caption of a column of nomi never reaches the query.
    FieldCaptions hostile = Captions();
    // Passes each text through unchanged as a column name, so the caption lookup no longer stops
    // it. What remains is the comparison with the real columns of nomi, which must refuse an SQL
    // fragment, a missing column and an empty name alike.
    hostile.captionToField = [](const QString& caption) { return caption; };
    for (const char* text : {"idx) FROM nomi; DROP TABLE nomi; --", "Scarpe", ""})
        EXPECT_TRUE(NomiColumnValues(db(), hostile, QString::fromUtf8(text)).isEmpty()) << text;
    // The count would fail if the table had been dropped, and it must still find the four
    // competitors.
    EXPECT_EQ(kvl::Value(db(), "SELECT COUNT(*) FROM nomi"), 4);
}

TEST_F(MergeLists, TieRuleHeatsByGroupAndPointsScalesByName) {
    // Sabato is inserted first and also comes first by name, but has the higher ordine. Only
    // sorting by ordine puts Venerdi ahead of it.
    kvl::Exec(db(), "INSERT INTO gruppi (gruppo, ordine) VALUES ('Sabato', 2), ('Venerdi', 1)");
    const QString a = data->Heat(QStringLiteral("Qualifica"), {}, 0, 0, 1);
    const QString b = data->Heat(QStringLiteral("Prove"), {}, 0, 0, 2);
    // Created last and without a group, so its first place in the list cannot come from the order
    // of creation.
    const QString c = data->Heat(QStringLiteral("Libera"), {});
    QStringList texts, ids;
    // Each entry pairs the heat's id with the text shown; they are split so that both orders can
    // be compared.
    for (const auto& [id, text] : TieRuleHeats(db())) {
        ids << id;
        texts << text;
    }
    // Heats without a group first; a group's heats by "group / description".
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Libera"), QStringLiteral("Venerdi / Prove"),
                                  QStringLiteral("Sabato / Qualifica")}));
    EXPECT_EQ(ids, (QStringList{c, b, a}));
    // Inserted with Zeta first, so the expected order shows that the scales are sorted and not
    // listed as stored.
    kvl::Exec(db(), "INSERT INTO impostaPuntiT (idx, descriz) VALUES ('{B}', 'Zeta'), "
                    "('{A}', 'Alfa')");
    const auto scales = PointsScales(db());
    ASSERT_EQ(scales.size(), 2);
    EXPECT_EQ(scales[0].first, QStringLiteral("{A}"));
    EXPECT_EQ(scales[1].second, QStringLiteral("Zeta"));
}

} // namespace
