#pragma once

// The decoder status panel of the console window: the selected decoder line with its selector,
// the last transponder, input voltage and temperature, noise and GPS, and the popup menu with the
// decoder's commands. It draws what the console core keeps in its DecoderPanel.

#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace kvltime {

class ConsoleCore;

class PanDecoder : public QFrame {
    Q_OBJECT
public:
    explicit PanDecoder(ConsoleCore& core, QWidget* parent = nullptr);

    // Draws the panel from the core's state.
    void Show();
    // The popup menu at `at` (widget coordinates of LAB_decoder), when the decoder has one.
    void POP_decoderPopup(const QPoint& at);

    QToolButton* SPB_decoderDown = nullptr;
    QToolButton* SPB_decoderUp = nullptr;
    QLabel* LAB_decoder = nullptr;
    QLabel* LAB_transp1 = nullptr;
    QLabel* LAB_input1 = nullptr;
    QLabel* LAB_noise1 = nullptr;
    QLabel* LAB_failures1 = nullptr;
    QLabel* IMG_gps1 = nullptr;
    QMenu* POP_decoder = nullptr;
    QAction* Sen1 = nullptr;
    QAction* ImpostaSquelch1 = nullptr;
    QAction* Impostaorario1 = nullptr;
    QAction* Impostafotocellule1 = nullptr;

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();

    ConsoleCore& core_;
    QLabel* captionTransp_ = nullptr;
    QLabel* captionInput_ = nullptr;
    QLabel* captionNoise_ = nullptr;
};

} // namespace kvltime
