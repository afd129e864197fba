/*
 * Shows the state of the selected decoder in a narrow frame and passes the operator's choices to
 * the console core's devices. The frame keeps no copy of the readings: Show draws them all again
 * from decoderPanel() whenever the core signals a change. The arrow buttons ask for the
 * neighbouring decoder, and a right click on its number opens a menu of settings, each carried out
 * by the devices object.
 */
#include "PanDecoder.h"

#include "Time/console/ConsoleCore.h"

#include "Common/util/Translation.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace kvltime {

PanDecoder::PanDecoder(ConsoleCore& core, QWidget* parent) : QFrame(parent), core_(core) {
    // The style sheet set in Show finds the frame by this name; with another name the maroon
    // background would not appear.
    setObjectName(QStringLiteral("PAN_decoder"));
    setFrameShape(QFrame::StyledPanel);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAutoFillBackground(true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(4, 0, 4, 0);
    h->setSpacing(4);

    SPB_decoderDown = new QToolButton(this);
    SPB_decoderDown->setObjectName(QStringLiteral("SPB_decoderDown"));
    SPB_decoderDown->setArrowType(Qt::LeftArrow);
    SPB_decoderUp = new QToolButton(this);
    SPB_decoderUp->setObjectName(QStringLiteral("SPB_decoderUp"));
    SPB_decoderUp->setArrowType(Qt::RightArrow);
    LAB_decoder = new QLabel(this);
    LAB_decoder->setObjectName(QStringLiteral("LAB_decoder"));
    LAB_decoder->setAlignment(Qt::AlignCenter);
    LAB_decoder->setMinimumWidth(22);
    // Makes a right click on the number emit customContextMenuRequested, which the menu needs in
    // order to open.
    LAB_decoder->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont bold = LAB_decoder->font();
    bold.setBold(true);
    LAB_decoder->setFont(bold);

    // Wide enough for what they show, so that the status bar does not cut them.
    const auto value = [this](const char* name, const QString& widest) {
        auto* l = new QLabel(QStringLiteral("-"), this);
        l->setObjectName(QString::fromLatin1(name));
        // The width is measured in the label's own font, with 12 pixels to spare. It is a minimum,
        // so shorter readings do not shrink the label and shift its neighbours, while a longer one
        // can still widen it.
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(widest) + 12);
        return l;
    };
    captionTransp_ = new QLabel(this);
    captionInput_ = new QLabel(this);
    captionNoise_ = new QLabel(this);
    LAB_transp1 = value("LAB_transp1", QStringLiteral("99999999"));
    LAB_input1 = value("LAB_input1", QStringLiteral("99.9V / 99\u00b0"));
    LAB_noise1 = value("LAB_noise1", QStringLiteral("999"));
    LAB_noise1->setAlignment(Qt::AlignCenter);
    LAB_noise1->setAutoFillBackground(true);
    IMG_gps1 = new QLabel(QStringLiteral("GPS"), this);
    IMG_gps1->setObjectName(QStringLiteral("IMG_gps1"));
    IMG_gps1->setStyleSheet(QStringLiteral("QLabel { color: #00c000; font-weight: bold; }"));
    // Hidden until Show finds gpsVisible set.
    IMG_gps1->hide();
    LAB_failures1 = new QLabel(this);
    LAB_failures1->setObjectName(QStringLiteral("LAB_failures1"));
    LAB_failures1->setStyleSheet(QStringLiteral("QLabel { color: #ff4040; font-weight: bold; }"));
    LAB_failures1->hide();

    h->addWidget(SPB_decoderDown);
    h->addWidget(LAB_decoder);
    h->addWidget(SPB_decoderUp);
    // Each caption goes directly before its value, so the row reads as pairs between the arrows
    // and the GPS mark.
    for (auto [caption, label] :
         {std::pair{captionTransp_, LAB_transp1}, std::pair{captionInput_, LAB_input1},
          std::pair{captionNoise_, LAB_noise1}}) {
        h->addWidget(caption);
        h->addWidget(label);
    }
    h->addWidget(IMG_gps1);
    h->addWidget(LAB_failures1);

    POP_decoder = new QMenu(this);
    POP_decoder->setObjectName(QStringLiteral("POP_decoder"));
    // The actions are created without text because retranslate gives them their names, at
    // construction and again on each language change.
    Sen1 = POP_decoder->addAction(QString());
    ImpostaSquelch1 = POP_decoder->addAction(QString());
    Impostaorario1 = POP_decoder->addAction(QString());
    Impostafotocellule1 = POP_decoder->addAction(QString());
    connect(Sen1, &QAction::triggered, &core_, [this] { core_.devices().Sen1Click(); });
    connect(ImpostaSquelch1, &QAction::triggered, &core_,
            [this] { core_.devices().ImpostaSquelch1Click(); });
    connect(Impostaorario1, &QAction::triggered, &core_,
            [this] { core_.devices().Impostaorario1Click(); });
    connect(Impostafotocellule1, &QAction::triggered, &core_,
            [this] { core_.devices().Impostafotocellule1Click(); });

    // The number is read at the click, not when connecting: with decoder 3 selected, the left
    // arrow asks for 2 and the right one for 4. The label is not touched here; it changes when
    // Show next runs.
    connect(SPB_decoderDown, &QToolButton::clicked, this,
            [this] { core_.devices().SelectDecoder(core_.devices().decoderPanel().selected - 1); });
    connect(SPB_decoderUp, &QToolButton::clicked, this,
            [this] { core_.devices().SelectDecoder(core_.devices().decoderPanel().selected + 1); });
    connect(LAB_decoder, &QWidget::customContextMenuRequested, this, &PanDecoder::POP_decoderPopup);
    connect(&core_, &ConsoleCore::decoderPanelChanged, this, &PanDecoder::Show);
    // Both calls need all the labels and actions above to exist already. Show is called once by
    // hand because the signal reports only later changes, and the panel would otherwise keep its
    // placeholder dashes.
    retranslate();
    Show();
}

void PanDecoder::retranslate() {
    //% "Last:"
    captionTransp_->setText(qtTrId("timedev.lastTransp"));
    //% "I/T:"
    captionInput_->setText(qtTrId("timedev.inputTemp"));
    //% "Noise:"
    captionNoise_->setText(qtTrId("timedev.noise"));
    //% "Set sensitivity"
    Sen1->setText(qtTrId("timedev.Sen1"));
    //% "Set squelch"
    ImpostaSquelch1->setText(qtTrId("timedev.ImpostaSquelch1"));
    //% "Set time"
    Impostaorario1->setText(qtTrId("timedev.Impostaorario1"));
    //% "Set photocells"
    Impostafotocellule1->setText(qtTrId("timedev.Impostafotocellule1"));
}

// Qt sends LanguageChange when a translator is installed or removed. Other changes, such as font
// or style, go straight to the base class, which gets every event.
void PanDecoder::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(e);
}

// Redraws everything on each call, so the caller need not say what changed. The failure label
// shows the sum of both counters and its tooltip splits them: 2 failed readings and 1 intake
// failure give a total of 3, and the label is hidden at 0. The frame's own style sheet is set on
// each call too, so the maroon goes away once disconnected is false.
void PanDecoder::Show() {
    const DecoderPanel& p = core_.devices().decoderPanel();
    LAB_decoder->setText(QString::number(p.selected));
    LAB_decoder->setToolTip(p.decoderHint);
    SPB_decoderDown->setToolTip(p.eventsHint);
    SPB_decoderUp->setToolTip(p.eventsHint);
    LAB_transp1->setText(p.transp);
    LAB_input1->setText(p.input);
    LAB_noise1->setText(p.noise);
    // An empty colour removes the style sheet, so the background of an earlier reading does not
    // stay behind. With a colour the text is forced to black, whatever the theme's text colour.
    LAB_noise1->setStyleSheet(
        p.noiseColor.isEmpty()
            ? QString()
            : QStringLiteral("QLabel { background: %1; color: #000000; }").arg(p.noiseColor));
    IMG_gps1->setVisible(p.gpsVisible);
    IMG_gps1->setToolTip(p.gpsHint);
    // Failures the message log tells: seen on the panel until the program ends.
    LAB_failures1->setVisible(p.readFailures + p.intakeFailures > 0);
    //% "Errors: %1"
    LAB_failures1->setText(qtTrId("timedev.failures").arg(p.readFailures + p.intakeFailures));
    //% "Failed reading passes of this decoder: %1\nFailures while showing what the decoders sent:
    //%2\nThe message log tells each kind."
    LAB_failures1->setToolTip(
        qtTrId("timedev.failuresHint").arg(p.readFailures).arg(p.intakeFailures));
    // Maroon from the first disconnection until the decoders start again.
    setStyleSheet(p.disconnected ? QStringLiteral("#PAN_decoder { background: #800000; }")
                                 : QString());
}

// The devices object is asked first, and when it returns false no menu opens.
void PanDecoder::POP_decoderPopup(const QPoint& at) {
    if (!core_.devices().POP_decoderPopup())
        return;
    // The point arrives in the coordinates of LAB_decoder, which sent the signal, while popup
    // expects screen coordinates. The call returns at once; the chosen action arrives later
    // through its triggered signal.
    POP_decoder->popup(LAB_decoder->mapToGlobal(at));
}

} // namespace kvltime
