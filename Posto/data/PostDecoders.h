#pragma once

// The post's decoders: decoder 1 (it times) and decoder 2 (shown and logged only), made from the
// settings of group `Posto` through the post's library; the hand-over of their records
// (WM_DECODER_DATA), the panel's texts and colours for the selected decoder, the 10 s start-up
// watchdog and the MyWER menu (sensitivity, decoder clock).

#include "PostPrompts.h"

#include "Decoders/TDatiDecoder.h"
#include "Decoders/TDecoder.h"

#include "Common/util/WindowMessage.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace kvlposto {

class TDataB;
class TDM_gara;
class TDataNet;

class PostDecoders : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<kvl::decoders::TThSeriale>(
        const kvl::decoders::DecoderArgs&, kvl::MessagePort* owner)>;

    static constexpr int kWatchdogMs = 10000;

    enum class NoiseColour { None, Orange, Red };
    struct Panel {
        QString noise = QStringLiteral("-");
        NoiseColour noiseColour = NoiseColour::None;
        QString input = QStringLiteral("-");
        QString transp = QStringLiteral("-");
        QString decoder = QStringLiteral("1");
        QString decoderHint; // the decoder's description
        QString spinHint;    // the label of its port field in the settings dialog
        bool gps = false;
        QString gpsHint;
    };

    PostDecoders(TDataB& dataB, TDM_gara& gara, TDataNet* net, kvl::MessagePort* owner,
                 PostPrompts& prompts, QObject* parent = nullptr);
    ~PostDecoders() override;

    // Tests make the decoders; empty: the post's library.
    void SetFactory(Factory factory) { factory_ = std::move(factory); }
    void SetWatchdogInterval(int ms) { TIM_decoder.setInterval(ms); }

    void StartDecoders();
    void StopDecoders();
    kvl::decoders::TThSeriale* decoder(int n) const;

    // WM_DECODER_DATA.
    qintptr WMDecoderData(const kvl::WindowMessage& m);

    int selected() const { return selected_; }
    const Panel& panel() const { return panel_; }
    void ShowDecoderStatus(const kvl::decoders::TDatiDecoder* status);
    void ShowLastTransponder(int decoder, int transp);
    void SPB_decoderUpClick();
    void SPB_decoderDownClick();

    // The pop-up menu opens only over a MyWER decoder.
    bool POP_decoderPopup() const;
    void Sen1Click();
    void ImpostaOrario1Click();

    // The args StartDecoders gives decoder `n` (1 or 2) from the settings; nullopt when its port
    // is not set.
    static std::optional<kvl::decoders::DecoderArgs> DecoderArgsFor(int n);
    // "Traguardo" or "Secondo": the label of a decoder's port field.
    static QString PortLabel(int n);
    static NoiseColour NoiseColourOf(int noise);

signals:
    void panelChanged();

private:
    void TIM_decoderTimer();

    TDataB& dataB_;
    TDM_gara& gara_;
    TDataNet* net_;
    kvl::MessagePort* owner_;
    PostPrompts& prompts_;
    Factory factory_;
    std::array<std::unique_ptr<kvl::decoders::TThSeriale>, 2> slots_;
    int selected_ = 1;
    Panel panel_;
    QTimer TIM_decoder;
};

} // namespace kvlposto
