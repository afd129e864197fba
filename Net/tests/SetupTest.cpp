// The board's settings dialog: what a save makes of the rows, what it writes and in what order,
// and the dialog offscreen driven by keys: cancel, save, a settings file that cannot be written,
// the choice rows, the language and the relay LED.

#include "Net/data/SetupValues.h"
#include "Net/data/TDataB.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/TFormMain.h"
#include "Net/ui/TFormSetup.h"

#include "Common/settings/Registry.h"
#include "Common/ui/TValueList.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <ostream>

// The test framework finds PrintTo through the namespace of its argument, so it has to sit where
// QString does, which is Qt's own namespace if Qt was built with one. With it a failed comparison
// prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

using namespace kvlnet;
using kvl::ui::TValueList;

namespace {

// The place of an entry in its list is the value that gets stored: Auto is 2 for msgScorri and
// Grafica righe is 1 for tipoGrafica. Reordering a list here would change the expected numbers.
SetupChoices italianChoices() {
    SetupChoices c;
    c.yesNo = {"no", "SI"};
    c.scrollMessage = {"no", "SI", "Auto"};
    c.pitGrid = {"Disabilitata", "Solo con presenza al box", "Sempre attiva"};
    c.graphicType = {"Grafica grande", "Grafica righe"};
    c.languages = LanguageNames();
    return c;
}

// Looks through the list of writes and not the fields of the save, so the tests see what would
// reach the settings. A name that is not written gives an invalid value, which differs from a
// written 0 or false.
QVariant written(const SetupSave& save, const QString& name) {
    for (const SetupWrite& w : SetupWrites(save))
        if (w.name == name)
            return w.value;
    return {};
}

// The language is left out because it is written last and just when its name is known. Tests that
// expect it append it.
const QStringList WriteOrder = {
    "addrServer",  "addrTime",   "gridGaraRig", "gridGaraCol", "gridGaraTit",   "gridGaraImgSize",
    "tipoGrafica", "scrollTime", "stile",       "stilePit",    "garaPilota1",   "garaPiloti",
    "pistaRT",     "msgScorri",  "msgShow",     "txtWup",      "nomimaiuscoli", "onlynick",
    "pitGridOpt",  "intermedi",  "nomeeteam"};

TEST(SetupValues, RowsToValuesByPosition) {
    // Tells which of the three lists of the dialog a case edits: programma, varie or network.
    enum List { P, V, N };
    struct Case {
        List list;
        int row;
        QString text;
        QString name;
        QVariant expected;
    };
    // Three rules show in the cases. Numbers allow leading blanks but give 0 when other characters
    // are in them. Choice rows give the index of the exact text, or -1 when the list lacks it, as
    // with the English text against this Italian list. Yes/no rows are true for anything but "no".
    const Case cases[] = {
        {P, prGridGaraRig, "ab", "gridGaraRig", 0},
        {P, prGridGaraRig, " 12", "gridGaraRig", 12},
        {P, prGridGaraCol, "4x", "gridGaraCol", 0},
        {P, prGridGaraTit, "SI", "gridGaraTit", true},
        {P, prGridGaraTit, "no", "gridGaraTit", false},
        {P, prGridGaraTit, "No", "gridGaraTit", true}, // only the exact "no" entry is false
        {P, prGridGaraImgSize, "320 240", "gridGaraImgSize", "320 240"},
        {P, prTipoGrafica, "Grafica righe", "tipoGrafica", 1},
        {P, prTipoGrafica, "Grafica grande", "tipoGrafica", 0},
        {P, prTipoGrafica, "Lines graphics", "tipoGrafica", -1},
        {P, prStile, "Night", "stile", "Night"},
        {P, prStilePit, "Box", "stilePit", "Box"},
        {P, prScrollTime, "", "scrollTime", 0},
        {P, prGaraPilota1, "3", "garaPilota1", 3},
        {P, prGaraPiloti, "20", "garaPiloti", 20},
        {P, prPistaRT, "Monza", "pistaRT", "Monza"},
        {P, prMsgScorri, "Auto", "msgScorri", 2},
        {P, prMsgScorri, "sometimes", "msgScorri", -1},
        {P, prMsgShow, "no", "msgShow", false},
        {P, prTxtWup, "Giro lancio:", "txtWup", "Giro lancio:"},
        {V, vrNomiMaiuscoli, "SI", "nomimaiuscoli", true},
        {V, vrOnlyNick, "typed", "onlynick", true},
        {V, vrPitGridOpt, "Sempre attiva", "pitGridOpt", 2},
        {V, vrPitGridOpt, "typed", "pitGridOpt", -1},
        {V, vrNomeETeam, "no", "nomeeteam", false},
        {V, vrLanguage, "Deutsch", "language", 3},
        {N, nrAddrServer, "10.0.0.5", "addrServer", "10.0.0.5"},
        {N, nrAddrTime, "relay:5132", "addrTime", "relay:5132"},
    };
    const SetupChoices c = italianChoices();
    const SetupRows base = SetupRowsOf(NetSettings(), c, 1);
    for (const Case& k : cases) {
        // Each case starts from a new copy, so an edit made by one does not reach the next.
        SetupRows rows = base;
        // Bound by reference on purpose: the edit on the next line must land in rows, which is
        // what gets read back. A copy would leave the defaults there and test nothing.
        QStringList& list = k.list == P ? rows.programma : k.list == V ? rows.varie : rows.network;
        list[k.row] = k.text;
        const SetupSave save = ReadSetupRows(rows, c, NetSettings());
        EXPECT_EQ(written(save, k.name), k.expected)
            << k.name.toStdString() << " from \"" << k.text.toStdString() << "\"";
    }
}

TEST(SetupValues, EveryValueWrittenInOrderAndTheLanguageOnlyWhenNamed) {
    const SetupChoices c = italianChoices();
    NetSettings s;
    // No case above edits a row for intermedi. Its value comes from the settings passed as third
    // argument, and a save has to carry it through instead of resetting it to the default.
    s.intermedi = true;
    SetupSave save = ReadSetupRows(SetupRowsOf(s, c, 2), c, s);
    QStringList names;
    for (const SetupWrite& w : SetupWrites(save))
        names << w.name;
    // Compares the whole sequence, so a missing, doubled or misplaced name fails alike.
    EXPECT_EQ(names, WriteOrder + QStringList{"language"});
    EXPECT_EQ(written(save, "intermedi"), true);
    EXPECT_EQ(written(save, "language"), 2);

    SetupRows rows = SetupRowsOf(s, c, 2);
    rows.varie[vrLanguage] = "Klingon";
    save = ReadSetupRows(rows, c, s);
    // An unknown name leaves the stored language alone: nothing is written and the save holds 0.
    // Writing that 0 would replace a valid choice.
    EXPECT_FALSE(written(save, "language").isValid());
    EXPECT_EQ(save.language, 0);
}

TEST(SetupValues, ValuesToRows) {
    const SetupChoices c = italianChoices();
    NetSettings s;
    s.tipoGrafica = 5; // outside its list: the first entry shows
    // Too low a value is treated like one too high: both show the first entry. Showing them does
    // not fail, though the row no longer tells what was stored.
    s.msgScorri = -1;
    s.pitGridOpt = 1;
    s.gridGaraTit = true;
    s.garaPiloti = 12;
    const SetupRows rows = SetupRowsOf(s, c, 2);
    EXPECT_EQ(rows.programma[prTipoGrafica], "Grafica grande");
    EXPECT_EQ(rows.programma[prMsgScorri], "no");
    EXPECT_EQ(rows.programma[prGridGaraTit], "SI");
    // Not set by this test: msgShow, the warmup text and the two addresses further down are the
    // defaults of NetSettings.
    EXPECT_EQ(rows.programma[prMsgShow], "SI");
    EXPECT_EQ(rows.programma[prGaraPiloti], "12");
    EXPECT_EQ(rows.programma[prTxtWup], "Warmup:");
    // The order of this list is the order of its rows, with the language first, named from the
    // index 2 passed in above.
    EXPECT_EQ(rows.varie, QStringList({"English", "no", "no", "Solo con presenza al box", "SI"}));
    EXPECT_EQ(rows.network, QStringList({"127.0.0.1", "127.0.0.1"}));
}

// The settings file turned into a folder: nothing can be written (a read-only file does not stop
// a test run as root).
void breakSettingsFile() {
    // The file has to go first, because no folder can be made under a name that a file holds.
    // Whether there was a file at all does not matter.
    QFile::remove(kvl::Registry::filePath());
    // A failed assertion leaves just this helper, not the test that called it, but it still marks
    // that test as failed.
    ASSERT_TRUE(QDir().mkpath(kvl::Registry::filePath()));
}

TEST(SetupValues, StoredAndReadBackOrTheFailureSaid) {
    TDataB dataB;
    dataB.LoadSettings();
    const SetupChoices c = italianChoices();
    SetupRows rows = SetupRowsOf(dataB.settings, c, 1);
    rows.programma[prScrollTime] = "12";
    rows.programma[prTipoGrafica] = "Grafica righe";
    rows.varie[vrNomeETeam] = "no";
    QString error;
    ASSERT_TRUE(StoreSetup(dataB, ReadSetupRows(rows, c, dataB.settings), &error));
    EXPECT_EQ(dataB.settings.scrollTime, 12);
    // A second object that has seen nothing but the stored settings, so the values below must have
    // come from the disk and not from memory.
    TDataB fresh;
    fresh.LoadSettings();
    EXPECT_EQ(fresh.settings.scrollTime, 12);
    EXPECT_EQ(fresh.settings.tipoGrafica, 1);
    EXPECT_FALSE(fresh.settings.nomeeteam);
    // This value was not edited and is still written, as the word false and not as 0.
    EXPECT_EQ(kvl::Registry("Net").readString("intermedi"), "false");

    breakSettingsFile();
    rows.programma[prScrollTime] = "30";
    EXPECT_FALSE(StoreSetup(dataB, ReadSetupRows(rows, c, dataB.settings), &error));
    EXPECT_TRUE(error.contains("Cannot write")) << error.toStdString();
    // The store failed, so the 12 from the first save must still be in force. Otherwise the
    // running board and its settings would disagree.
    EXPECT_NE(dataB.settings.scrollTime, 30) << "memory holds what is stored";
}

// The dialog on its own, its message boxes answered by the test.
struct Dialog {
    // Declared before the form, which is built on it, so that the form is destroyed first.
    TDataB dataB;
    std::unique_ptr<TFormSetup> form;
    QStringList asked, warned, errors;
    // The reply to the question whether to discard edits. The default of true lets a cancel go
    // through.
    bool answer = true;
    Dialog() {
        // The language must be set before the form is built, since the choice lists are filled in
        // the language of that moment and do not change later.
        kvl::SetLanguage(1);
        dataB.LoadSettings();
        // The empty first entry is the choice of no track. The names are set before the form is
        // made so that its track row can offer them.
        dataB.TrackNames = {"", "Monza", "Vallelunga"};
        form = std::make_unique<TFormSetup>(dataB);
        // The three hooks are replaced before the form is shown. A real message box would wait for
        // a user and stop the test run.
        form->askConfirm = [this](const QString& t) {
            asked << t;
            return answer;
        };
        form->showWarning = [this](const QString& t) { warned << t; };
        form->showError = [this](const QString& t) { errors << t; };
        form->show();
        // Typed keys go to the widget with the focus, and without an active window there is none.
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Types into a row as the user does: the row made current, the keys, Enter.
    static void type(TValueList* list, int row, const QString& keys) {
        // Each key is sent to whatever has the focus at that moment, because the first one moves
        // the focus from the list to the editor. Enter then goes to the editor as well and commits
        // the text.
        list->SelectRow(row);
        // The first key opens the editor, which takes the focus and the keys after it.
        for (const QChar ch : keys)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter closes the editor by a queued call.
        QCoreApplication::sendPostedEvents();
    }
};

// Used to prove that nothing was written, which holds as long as the test started without a file.
// It is also true for a folder of that name.
bool settingsFileExists() {
    return QFileInfo::exists(kvl::Registry::filePath());
}

TEST(FormSetup, OpensOnGeneralWithTheStoredValues) {
    // Stored before the dialog is made, because its constructor loads the settings.
    kvl::Registry("Net").writeInteger("gridGaraRig", 3);
    kvl::Registry("Net").writeString("pistaRT", "Monza");
    Dialog d;
    EXPECT_EQ(d.form->pages()->currentIndex(), 0);
    EXPECT_EQ(d.form->pages()->tabText(0), "Generale");
    EXPECT_EQ(d.form->pages()->tabText(3), "Configura pit");
    EXPECT_FALSE(d.form->saveAction()->isEnabled());
    EXPECT_EQ(d.form->programma()->Value(prGridGaraRig), "3");
    EXPECT_EQ(d.form->programma()->Value(prPistaRT), "Monza");
    EXPECT_EQ(d.form->programma()->item(prTxtWup, 0)->text(), "Testo per warmup");
    EXPECT_TRUE(d.form->programma()->item(0, 0)->font().bold());
    EXPECT_EQ(d.form->programma()->columnWidth(0), 250);
    EXPECT_EQ(d.form->programma()->PickList(prPistaRT), QStringList({"", "Monza", "Vallelunga"}));
    EXPECT_EQ(d.form->programma()->PickList(prStile), QStringList({"Default"}));
    EXPECT_EQ(d.form->varie()->Value(vrLanguage), "Italiano");
    EXPECT_EQ(d.form->network()->Value(nrAddrTime), "127.0.0.1");

    // Names that came since are offered when the page comes back.
    d.form->styleNames = [] { return QStringList{"Default", "Night"}; };
    // Leaving the page and returning is what asks for the names again. The new function has no
    // effect until then.
    d.form->pages()->setCurrentIndex(1);
    d.form->pages()->setCurrentIndex(0);
    EXPECT_EQ(d.form->programma()->PickList(prStile), QStringList({"Default", "Night"}));
}

TEST(FormSetup, CancelWithoutEditsAsksNothingAndWritesNothing) {
    Dialog d;
    // Checked after the dialog is open, so that merely building and showing it is known to write
    // nothing.
    ASSERT_FALSE(settingsFileExists());
    QTest::keyClick(d.form.get(), Qt::Key_Escape);
    EXPECT_FALSE(d.form->isVisible());
    EXPECT_TRUE(d.asked.isEmpty());
    EXPECT_FALSE(settingsFileExists());
}

TEST(FormSetup, CancelAfterAnEditAsksAndWritesNothing) {
    Dialog d;
    // Three keys are typed and the row keeps two. The edit also enables the save and makes the
    // cancel ask.
    Dialog::type(d.form->programma(), prGridGaraRig, "123");
    EXPECT_EQ(d.form->programma()->Value(prGridGaraRig), "12") << "at most 2 characters";
    EXPECT_TRUE(d.form->saveAction()->isEnabled());
    d.form->exitAction()->trigger();
    EXPECT_EQ(d.asked, QStringList({"Annullare le modifiche?"}));
    EXPECT_FALSE(d.form->isVisible());
    EXPECT_FALSE(settingsFileExists());
    // The form is hidden, not destroyed, so the discarded 12 would otherwise still stand in the
    // row at the next opening.
    EXPECT_EQ(d.form->programma()->Value(prGridGaraRig), "0") << "the lists refilled";
    EXPECT_EQ(d.dataB.settings.gridGaraRig, 0);
}

TEST(FormSetup, SaveWithoutEditsWritesEveryValue) {
    Dialog d;
    // Changed in memory alone, after the settings were loaded. It has to turn up in the file
    // although the user edited nothing.
    d.dataB.settings.intermedi = true;
    // Called directly because the save action is disabled until there is an edit.
    d.form->ACT_saveExecute();
    EXPECT_TRUE(d.errors.isEmpty()) << d.errors.join(' ').toStdString();
    EXPECT_EQ(d.warned, QStringList({"Riavviare l'applicazione per attivare le modifiche!"}));
    EXPECT_FALSE(d.form->isVisible());
    const kvl::Registry net("Net");
    for (const QString& name : WriteOrder + QStringList{"language"})
        EXPECT_TRUE(net.valueExists(name)) << name.toStdString();
    EXPECT_EQ(net.readString("intermedi"), "true");
    EXPECT_EQ(net.readString("tipoGrafica"), "0");
    EXPECT_EQ(net.readString("txtWup"), "Warmup:");
}

TEST(FormSetup, SaveOfEditsReachesTheBoard) {
    Dialog d;
    // One edit in each of two lists, so the save has to gather both. The number arrives as a
    // number and the address as text, in memory as well as in the settings.
    Dialog::type(d.form->programma(), prScrollTime, "5");
    Dialog::type(d.form->network(), nrAddrTime, "10.0.0.7");
    d.form->saveAction()->trigger();
    EXPECT_EQ(d.dataB.settings.scrollTime, 5);
    EXPECT_EQ(d.dataB.settings.addrTime, "10.0.0.7");
    EXPECT_EQ(kvl::Registry("Net").readString("addrTime"), "10.0.0.7");
    EXPECT_FALSE(d.form->saveAction()->isEnabled());
}

TEST(FormSetup, UnwritableSettingsShowTheFailureNotTheRestart) {
    Dialog d;
    // The edit comes before the settings are broken, as the save action needs an edit to be
    // enabled.
    Dialog::type(d.form->programma(), prScrollTime, "5");
    breakSettingsFile();
    d.form->saveAction()->trigger();
    // Must hold before the first error is read, since at(0) on an empty list would abort the run.
    ASSERT_EQ(d.errors.size(), 1);
    EXPECT_TRUE(d.errors.at(0).contains("Cannot write")) << d.errors.at(0).toStdString();
    EXPECT_TRUE(d.warned.isEmpty());
    EXPECT_TRUE(d.form->isVisible()) << "the dialog stays open for another try";
    EXPECT_TRUE(d.form->saveAction()->isEnabled());
    EXPECT_EQ(d.form->programma()->Value(prScrollTime), "5");
}

TEST(FormSetup, ChoiceRowsOfTheDisplayListTakeOnlyPicks) {
    Dialog d;
    TValueList* programma = d.form->programma();
    programma->SelectRow(prTipoGrafica);
    // The keys go to the list itself. In a typed row the first one would open an editor, but here
    // none may open and the value must stay.
    QTest::keyClicks(programma, "Grafica righe");
    EXPECT_EQ(programma->Value(prTipoGrafica), "Grafica grande");
    EXPECT_FALSE(d.form->saveAction()->isEnabled());
    EXPECT_EQ(programma->indexWidget(programma->currentIndex()), nullptr) << "no editor opened";

    // A pick from the list is taken.
    programma->SelectRow(prTipoGrafica);
    // F2 opens the editor of a choice row, a combo box that takes the focus and is found through
    // it.
    QTest::keyClick(programma, Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    QTest::keyClicks(combo, "G"); // no typed search inside the list either
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    // Setting the index from code does not raise activated, which a user's pick does, so the
    // signal is sent by hand to have the pick committed.
    emit combo->activated(1);
    EXPECT_EQ(programma->Value(prTipoGrafica), "Grafica righe");
    EXPECT_TRUE(d.form->saveAction()->isEnabled());

    // The general list takes typed text.
    Dialog::type(d.form->varie(), vrPitGridOpt, "x");
    EXPECT_EQ(d.form->varie()->Value(vrPitGridOpt), "x");
}

TEST(FormSetup, LayoutPagesAndTheirStoredValues) {
    Dialog d;
    // Created without a parent. SetLayoutPages puts the labels under the form's pages, which then
    // own and delete them.
    auto* styles = new QLabel("styles");
    auto* pits = new QLabel("pits");
    d.form->SetLayoutPages(styles, pits);
    EXPECT_EQ(styles->parentWidget(), d.form->stylePage());
    EXPECT_EQ(pits->parentWidget(), d.form->pitPage());
    // Tells the form that a layout page has stored something, which counts as an edit like one
    // made in the lists.
    d.form->LayoutValueStored();
    EXPECT_TRUE(d.form->saveAction()->isEnabled());
    // The form is already visible when the counter is set, so the first opening is not counted and
    // the hide and show below make it exactly 1.
    int filled = 0;
    d.form->fillLayoutPages = [&] { ++filled; };
    d.form->hide();
    d.form->show();
    EXPECT_EQ(filled, 1) << "the layouts are refilled at each opening";
    EXPECT_FALSE(d.form->saveAction()->isEnabled());
}

// The main window with its data and link objects, without starting a relay connection. The window
// is declared last so that it goes before the two objects it was given.
struct Board {
    TDataB dataB;
    TDataNet net{1};
    std::unique_ptr<TFormMain> form;
    Board() {
        kvl::SetLanguage(1);
        dataB.LoadSettings();
        form = std::make_unique<TFormMain>(dataB, net);
    }
};

// Relies on the exit entry being the last of the menu. The ampersand in the result marks the
// shortcut letter.
QString exitText(TFormMain& main) {
    return main.popupMenu()->actions().last()->text();
}

TEST(FormSetup, LanguageSwitchesEveryOpenWindow) {
    Board b;
    TFormSetup* setup = b.form->formSetup();
    QStringList warned;
    setup->showWarning = [&](const QString& t) { warned << t; };
    setup->show();
    ASSERT_EQ(exitText(*b.form), "&Esci");
    // Enters the value without keys or an editor, since this test is about the language and not
    // about typing.
    setup->varie()->EnterValue(vrLanguage, "English");
    setup->ACT_saveExecute();
    // Windows are told of a new language by posted events. Delivering them here lets the texts be
    // checked at once, without running the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(exitText(*b.form), "&Exit");
    EXPECT_EQ(setup->pages()->tabText(0), "General");
    EXPECT_EQ(setup->programma()->item(prTxtWup, 0)->text(), "Text for warmup");
    // The notice is already in English, so the language is switched before it is shown.
    EXPECT_EQ(warned, QStringList({"Restart the application to activate the changes!"}));
    EXPECT_EQ(kvl::Registry("Net").readInteger("language"), 2);
    // The choice lists keep the language they were built in.
    EXPECT_EQ(setup->varie()->PickList(vrNomiMaiuscoli), QStringList({"no", "SI"}));
    // The language holds for the whole process. After the switch there are no checks that leave
    // the test early, so this line is reached even when one fails.
    kvl::SetLanguage(1);
}

TEST(FormSetup, LedFollowsTheLink) {
    Board b;
    LedIndicator* led = b.form->formSetup()->connectionLed();
    struct Step {
        LinkState state;
        bool on;
        qint64 color;
    };
    // The order runs from the login through acceptance and refusal to a lost link. The LED stays
    // lit for a refusal and goes dark just for the lost link.
    for (const Step& s : {Step{LinkLoginSent, true, 65535}, Step{LinkAccepted, true, 65280},
                          Step{LinkRefused, true, 255}, Step{LinkDown, false, 0}}) {
        b.form->WMNetLink(1, s.state);
        EXPECT_EQ(led->on(), s.on) << int(s.state);
        // An LED that is off may keep its last colour, so the colour counts while it is lit.
        if (s.on) {
            EXPECT_EQ(led->color(), s.color) << int(s.state);
        }
    }
    EXPECT_TRUE(led->toolTip().isEmpty());
}

TEST(FormSetup, MenuOpensItModallyThenReapplies) {
    Board b;
    QStringList seen;
    b.form->afterSetup = [&] {
        seen << QStringLiteral("apply %1").arg(b.form->formSetup()->isVisible());
    };
    // The dialog below runs its own event loop and returns when it closes, so what happens inside
    // must be queued beforehand. Without this timer the call would wait forever.
    QTimer::singleShot(0, b.form.get(), [&] {
        seen << QStringLiteral("modal %1").arg(b.form->formSetup()->isModal());
        b.form->formSetup()->exitAction()->trigger();
    });
    b.form->ACT_setupExecute();
    // Shows the order as well: the board reapplies its settings after the dialog has gone, as the
    // 0 for its visibility tells.
    EXPECT_EQ(seen, QStringList({"modal 1", "apply 0"}));
}

TEST(FormSetup, NoRelayAddressAtStartOpensItAndTheBoardEnds) {
    // Written as an empty value before the board loads its settings. An absent key would bring the
    // default address and the dialog would not open.
    kvl::Registry("Net").writeString("addrTime", "");
    Board b;
    TFormSetup* setup = b.form->formSetup();
    QStringList seen;
    b.form->showError = [&](const QString& t) { seen << t; };
    setup->showWarning = [&](const QString& t) { seen << t; };
    // FormShow opens the dialog and waits in it, so the new address and the save are queued ahead.
    // The save closes the dialog and lets FormShow return.
    QTimer::singleShot(0, setup, [&] {
        seen << QStringLiteral("dialog %1").arg(setup->isVisible());
        setup->network()->EnterValue(nrAddrTime, "10.0.0.9");
        setup->saveAction()->trigger();
    });
    // False tells the caller not to go on: the new address is stored but takes effect at the next
    // start.
    EXPECT_FALSE(b.form->FormShow());
    // The three entries are the error, the open dialog and the restart notice, in that order. The
    // count is asserted before they are read by index.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen.at(1), "dialog 1");
    EXPECT_EQ(seen.at(2), "Riavviare l'applicazione per attivare le modifiche!");
    EXPECT_EQ(kvl::Registry("Net").readString("addrTime"), "10.0.0.9");
}

} // namespace
