// KVL2nd as a program: its start-up by role (its own registry group, a local database only, no
// engine server, the main station's address), its window (caption, waiting message, no warm-up
// panel, nothing started without a copy, its layouts under its own group) and its settings form's
// "Time address".

#include "Time/console/tests/ConsoleFixture.h"
#include "Time/console/ui/RaceSplitter.h"
#include "Time/console/ui/TFormMain.h"
#include "Time/console/ui/TFormSetup.h"
#include "Time/console/ui/TimeProgram.h"

#include "Time/console/SecondLoopConsole.h"
#include "Time/link/Loop2Client.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Session.h"
#include "Common/settings/Registry.h"
#include "Common/util/Paths.h"
#include "Common/util/Translation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>

using namespace kvltime;

namespace {

// Each test first writes its settings to the registry, then builds a TimeProgram from Options(),
// since the start-up takes them from there. The program is a local of the test body, so it is gone
// before TearDown and before the members its callbacks use.
class SecondLoopProgram : public ::testing::Test {
protected:
    void SetUp() override {
        kvl::SetLanguage(kvl::LangEnglish);
        // A folder of its own lets the start succeed: without this value the group falls back on
        // the default folder, and the program refuses to start, as
        // TheMainStationsDatabaseFolderIsRefused shows.
        loop2.writeString(QStringLiteral("dbconfig"),
                          QDir(kvl::Paths::dataDir()).filePath(QStringLiteral("loop2")));
    }
    // The program key is static and outlives the program, which leaves it at "Loop2"; it is put
    // back so that later tests in the same process find "Time".
    void TearDown() override { TDataB::SetProgramKey(QStringLiteral("Time")); }
    TimeProgram::Options Options() {
        TimeProgram::Options o;
        o.role = ConsoleRole::Loop2;
        // Port 0 does not by itself switch the engine server off: the data module's own test
        // passes 0 and gets a listening one. The null engineServer() checked below therefore says
        // something about the role.
        o.database.engineServerPort = 0;
        o.startUi.warn = [this](const QString& t) { shown << t; };
        o.startUi.error = [this](const QString& t) { shown << t; };
        return o;
    }
    kvl::Registry loop2{QStringLiteral("Loop2")};
    // Warnings and errors share one list in the order they were raised, which the refused start
    // relies on.
    QStringList shown;
};

TEST_F(SecondLoopProgram, StartsOnItsOwnGroupWithoutServingItsDatabase) {
    // The blanks around the address are deliberate: setup.addrTime is expected without them.
    loop2.writeString(QStringLiteral("addrTime"), QStringLiteral(" 192.0.2.7 "));
    // Together with abDBServer, a dbServer in the group "Time" sends the main program to a remote
    // database; here the session must stay local although both are set.
    loop2.writeString(QStringLiteral("dbServer"), QStringLiteral("10.9.9.9"));
    kvl::Registry().writeBool(QStringLiteral("abDBServer"), true);
    TimeProgram p(Options());
    ASSERT_TRUE(p.started()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(TDataB::ProgramKey(), QStringLiteral("Loop2"));
    EXPECT_EQ(TDataB::ApplicationTitle(), QStringLiteral("Korvalin Loop2"));
    EXPECT_EQ(p.dataB->engineServer(), nullptr) << "never serves 12010";
    EXPECT_FALSE(p.dataB->session()->isRemote()) << "dbServer is not read";
    EXPECT_EQ(p.records->setup.addrTime, QStringLiteral("192.0.2.7"));
    EXPECT_FALSE(p.dataB->noLogL2);
    EXPECT_EQ(p.form->windowTitle(), QStringLiteral("KVL Loop 2"));
}

TEST_F(SecondLoopProgram, WaitsForTheMainStationAndStartsNothingWithoutAnAddress) {
    // No addrTime is written before this start, so the link has no address to connect to.
    TimeProgram p(Options());
    ASSERT_TRUE(p.started());
    p.form->show();
    QApplication::processEvents();
    auto* banner = p.form->findChild<QLabel*>(QStringLiteral("AMB_messaggi"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), QStringLiteral("Waiting KVLTime link..."));
    // A widget in a hidden window is never visible, so this check has meaning only because the
    // form was shown above.
    EXPECT_FALSE(p.form->PAN_wup->isVisible());
    EXPECT_FALSE(p.loop2Link->isActive()) << "an empty addrTime starts no link";
    EXPECT_FALSE(p.core->devicesStarted);
    EXPECT_EQ(p.core->devices().decoder(0), nullptr);
    EXPECT_FALSE(p.core->TIM_gara.isActive());
    EXPECT_FALSE(p.dataNet->serverActive()) << "no link server on the second loop";
    p.form->hide();
}

TEST_F(SecondLoopProgram, KeepsItsWindowLayoutsUnderItsOwnGroup) {
    TimeProgram p(Options());
    ASSERT_TRUE(p.started());
    test::FakePrompts prompts; // the exit confirmed
    // The close event below asks for confirmation; the fake prompts answer it, so no box waits for
    // a click.
    p.core->SetPrompts(&prompts);
    p.form->show();
    QApplication::processEvents();
    // The handler is called directly because no real drag takes place.
    p.form->SPL_garaLayout->SPL_garaMoved(); // the operator moved the splitter
    QCloseEvent close;
    // sendEvent returns only after the event has been handled, so the registry can be read
    // straight afterwards.
    QApplication::sendEvent(p.form.get(), &close); // the grids' states are kept at the close
    const kvl::Registry own(QStringLiteral("Loop2\\FormMain"));
    for (const char* value : {"SPL_gara_a", "SPL_gara_p", "DBG_giri"})
        EXPECT_TRUE(own.valueExists(QString::fromLatin1(value))) << value;
    EXPECT_TRUE(loop2.valueExists(QStringLiteral("stg_col")));
    // The same value names are looked up under the main station's group, to catch a layout written
    // to the wrong place.
    const kvl::Registry mainStation(QStringLiteral("Time\\FormMain"));
    for (const char* value : {"SPL_gara_a", "SPL_gara_p", "DBG_giri"})
        EXPECT_FALSE(mainStation.valueExists(QString::fromLatin1(value))) << value;
    EXPECT_FALSE(kvl::Registry(QStringLiteral("Time")).valueExists(QStringLiteral("stg_col")));
}

TEST_F(SecondLoopProgram, TheMainStationsDatabaseFolderIsRefused) {
    // This undoes what SetUp wrote.
    loop2.deleteValue(QStringLiteral("dbconfig")); // both groups on the default folder
    TimeProgram p(Options());
    EXPECT_FALSE(p.started());
    // Asserted rather than expected, because the two lines after it index the list and must not
    // run on a shorter one.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QLatin1String("dbconfig of group Loop2")));
    EXPECT_EQ(shown[1], QStringLiteral("Application will close, please Restart"));
}

TEST_F(SecondLoopProgram, SettingsFieldIsTheTimeAddress) {
    loop2.writeString(QStringLiteral("addrTime"), QStringLiteral("10.1.1.1"));
    kvl::Registry().writeBool(QStringLiteral("abDBServer"), false);
    TimeProgram p(Options());
    ASSERT_TRUE(p.started());
    TFormSetup& form = *p.form->setupForm();
    form.dialogs.warning = [](const QString&) {};
    const std::pair<int, const char*> labels[] = {{kvl::LangItalian, "Indirizzo Time"},
                                                  {kvl::LangEnglish, "Time address"},
                                                  {kvl::LangGerman, "Adresszeit"}};
    for (const auto& [language, text] : labels) {
        // The form already exists when the language changes, so its label has to follow; pending
        // events are processed before the text is read.
        kvl::SetLanguage(language);
        QApplication::processEvents();
        EXPECT_EQ(form.LAB_addrServer->text(), QString::fromUtf8(text));
    }
    kvl::SetLanguage(kvl::LangEnglish);
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.EDI_addrServer->text(), QStringLiteral("10.1.1.1"));
    EXPECT_TRUE(form.EDI_addrServer->isEnabled()) << "whatever abDBServer holds";
    EXPECT_EQ(form.EDI_addrServer->maxLength(), 40);
    form.EDI_addrServer->setText(QStringLiteral("timing-pc"));
    // Confirming must update both the stored value and the setup records in memory, so both are
    // compared with the new text.
    form.BBT_okClick();
    EXPECT_EQ(loop2.readString(QStringLiteral("addrTime")), QStringLiteral("timing-pc"));
    EXPECT_EQ(p.records->setup.addrTime, QStringLiteral("timing-pc"));
    EXPECT_FALSE(loop2.valueExists(QStringLiteral("dbServer"))) << "dbServer never written";
}

} // namespace
