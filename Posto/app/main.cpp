// KVLPosto: the timing post of the rental edition. This frame starts the post (splash, database,
// decoders, replication, timing link) and shows its header labels, the decoder panel and the
// status bar; the post's own windows build on MainLogic.

#include "Posto/data/MainLogic.h"

#include "Common/ui/ProgramStart.h"
#include "Common/ui/TfStartApp.h"
#include "Common/util/SingleInstance.h"
#include "Common/util/TickCount.h"
#include "Common/util/Translation.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

namespace kvlposto {

namespace {

constexpr quint32 kSplashMinimumMs = 3000;

// Errors never stop the post: its link and its decoders keep serving while a box is open.
class BoxPrompts : public PostPrompts {
public:
    void error(const QString& text) override {
        kvl::ui::ShowErrorAside(TDataB::ApplicationTitle(), text);
    }
    void warning(const QString& text) override { error(text); }
    void information(const QString& text) override {
        auto* box = new QMessageBox(QMessageBox::Information, TDataB::ApplicationTitle(), text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    }
    bool confirm(const QString& text) override {
        return QMessageBox::warning(nullptr, TDataB::ApplicationTitle(), text,
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes;
    }
    std::optional<QString> ask(const QString& title, const QString& prompt,
                               const QString& text) override {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(nullptr, title, prompt, QLineEdit::Normal, text, &ok);
        return ok ? std::optional<QString>(answer) : std::nullopt;
    }
    void busy(bool on) override {
        if (on && !busy_)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!on && busy_)
            QApplication::restoreOverrideCursor();
        busy_ = on;
    }

private:
    bool busy_ = false;
};

class Frame : public QMainWindow {
public:
    explicit Frame(MainLogic& logic) : logic_(logic) {
        //% "KVL Time detection station"
        setWindowTitle(qtTrId("posto.caption"));
        setMinimumSize(900, 600);
        auto* central = new QWidget(this);
        auto* form = new QFormLayout(central);
        //% "Event"
        form->addRow(qtTrId("posto.lblEvent"), LAB_evento = new QLabel(central));
        //% "Station"
        form->addRow(qtTrId("posto.lblStation"), LAB_postazione = new QLabel(central));
        //% "Sector"
        form->addRow(qtTrId("posto.lblSector"), LAB_settore = new QLabel(central));
        form->addRow(QStringLiteral("Noise:"), LAB_noise1 = new QLabel(central));
        form->addRow(QStringLiteral("I/T:"), LAB_input1 = new QLabel(central));
        form->addRow(QStringLiteral("Last:"), LAB_transp1 = new QLabel(central));
        setCentralWidget(central);
        const int widths[5] = {80, 100, 150, 50, 50};
        for (int i = 0; i < 5; ++i) {
            panels_[i] = new QLabel(this);
            panels_[i]->setMinimumWidth(widths[i]);
            statusBar()->addWidget(panels_[i], i == 2 ? 1 : 0);
        }
        QObject::connect(&logic_, &MainLogic::statusChanged, this, [this] { refresh(); });
        QObject::connect(&logic_, &MainLogic::labelsChanged, this, [this] { refresh(); });
        QObject::connect(&logic_.decoders(), &PostDecoders::panelChanged, this,
                         [this] { refresh(); });
    }

    void showEvent(QShowEvent* e) override {
        QMainWindow::showEvent(e);
        if (shown_)
            return;
        shown_ = true;
        logic_.FormShow();
        refresh();
    }

    void closeEvent(QCloseEvent* e) override {
        logic_.FormClose();
        e->accept();
    }

private:
    void refresh() {
        LAB_evento->setText(logic_.LAB_evento);
        LAB_postazione->setText(logic_.LAB_postazione);
        LAB_settore->setText(logic_.LAB_settore);
        const PostDecoders::Panel& p = logic_.decoders().panel();
        LAB_noise1->setText(p.noise);
        LAB_noise1->setStyleSheet(p.noiseColour == PostDecoders::NoiseColour::Red
                                      ? QStringLiteral("background: #FF0000")
                                  : p.noiseColour == PostDecoders::NoiseColour::Orange
                                      ? QStringLiteral("background: #FF8040")
                                      : QString());
        LAB_input1->setText(p.input);
        LAB_transp1->setText(p.transp);
        for (int i = 2; i <= 3; ++i)
            panels_[i]->setText(logic_.statusPanel(i));
    }

    MainLogic& logic_;
    bool shown_ = false;
    QLabel *LAB_evento, *LAB_postazione, *LAB_settore, *LAB_noise1, *LAB_input1, *LAB_transp1;
    QLabel* panels_[5];
};

int Run(int& argc, char** argv) {
    QApplication app(argc, argv);
    const QString name = QStringLiteral("KVLPosto");
    kvl::ui::StartWindowedProgram(app, name);
    app.setApplicationDisplayName(TDataB::ApplicationTitle());

    QCommandLineParser cli;
    cli.addHelpOption();
    cli.addOptions({
        {QStringLiteral("link-port"), QStringLiteral("Timing-link port (default 5133)."),
         QStringLiteral("port")},
        {QStringLiteral("station-port"),
         QStringLiteral("The station's data-link port (default 2212)."), QStringLiteral("port")},
        {QStringLiteral("copy-period"),
         QStringLiteral("Milliseconds between two uploads of passings (default 30000)."),
         QStringLiteral("ms")},
    });
    cli.process(app);
    MainLogic::Options options;
    if (!kvl::ui::ReadPortOption(cli, QStringLiteral("link-port"), 0, name, options.linkPort) ||
        !kvl::ui::ReadPortOption(cli, QStringLiteral("station-port"), 1, name,
                                 options.copy.stationPort))
        return 2;
    if (cli.isSet(QStringLiteral("copy-period")))
        options.copy.periodMs = cli.value(QStringLiteral("copy-period")).toUInt();

    kvl::SingleInstance instance(name);
    if (!kvl::ui::AcquireOnlyCopy(instance, TDataB::ApplicationTitle(), true))
        return kvl::kExitNotStarted;

    const quint32 started = kvl::TickCount();
    auto* splash = new kvl::ui::TfStartApp(TDataB::ApplicationTitle());
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->repaint();
    app.processEvents();

    BoxPrompts prompts;
    // The passing notices of the database's creation stay a few seconds on their own.
    auto notice = [](const QString& text) {
        auto* box = new QMessageBox(QMessageBox::Information, TDataB::ApplicationTitle(), text);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setStandardButtons(QMessageBox::NoButton);
        box->show();
        QTimer::singleShot(3000, box, &QWidget::close);
    };
    TDataB dataB(TDataB::Ui{[&prompts](const QString& t) { prompts.error(t); }, notice});
    dataB.DataBCreate();
    MainLogic logic(dataB, prompts, options);
    Frame frame(logic);

    while (kvl::TickDiff(kvl::TickCount(), started) < kSplashMinimumMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    splash->close();
    frame.show();
    const int rc = app.exec();
    logic.FormClose();
    return rc;
}

} // namespace

} // namespace kvlposto

int main(int argc, char** argv) {
    return kvlposto::Run(argc, argv);
}
