// The competitors page's team prints through the prints' own code: the bar codes of a team and
// its wristbands, from the Team tab's actions to the printers they are configured for.

#include "Manager/data/NomiRegister.h"
#include "Manager/data/TDataB.h"
#include "Manager/data/tests/ManagerTestKit.h"
#include "Manager/stampe/KeptOutput.h"
#include "Manager/stampe/StampeCore.h"
#include "Manager/stampe/TDMstampa.h"
#include "Manager/ui/TFormMain.h"
#include "Manager/ui/TFormNomi.h"
#include "Manager/ui/TFormStampe.h"
#include "Manager/ui/tests/DialogRecorder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

using namespace kvlmanager;

namespace {

// An output that records where each document went.
class RoutedOutput : public KeptOutput {
public:
    // The base version keeps the document for the page count at the end of the test; the added
    // word marks the route it took.
    void preview(const kvl::report::PreparedReport& doc) override {
        KeptOutput::preview(doc);
        sent << QStringLiteral("preview");
    }
    // Notes the printer's name, with a suffix if a dialog was asked for, so an unwanted dialog
    // would show up in the comparison. The base version's result is dropped and true returned, so
    // the caller sees each print as done.
    bool print(const kvl::report::PreparedReport& doc, const QString& printer,
               bool dialog) override {
        KeptOutput::print(doc, printer, dialog);
        sent << printer + (dialog ? QStringLiteral(" with dialog") : QString());
        return true;
    }
    QStringList sent;
};

} // namespace

// The two pages meet only through SetTeamPrints: the competitors page starts the print and the
// prints page carries it out. The locals are declared so that the window goes before the core, the
// output and the report data it refers to.
TEST(TeamPrints, TheTeamTabPrintsCodesAndWristbandsOnTheirPrinters) {
    QStringList shown;
    std::unique_ptr<TDataB> dataB = test::StartDataB(&shown);
    dataB->tempFolder = qEnvironmentVariable("KORVALIN_HOME") + QStringLiteral("/temp/");
    QDir().mkpath(dataB->tempFolder);
    StampeCore::InstallTemplates(dataB->dataFolder);
    TDMstampa dm(*dataB);
    RoutedOutput output;
    StampeCore core(*dataB, dm, output);
    auto main = std::make_unique<TFormMain>(*dataB);
    auto* prints = new TFormStampe(*dataB, *main, core, dm);
    main->SetPage(TFormMain::pgStampe, prints);
    test::DialogRecorder ui;

    const QSqlDatabase db = dataB->database();
    // Id 0 asks for a new row, so the three calls make a team and two members. The members belong
    // to it because their `team` equals its name.
    SaveNome(db, 0, {{"cognome", "Tigers"}, {"flTeam", 1}, {"team", "Tigers"}}, {});
    for (const char* name : {"Uno", "Due"})
        SaveNome(db, 0, {{"cognome", name}, {"nome", "X"}, {"team", "Tigers"}}, {});
    // Two different names, so the recorded route shows which setting a print used.
    dataB->settings().reportPrinter = QStringLiteral("Ufficio");
    dataB->settings().bracciPrinter = QStringLiteral("Braccialetti");

    auto* page = new TFormNomi(*dataB, *main, nullptr);
    main->SetPage(TFormMain::pgNomi, page);
    page->SetDialogs(ui.dialogs());
    EXPECT_FALSE(page->ACT_stampaTeam->isEnabled()); // nothing installed yet
    page->SetTeamPrints(prints);
    EXPECT_TRUE(page->ACT_stampaTeam->isEnabled());
    EXPECT_TRUE(page->ACT_stampaTeamA4->isEnabled());
    main->show();
    main->ShowPage(TFormMain::pgNomi);
    page->PGC_nomi->setCurrentIndex(TFormNomi::tabTeam);
    // The members aren't listed here, only the row saved with flTeam.
    ASSERT_EQ(page->TRV_team->topLevelItemCount(), 1);
    page->TRV_team->setCurrentItem(page->TRV_team->topLevelItem(0));

    // Four triggers, four routes: the A4 codes go to the preview, then with the box clear to
    // Ufficio; the team's wristbands and those of one member go to Braccialetti.
    page->CHB_anteprima->setChecked(true);
    page->ACT_stampaTeamA4->trigger();
    page->CHB_anteprima->setChecked(false);
    page->ACT_stampaTeamA4->trigger();
    page->ACT_stampaTeam->trigger();
    // The next line takes the item at index 1, so at least two are needed.
    ASSERT_GE(page->TRV_membri->topLevelItemCount(), 2);
    page->TRV_membri->setCurrentItem(page->TRV_membri->topLevelItem(1));
    page->ACT_stampaPilota->trigger();
    EXPECT_EQ(output.sent, (QStringList{"preview", "Ufficio", "Braccialetti", "Braccialetti"}));
    ASSERT_TRUE(output.kept);
    // `kept` holds the last document sent, which is the print for the selected member.
    EXPECT_EQ(output.kept->pageCount(), 1); // one member's wristband
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}
