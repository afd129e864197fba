// Styles and pit layouts on the board offscreen: applied to the label rows by the reading rules,
// applied at the first showing, and the layout editor of both pages against a database served by
// the engine server, as the board reaches it.

#include "Net/ui/StyleEditor.h"
#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/LinePage.h"
#include "Net/ui/RowStyles.h"
#include "Net/ui/TFormMain.h"
#include "Net/ui/TFormSetup.h"

#include "Common/db/remote/EngineServer.h"
#include "Common/db/tests/RaceDatabaseKit.h"
#include "Common/settings/Registry.h"
#include "Common/testmain/WaitUntil.h"
#include "Common/ui/ColorNumber.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTreeView>

using namespace kvlnet;
using kvl::test::WaitUntil;

namespace {

// The layouts are joined as they are, without escaping, so each has to be a complete JSON object.
QString styleDoc(const QString& arrayKey, const QStringList& layouts) {
    return QStringLiteral("{\"%1\":[%2]}").arg(arrayKey, layouts.join(u','));
}

// The name comes after the field pairs, as in stored documents, so a reader cannot know a layout's
// name before it has passed all its fields. The pairs must not be empty, or the object would begin
// with a comma.
QString layout(const QString& nameKey, const QString& name, const QString& pairs) {
    return QStringLiteral("{%1,\"%2\":\"%3\"}").arg(pairs, nameKey, name);
}

std::optional<JsonValue> parse(const QString& text) {
    QString error;
    std::optional<JsonValue> d = ReadDocument(text.toUtf8(), &error);
    EXPECT_TRUE(d) << error.toStdString();
    return d;
}

// Reads the colour a label actually paints its text with and turns it back into the stored number
// form, in which 255 is red and 65280 green.
int colourOf(const QLabel* l) {
    return int(kvl::ui::ColorToNumber(l->palette().color(QPalette::WindowText)));
}

TEST(Styles, CataloguesMatchThePagesLabels) {
    // The sizes are asserted before the loops, which index both tables with the same number.
    ASSERT_EQ(FieldKeys().size(), LineFieldCount);
    ASSERT_EQ(PitFieldKeys().size(), PitFieldCount);
    for (int i = 0; i < LineFieldCount; ++i)
        EXPECT_EQ(FieldKeys().at(i), QString::fromLatin1(LineFields()[size_t(i)].styleKey));
    // A layout step carries only a field number, which then selects the label on the page. If the
    // catalogue and the label table differed in order, a layout would style the wrong label
    // without any error.
    for (int i = 0; i < PitFieldCount; ++i)
        EXPECT_EQ(PitFieldKeys().at(i), QString::fromLatin1(PitFields()[size_t(i)].styleKey));
}

TEST(Styles, AppliedToTheRowsByTheReadingRules) {
    RowsPage page(LinePageDesign(), true, false);
    page.resize(1920, 1000);
    // Taken before any layout is applied, to be compared with the reference row at the end of the
    // test.
    const std::vector<FieldLook> design = ReferenceLook(page);
    // "63" and 63 alike; visibility "False", false and 0 hide, "yes" leaves, "True" shows.
    const std::optional<JsonValue> d = parse(styleDoc(
        "stili",
        {layout("stile", "A",
                R"("name":"pilota","title":"Nome","left":"63","width":300,"color":"255",)"
                R"("name":"giri","left":63,"visible":"False","name":"totale","visible":false,)"
                R"("name":"classe","visible":"True","name":"ultimo giro","visible":0,)"
                R"("name":"tempo migliore","visible":"yes","left":"x","width":"","color":"red")"),
         layout("stile", "a", R"("name":"pilota","left":"999")"),
         layout("stile", "B", R"("name":"pilota","left":"70","title":"B1")"),
         layout("stile", "B", R"("name":"pilota","left":"80")")}));
    const std::vector<FieldLook> before = ShownLook(page);
    // These names yield an empty list of steps, and applying an empty list must leave the page as
    // it is rather than reset it to the design.
    for (const char* nothing : {"DEFAULT", "", "Nobody"}) {
        ApplyLayout(page, LayoutSteps(d, LayoutKind::Styles, QString::fromLatin1(nothing)), true);
        const std::vector<FieldLook> after = ShownLook(page);
        for (size_t f = 0; f < after.size(); ++f) {
            EXPECT_EQ(after[f].left, before[f].left) << nothing;
            EXPECT_EQ(after[f].visible, before[f].visible) << nothing;
        }
    }

    ApplyLayout(page, LayoutSteps(d, LayoutKind::Styles, "A"), true);
    // A layout goes to all the rows of a page, so one far down is checked along with the first.
    // The label indexes follow the catalogue: 0 pilota, 1 giri, 2 totale, 3 classe, 4 ultimo giro,
    // 5 tempo migliore.
    for (int r : {0, 39}) {
        const LabelRow* row = page.row(r);
        // The 63 also shows that layout "a", which would move this label to 999, was not taken for
        // "A".
        EXPECT_EQ(row->data(0)->x(), 63) << r;
        EXPECT_EQ(row->data(0)->width(), 300) << r;
        EXPECT_EQ(colourOf(row->data(0)), 255) << r;
        EXPECT_EQ(row->data(1)->x(), 63) << r;
        EXPECT_TRUE(row->data(1)->isHidden()) << r;
        EXPECT_TRUE(row->data(2)->isHidden()) << r;
        EXPECT_FALSE(row->data(3)->isHidden()) << r;
        EXPECT_TRUE(row->data(4)->isHidden()) << r;
        // Unreadable values leave the label as it was.
        EXPECT_FALSE(row->data(5)->isHidden()) << r;
        EXPECT_EQ(row->data(5)->x(), before[5].left) << r;
        EXPECT_EQ(row->data(5)->width(), before[5].width) << r;
        // Applying "red" keeps the label's colour, whereas storing "red" through UpdateLayoutValue
        // writes 0. Reading and writing treat an unreadable colour differently.
        EXPECT_EQ(colourOf(row->data(5)), before[5].color) << r;
    }
    EXPECT_EQ(page.title(0)->text(), "Nome");
    // A title is placed in page coordinates, a data label within its row. The row's own x has to
    // be added, or the heading would stand beside its column.
    EXPECT_EQ(page.title(0)->x(), 63 + page.row(0)->x());
    EXPECT_TRUE(page.title(1)->isHidden());
    // The choice of the layout is also kept as a property of the title, apart from the widget's
    // hidden state.
    EXPECT_FALSE(page.title(1)->property("styleVisible").toBool());
    EXPECT_TRUE(page.title(3)->property("styleVisible").toBool());
    // The reference row keeps the design layout.
    const std::vector<FieldLook> reference = ReferenceLook(page);
    // The editor shows this row as the built-in layout, so applying a stored one must not touch
    // it.
    for (size_t f = 0; f < reference.size(); ++f) {
        EXPECT_EQ(reference[f].left, design[f].left) << f;
        EXPECT_EQ(reference[f].visible, design[f].visible) << f;
        EXPECT_EQ(reference[f].title, design[f].title) << f;
    }
    // Two layouts of one name apply in order: the later wins where both set a value.
    ApplyLayout(page, LayoutSteps(d, LayoutKind::Styles, "B"), true);
    // Both "B" layouts set the left of pilota, first 70 and then 80. Only the first sets a title,
    // so B1 survives the second.
    EXPECT_EQ(page.row(7)->data(0)->x(), 80);
    EXPECT_EQ(page.title(0)->text(), "B1");
}

// A race database served by the engine server, the board's data module on it.
class StyleDatabase : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, which is known only after start(). The address
    // therefore goes to the registry last, and it has to be there before openBoard connects.
    void SetUp() override {
        served = kvl::test::CreateRaceDatabase();
        kvl::EngineServerOptions options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.session = served;
        server = std::make_unique<kvl::EngineServer>(options);
        server->start();
        kvl::Registry("Net").writeString("addrServer",
                                         QString("127.0.0.1:%1").arg(server->serverPort()));
    }
    // The order matters: the form works on the data module, and the data module on a connection to
    // the server, so each goes before what it depends on. A test that never opened the board has
    // no data module, hence the check.
    void TearDown() override {
        form.reset();
        if (dataB)
            dataB->DataBDestroy();
        dataB.reset();
        server->stop();
    }
    // Writes straight to the served database, past the board, so a test can plant documents the
    // editor would not produce. The ASSERT leaves only this helper, not the calling test.
    void storeBlob(const QString& key, const QByteArray& value) {
        QSqlQuery q(served->database());
        q.prepare("INSERT OR REPLACE INTO imposta (campo, valb) VALUES (:c, :v)");
        q.bindValue(":c", key);
        q.bindValue(":v", value);
        ASSERT_TRUE(q.exec());
    }
    // A missing row and an empty value both give an empty array, so an empty result means that
    // nothing is stored under the key.
    QByteArray blob(const QString& key) {
        QSqlQuery q(served->database());
        q.prepare("SELECT valb FROM imposta WHERE campo = :c");
        q.bindValue(":c", key);
        EXPECT_TRUE(q.exec());
        return q.next() ? q.value(0).toByteArray() : QByteArray();
    }
    // The board's main window, shown as at start.
    void openBoard() {
        // Blobs and registry values that are to count at the first showing have to be stored
        // before this call. A failed ASSERT returns from the helper only, and form may then still
        // be null.
        dataB = std::make_unique<TDataB>();
        QString error;
        ASSERT_TRUE(dataB->DataBCreate(&error)) << error.toStdString();
        form = std::make_unique<TFormMain>(*dataB, net);
        form->resize(1920, 1080);
        form->show();
        ASSERT_TRUE(form->FormShow());
    }
    // Needs the open board, since the pages belong to the form.
    RowsPage& page(LayoutKind kind) {
        return kind == LayoutKind::Styles ? *form->pages()->linePage() : *form->pages()->pitPage();
    }

    // Declared in order of dependence: members are destroyed from the bottom up, so the form goes
    // before the data module, and that before the server and its session.
    std::shared_ptr<kvl::LocalSession> served;
    std::unique_ptr<kvl::EngineServer> server;
    TDataNet net{1}; // no relay
    std::unique_ptr<TDataB> dataB;
    std::unique_ptr<TFormMain> form;
};

TEST_F(StyleDatabase, LayoutsAppliedAtTheFirstShowing) {
    storeBlob("stili", styleDoc("stili", {layout("stile", "Night",
                                                 R"("name":"giri","left":"63","title":"Lap")")})
                           .toUtf8());
    // An older store's pit layout, in Windows-1252.
    storeBlob("pits", QByteArray(R"({"pits":[{"name":"Pit team","title":"M)") + "\xFC" +
                          R"(nchen","width":"222","pit":"Box"}]})");
    // This local name hides the fixture's member net. openBoard still hands the member to the
    // form.
    kvl::Registry net("Net");
    net.writeString("stile", "Night");
    net.writeString("stilePit", "Box");
    // The layouts named in the registry are applied during this call; the test makes no ApplyStyle
    // call of its own.
    openBoard();
    EXPECT_EQ(dataB->StyleNames, (QStringList{"Default", "Night"}));
    EXPECT_EQ(dataB->PitStyleNames, (QStringList{"Default", "Box"}));
    EXPECT_EQ(page(LayoutKind::Styles).row(0)->data(1)->x(), 63);
    EXPECT_EQ(page(LayoutKind::Styles).title(1)->text(), "Lap");
    // Field 6 of the pit page is "Pit team". A row other than the first shows that the width
    // reached the rows below as well.
    EXPECT_EQ(page(LayoutKind::Pits).row(12)->data(6)->width(), 222);
    EXPECT_EQ(page(LayoutKind::Pits).title(6)->text(), QString::fromUtf8("M\u00fcnchen"));
}

// The settings dialog carries one editor of each kind; an edit there counts as a change of the
// dialog, and closing it applies the chosen layout with the edit, even without Save.
TEST_F(StyleDatabase, TheSettingsDialogEditsAndClosingApplies) {
    storeBlob("stili", styleDoc("stili", {layout("stile", "Night",
                                                 R"("name":"giri","left":"63","title":"Lap")")})
                           .toUtf8());
    kvl::Registry("Net").writeString("stile", "Night");
    openBoard();
    TFormSetup* setup = form->formSetup();
    const QList<StyleEditor*> editors = setup->findChildren<StyleEditor*>();
    ASSERT_EQ(editors.size(), 2);
    // The editor is picked by its kind, so the test does not depend on the order in which the
    // dialog creates its children.
    StyleEditor* styles = editors[0]->kind() == LayoutKind::Styles ? editors[0] : editors[1];
    QStringList asked;
    // Replaces the question box, which would wait for a user. The answer is yes, and the texts are
    // collected so that they can be counted.
    setup->askConfirm = [&](const QString& text) {
        asked << text;
        return true;
    };
    // Queued before the dialog opens, because ACT_setupExecute does not return until it is closed.
    // The lambda runs in the dialog's event loop and must end by triggering the exit action, or
    // the test would hang.
    QTimer::singleShot(0, setup, [&] {
        EXPECT_FALSE(setup->saveAction()->isEnabled());
        EXPECT_EQ(styles->model()->rowCount(), 2); // Default and Night
        // Field 1 is giri, whose stored left is 63. The edit goes to the database at once and also
        // marks the dialog as changed, which enables Save.
        EXPECT_TRUE(styles->UpdateValue("Night", 1, LayoutValue::Left, "80"));
        EXPECT_TRUE(setup->saveAction()->isEnabled());
        setup->exitAction()->trigger();
    });
    form->ACT_setupExecute();
    EXPECT_EQ(asked.size(), 1); // "Undo changes?": the stored edit stays stored
    EXPECT_EQ(page(LayoutKind::Styles).row(0)->data(1)->x(), 80);
    // The 80 stands without quotes, since an edit writes a number where the planted document had
    // the string "63".
    EXPECT_TRUE(blob("stili").contains(R"("left":80)"));
}

// One set of parameters per kind of layout. arrayKey serves twice: as the key of the row in
// imposta and as the name of the array inside the document.
struct EditorCase {
    LayoutKind kind;
    const char* arrayKey;
    const char* nameKey;
    int fields;
};

class LayoutEditor : public StyleDatabase, public ::testing::WithParamInterface<EditorCase> {
protected:
    // The base class starts the server first, since openBoard connects to it. Language 1 gives the
    // Italian texts the tests compare with. The editor shares the board's data module and page, so
    // what it changes can be seen on the board.
    void SetUp() override {
        StyleDatabase::SetUp();
        kvl::SetLanguage(1);
        openBoard();
        editor = std::make_unique<StyleEditor>(*dataB, GetParam().kind, page(GetParam().kind));
        // The three hooks stand in for the dialogs, which would block an offscreen run. They
        // record what was asked or shown and reply from the members below.
        editor->askName = [this](const QString& caption, const QString& prompt) {
            asked << caption + u'|' + prompt;
            return answer;
        };
        editor->confirmDelete = [this](const QString& question) {
            asked << question;
            return yes;
        };
        editor->showError = [this](const QString& text) { errors << text; };
        editor->LoadGrid();
    }
    // The editor was handed the data module and a page of the form, so it has to go before the
    // base class destroys them.
    void TearDown() override {
        editor.reset();
        StyleDatabase::TearDown();
    }
    // The stored document, read back.
    std::optional<JsonValue> stored() { return ReadDocument(blob(GetParam().arrayKey)); }
    // A group is a top-level row. The current index decides whether a delete is offered and which
    // layout it means.
    void selectGroup(int group) {
        editor->view()->setCurrentIndex(editor->model()->index(group, 0));
    }

    std::unique_ptr<StyleEditor> editor;
    // Empty means that the name dialog was cancelled, which differs from confirming an empty name.
    std::optional<QString> answer;
    bool yes = true;
    QStringList asked, errors;
};

TEST_P(LayoutEditor, CreateEditDeleteReachTheBlobAndTheBoard) {
    const EditorCase c = GetParam();
    LayoutGridModel* model = editor->model();
    ASSERT_EQ(model->rowCount(), 1);
    // The children of a group are its fields, 25 on the line page and 7 on the pit page.
    EXPECT_EQ(model->rowCount(model->index(0, 0)), c.fields);

    // The new layout copies what the board shows: move a label first.
    page(c.kind).row(0)->data(1)->move(41, 2);
    // Title and position are set on the widgets directly, without any layout, so finding them in
    // the new layout shows that it was copied from the page and not from the design.
    page(c.kind).title(1)->setText(QString::fromUtf8("K\u00f6ln"));
    answer = QStringLiteral("Night");
    editor->ACT_creaExecute();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Read from the database, so the checks below cover the store and not just the editor's copy
    // in memory.
    std::optional<JsonValue> doc = stored();
    ASSERT_TRUE(doc);
    EXPECT_EQ(LayoutNames(doc, c.kind), (QStringList{"Default", "Night"}));
    EXPECT_EQ(dataB->LayoutNameList(c.kind), (QStringList{"Default", "Night"}));
    const JsonValue& created = doc->find(c.arrayKey)->items.at(0);
    // Six pairs per field: 6 + 2 is the left of field 1 and 6 + 1 its title. The number is the
    // string "41", as creation writes it.
    EXPECT_EQ(created.pairs.at(6 + 2).second.text, "41");
    EXPECT_EQ(created.pairs.at(6 + 1).second.text, QString::fromUtf8("K\u00f6ln"));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(1, 0), Qt::DisplayRole).toString(), "Night");

    // Edits: a number, the check box, a colour; each stored at once.
    QSignalSpy storedSpy(editor.get(), &StyleEditor::valueStored);
    EXPECT_TRUE(
        model->setData(model->fieldIndex(1, 0, LayoutGridModel::ColLeft), "63", Qt::EditRole));
    // The check box goes through its own role with a check state, while the other columns take
    // text under the edit role.
    EXPECT_TRUE(model->setData(model->fieldIndex(1, 2, LayoutGridModel::ColVisible),
                               QVariant::fromValue(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_TRUE(
        model->setData(model->fieldIndex(1, 0, LayoutGridModel::ColColor), "65280", Qt::EditRole));
    EXPECT_EQ(storedSpy.count(), 3);
    const QByteArray bytes = blob(c.arrayKey);
    // The missing quotes tell the edit from the creation: field 0 was edited and holds 63 as a
    // number, field 1 was not and still holds the string "41".
    EXPECT_TRUE(bytes.contains(R"("left":63,)")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(R"("left":"41",)")) << bytes.constData();
    EXPECT_TRUE(bytes.contains(R"("color":65280,)")) << bytes.constData();
    EXPECT_EQ(model->data(model->fieldIndex(1, 0, LayoutGridModel::ColLeft), Qt::DisplayRole),
              "63");

    // Applied as the main window does once the settings form closes.
    if (c.kind == LayoutKind::Styles)
        form->ApplyStyle("Night");
    else
        form->ApplyPitStyle("Night");
    // Editing alone stores the values; the labels are checked only after the layout has been
    // applied. All three edits then have to show in the first row and in one far down.
    for (int r : {0, 39}) {
        EXPECT_EQ(page(c.kind).row(r)->data(0)->x(), 63);
        EXPECT_EQ(colourOf(page(c.kind).row(r)->data(0)), 65280);
        EXPECT_TRUE(page(c.kind).row(r)->data(2)->isHidden());
    }

    // A second layout of the same name: the edit hits the first, the delete takes both.
    answer = QStringLiteral("Night");
    // A name already in use is accepted, so the document now has two layouts called "Night" and
    // the grid three groups.
    editor->ACT_creaExecute();
    ASSERT_EQ(model->rowCount(), 3);
    // The edit is made in group 2, the second "Night", but the document is searched by name and
    // the first match is changed. The grid therefore shows the new title in group 1.
    EXPECT_TRUE(
        model->setData(model->fieldIndex(2, 0, LayoutGridModel::ColTitle), "First", Qt::EditRole));
    doc = stored();
    EXPECT_EQ(doc->find(c.arrayKey)->items.at(0).pairs.at(1).second.text, "First");
    EXPECT_NE(doc->find(c.arrayKey)->items.at(1).pairs.at(1).second.text, "First");
    EXPECT_EQ(model->data(model->fieldIndex(1, 0, LayoutGridModel::ColTitle), Qt::DisplayRole),
              "First");

    selectGroup(2);
    ASSERT_TRUE(editor->deleteOffered());
    yes = false;
    editor->ACT_delExecute();
    // With the question answered no, both layouts are still stored.
    EXPECT_EQ(stored()->find(c.arrayKey)->items.size(), 2u);
    yes = true;
    selectGroup(2);
    editor->ACT_delExecute();
    EXPECT_EQ(asked.last(),
              QStringLiteral("'Night'\n") + (c.kind == LayoutKind::Styles
                                                 ? "Confermi la cancellazione dello stile?"
                                                 : "Confermi la cancellazione dello stile pit?"));
    // One confirmed delete removes both layouts, since it goes by name. The array itself remains
    // in the document, empty.
    EXPECT_TRUE(stored()->find(c.arrayKey)->items.empty());
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(dataB->LayoutNameList(c.kind), QStringList{"Default"});
}

TEST_P(LayoutEditor, DefaultIsNeitherEditableNorDeletable) {
    const EditorCase c = GetParam();
    answer = QStringLiteral("Night");
    // Gives the loop an ordinary layout in group 1, so each refusal for Default can be set against
    // a cell of the same column that does allow editing.
    editor->ACT_creaExecute();
    LayoutGridModel* model = editor->model();
    // The design layout of the reference row, whatever is applied.
    const std::vector<FieldLook> reference = ReferenceLook(page(c.kind));
    EXPECT_EQ(model->data(model->fieldIndex(0, 0, LayoutGridModel::ColLeft), Qt::DisplayRole),
              QString::number(reference[0].left));
    // Starts after the field name column, which is read-only in all groups and is checked
    // separately below.
    for (int col = LayoutGridModel::ColTitle; col < LayoutGridModel::ColumnCount; ++col) {
        const QModelIndex builtIn = model->fieldIndex(0, 0, col);
        EXPECT_FALSE(model->flags(builtIn) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        // Both roles have to be refused in setData itself. The flags only keep the view from
        // opening an editor and do not stop a direct call.
        EXPECT_FALSE(model->setData(builtIn, "1", Qt::EditRole));
        EXPECT_FALSE(model->setData(builtIn, QVariant::fromValue(Qt::Checked), Qt::CheckStateRole));
        EXPECT_TRUE(model->flags(model->fieldIndex(1, 0, col)) &
                    (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
    }
    EXPECT_FALSE(model->flags(model->fieldIndex(1, 0, LayoutGridModel::ColField)) &
                 Qt::ItemIsEditable);
    selectGroup(0);
    EXPECT_FALSE(editor->deleteOffered());
    // The menu's actions are brought up to date when it is about to show. The signal is emitted by
    // hand, so no popup has to open.
    emit editor->menu()->aboutToShow();
    EXPECT_FALSE(editor->deleteAction()->isEnabled());
    editor->ACT_delExecute(); // not offered: nothing asked, nothing deleted
    // The current cell is a field inside "Night", not the group itself. A delete needs the group
    // row, so a click on a value cannot offer to remove the whole layout.
    editor->view()->setCurrentIndex(model->fieldIndex(1, 0, LayoutGridModel::ColTitle));
    EXPECT_FALSE(editor->deleteOffered());
    selectGroup(1);
    emit editor->menu()->aboutToShow();
    EXPECT_TRUE(editor->deleteAction()->isEnabled());
    EXPECT_EQ(asked.size(), 1); // the name only
    EXPECT_EQ(stored()->find(c.arrayKey)->items.size(), 1u);
}

TEST_P(LayoutEditor, RefusedNamesAndCancelStoreNothing) {
    const EditorCase c = GetParam();
    // Each refused name brings one message, the cancelled dialog none. Four attempts thus leave
    // three errors and an empty blob.
    for (const char* name : {"", "default", "DEFAULT"}) {
        answer = QString::fromLatin1(name);
        editor->ACT_creaExecute();
    }
    answer.reset();
    editor->ACT_creaExecute();
    EXPECT_TRUE(blob(c.arrayKey).isEmpty());
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors.at(0), "Lo stile deve avere un nome, diverso da \"Default\".");
    // The hook joins caption and prompt with a bar, so one comparison covers both texts of the
    // dialog.
    EXPECT_EQ(asked.at(0), c.kind == LayoutKind::Styles
                               ? "Creazione nuovo stile|Nome stile?"
                               : "Creazione nuovo stile pit|Nome stile pit?");
    kvl::SetLanguage(3);
    answer = QStringLiteral("Default");
    editor->ACT_creaExecute();
    EXPECT_EQ(errors.last(), "Der Stil braucht einen Namen, nicht \"Default\".");
    // The menu follows the language once the change has gone round the widgets.
    const QString german = c.kind == LayoutKind::Styles ? "Stil schaffen" : "Grube erstellen";
    // The widgets learn of the new language through events, so the event loop has to run before
    // the text can match. A direct comparison would still see the old text.
    EXPECT_TRUE(WaitUntil([&] { return editor->createAction()->text() == german; }))
        << editor->createAction()->text().toStdString();
    EXPECT_EQ(
        editor->model()->headerData(LayoutGridModel::ColWidth, Qt::Horizontal, Qt::DisplayRole),
        "Breite");
    kvl::SetLanguage(2);
    const QString english = c.kind == LayoutKind::Styles ? "Delete style" : "Delete pit";
    EXPECT_TRUE(WaitUntil([&] { return editor->deleteAction()->text() == english; }))
        << editor->deleteAction()->text().toStdString();
    EXPECT_EQ(editor->model()->data(editor->model()->fieldIndex(0, 0, LayoutGridModel::ColField),
                                    Qt::DisplayRole),
              c.kind == LayoutKind::Styles ? "Driver" : "Pit driver");
    // The language is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    kvl::SetLanguage(1);
}

TEST_P(LayoutEditor, CellEditorsStoreWhatTheyShow) {
    const EditorCase c = GetParam();
    answer = QStringLiteral("Night");
    editor->ACT_creaExecute();
    LayoutGridModel* model = editor->model();
    QAbstractItemDelegate* delegate = editor->view()->itemDelegate();
    // Declared before the editors it is the parent of, so it is destroyed after them. The other
    // way round it would delete its child first, and the unique_ptr would delete it again.
    QWidget host;
    // Left: a whole number of 0 or more.
    const QModelIndex left = model->fieldIndex(1, 1, LayoutGridModel::ColLeft);
    std::unique_ptr<QWidget> w(delegate->createEditor(&host, QStyleOptionViewItem(), left));
    auto* spin = qobject_cast<QSpinBox*>(w.get());
    ASSERT_TRUE(spin);
    delegate->setEditorData(spin, left);
    // The spin box has to start from the value the cell shows. Otherwise opening and closing it
    // would store a different number.
    EXPECT_EQ(QString::number(spin->value()), model->data(left, Qt::DisplayRole).toString());
    EXPECT_EQ(spin->minimum(), 0);
    spin->setValue(321);
    delegate->setModelData(spin, model, left);
    EXPECT_TRUE(blob(c.arrayKey).contains(R"("left":321,)"));
    // Colour: a drop-down preselected with the cell's colour, which the cell paints.
    const QModelIndex colour = model->fieldIndex(1, 1, LayoutGridModel::ColColor);
    ASSERT_TRUE(model->setData(colour, "255", Qt::EditRole));
    // Text and background get the same colour, so the cell looks like a plain swatch and its
    // number cannot be seen.
    EXPECT_EQ(model->data(colour, Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(model->data(colour, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    w.reset(delegate->createEditor(&host, QStyleOptionViewItem(), colour));
    auto* combo = qobject_cast<QComboBox*>(w.get());
    ASSERT_TRUE(combo);
    delegate->setEditorData(combo, colour);
    EXPECT_EQ(combo->currentData().toLongLong(), 255);
    // The items carry their colour as a 64-bit number, so the value searched for is given the same
    // type. 0x00FF00 is 65280, the number expected in the blob. findData returns -1 when there is
    // no such item, hence the check that follows.
    combo->setCurrentIndex(combo->findData(qint64(0x00FF00)));
    ASSERT_GE(combo->currentIndex(), 0);
    delegate->setModelData(combo, model, colour);
    EXPECT_TRUE(blob(c.arrayKey).contains(R"("color":65280,)"));
    // A colour the cube lacks is offered as it is.
    ASSERT_TRUE(model->setData(colour, "1193046", Qt::EditRole));
    delegate->setEditorData(combo, colour);
    EXPECT_EQ(combo->currentData().toLongLong(), 1193046);
}

TEST_P(LayoutEditor, UnreadableBlobThenCreateGivesThatLayoutAlone) {
    const EditorCase c = GetParam();
    // The document breaks off inside the first field, so it is fetched without trouble but cannot
    // be parsed.
    storeBlob(c.arrayKey, QByteArray("{\"") + c.arrayKey + "\":[{\"name\":");
    QString error;
    EXPECT_FALSE(dataB->LoadLayouts(c.kind, &error));
    EXPECT_FALSE(error.isEmpty());
    editor->LoadGrid();
    EXPECT_EQ(editor->model()->rowCount(), 1);
    answer = QStringLiteral("Fresh");
    // A document that cannot be parsed does not block a create: the new layout replaces it. A blob
    // that could not be fetched, or one too large to read, does block it, as the later tests show.
    editor->ACT_creaExecute();
    const std::optional<JsonValue> doc = stored();
    ASSERT_TRUE(doc);
    EXPECT_EQ(LayoutNames(doc, c.kind), (QStringList{"Default", "Fresh"}));
    EXPECT_EQ(doc->pairs.size(), 1u);
}

TEST_P(LayoutEditor, AFailedStoreIsShownAndTheStoredDocumentComesBack) {
    const EditorCase c = GetParam();
    answer = QStringLiteral("Night");
    // The trigger used below stops updates but not inserts. The row has to exist beforehand, so
    // that the next store is an update and runs into it.
    editor->ACT_creaExecute();
    const QByteArray before = blob(c.arrayKey);
    {
        QSqlQuery q(served->database());
        ASSERT_TRUE(q.exec("CREATE TRIGGER frozen BEFORE UPDATE ON imposta "
                           "BEGIN SELECT RAISE(ABORT, 'settings are frozen'); END"));
    }
    LayoutGridModel* model = editor->model();
    const QModelIndex left = model->fieldIndex(1, 0, LayoutGridModel::ColLeft);
    const QString shown = model->data(left, Qt::DisplayRole).toString();
    QSignalSpy storedSpy(editor.get(), &StyleEditor::valueStored);
    EXPECT_FALSE(model->setData(left, "777", Qt::EditRole));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).contains("settings are frozen")) << errors.at(0).toStdString();
    EXPECT_EQ(storedSpy.count(), 0);
    // The edit was already made in memory when the store failed. The data module has to return to
    // the stored document, or the next successful store would write the refused value after all.
    EXPECT_EQ(DocumentBytes(*dataB->LayoutDoc(c.kind)), before);
    // The grid goes back to the stored value only after events have run. The index is looked up
    // anew on each try, because reloading the model can invalidate the one held in left.
    ASSERT_TRUE(WaitUntil([&] {
        return model->data(model->fieldIndex(1, 0, LayoutGridModel::ColLeft), Qt::DisplayRole) ==
               shown;
    }));
    // A refused create and delete leave the stored layouts too.
    answer = QStringLiteral("Day");
    editor->ACT_creaExecute();
    selectGroup(1);
    editor->ACT_delExecute();
    // One message each for the edit, the create and the delete. The delete passes its question, as
    // yes is true, and fails at the store.
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(blob(c.arrayKey), before);
    EXPECT_EQ(dataB->LayoutNameList(c.kind), (QStringList{"Default", "Night"}));
    EXPECT_EQ(model->rowCount(), 2);
}

TEST_P(LayoutEditor, CreateWhileTheStoredLayoutsCannotBeReadReplacesNothing) {
    const EditorCase c = GetParam();
    answer = QStringLiteral("Night");
    editor->ACT_creaExecute();
    const QByteArray before = blob(c.arrayKey);
    QSqlQuery q(served->database());
    // With its table renamed, the query for the layouts fails while the connection stays up. This
    // is a failed read, not an empty store.
    ASSERT_TRUE(q.exec("ALTER TABLE imposta RENAME TO imposta_away"));
    EXPECT_FALSE(dataB->LoadLayouts(c.kind));
    // The data module remembers the failed read. Without that mark a create would take the missing
    // document for an empty one and overwrite "Night" with the new layout alone.
    EXPECT_TRUE(dataB->LayoutReadFailed(c.kind));
    ASSERT_TRUE(q.exec("ALTER TABLE imposta_away RENAME TO imposta"));
    // The database is back: the create reads the stored layouts first and keeps them.
    answer = QStringLiteral("Day");
    // The create has to repeat the read before it adds "Day"; both names in the stored document
    // show that it did.
    editor->ACT_creaExecute();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(LayoutNames(stored(), c.kind), (QStringList{"Default", "Night", "Day"}));
    // Still away: refused, shown, nothing written.
    ASSERT_TRUE(q.exec("ALTER TABLE imposta RENAME TO imposta_away"));
    EXPECT_FALSE(dataB->LoadLayouts(c.kind));
    answer = QStringLiteral("Dusk");
    editor->ACT_creaExecute();
    // This is the first message of the test: the create that could read the layouts again passed
    // without one.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.at(0).startsWith("Gli stili salvati non sono leggibili"))
        << errors.at(0).toStdString();
    ASSERT_TRUE(q.exec("ALTER TABLE imposta_away RENAME TO imposta"));
    EXPECT_EQ(LayoutNames(stored(), c.kind), (QStringList{"Default", "Night", "Day"}));
    // The change against the first copy is the added "Day". "Dusk" has left no trace in the names.
    EXPECT_NE(blob(c.arrayKey), before);
}

// A stored document too large to read may hold good layouts: a create does not replace it.
TEST_P(LayoutEditor, CreateOverADocumentTooLargeToReadReplacesNothing) {
    const EditorCase c = GetParam();
    // The layout's name alone has MaxDocumentBytes characters, so the JSON around it takes the
    // blob over the limit. The text is well formed, and size is the only obstacle.
    QByteArray large = QByteArray("{\"") + c.arrayKey + "\":[{\"" + c.nameKey + "\":\"";
    large += QByteArray(MaxDocumentBytes, 'x') + "\"}]}";
    storeBlob(c.arrayKey, large);
    EXPECT_FALSE(dataB->LoadLayouts(c.kind));
    // Too large counts as a failed read, not as an unreadable document, and that is what keeps the
    // create from replacing it.
    EXPECT_TRUE(dataB->LayoutReadFailed(c.kind));
    answer = QStringLiteral("Night");
    editor->ACT_creaExecute();
    EXPECT_EQ(errors.size(), 1);
    // Compared byte for byte: the refusal must neither shorten nor rewrite the blob.
    EXPECT_EQ(blob(c.arrayKey), large);
}

// Runs each LayoutEditor test once per kind of layout. The field counts 25 and 7 have to match the
// catalogues of the two pages.
INSTANTIATE_TEST_SUITE_P(BothPages, LayoutEditor,
                         ::testing::Values(EditorCase{LayoutKind::Styles, "stili", "stile", 25},
                                           EditorCase{LayoutKind::Pits, "pits", "pit", 7}),
                         [](const auto& info) {
                             // The suffix becomes part of the test name, which may hold only
                             // letters, digits and underscores. It shows which page failed, in
                             // place of an index.
                             return info.param.kind == LayoutKind::Styles ? std::string("Styles")
                                                                          : std::string("Pits");
                         });

} // namespace
