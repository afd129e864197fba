// main() of every test program: a Qt application object, and a fresh KORVALIN_HOME for every test
// so that no test sees another's files or settings.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QtGlobal>

#ifdef KVL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <memory>

namespace {

class FreshHome : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        dir_ = std::make_unique<QTemporaryDir>();
        qputenv("KORVALIN_HOME", dir_->path().toLocal8Bit());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { dir_.reset(); }
    std::unique_ptr<QTemporaryDir> dir_;
};

} // namespace

int main(int argc, char** argv) {
#ifdef KVL_TEST_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Tests never ask the keyring of the person running them.
    qputenv("KORVALIN_NO_KEYRING", "1");
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
    return RUN_ALL_TESTS();
}
