#pragma once

// The devices of the timing console: the decoder lines (their start, with the clock
// synchronisation of family 8 and the start photocell, and the one-shot watchdog after it), the
// decoder status panel and the commands of its popup menu, the output/input board, the display
// radio and its lap information, and the barcode scanner with the team-member badges it reads.
// Owned by the console core, whose message port the decoders hand their records to.
//
// Main thread only.

#include "DecoderPanel.h"
#include "Time/console/devices/ConsoleDevices.h"

#include "Time/engine/RaceState.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace kvl {
class MessagePort;
} // namespace kvl

namespace kvl::decoders {
class TThSeriale;
struct TDatiDecoder;
} // namespace kvl::decoders

namespace kvltime {

class ConsoleCore;
class ScannerPort;
class TDataB;
class TDM_gara;
struct DecoderLine;

class TimingDevices : public QObject {
    Q_OBJECT
public:
    using DecoderFactory = std::function<std::unique_ptr<kvl::decoders::TThSeriale>(
        const DecoderLine&, kvl::MessagePort* owner)>;
    using BoardFactory = std::function<std::unique_ptr<OutputBoard>(const TSetup&)>;
    using RadioFactory = std::function<std::unique_ptr<DisplayRadio>(const TSetup&)>;

    explicit TimingDevices(ConsoleCore& core);
    ~TimingDevices() override;
    TimingDevices(const TimingDevices&) = delete;
    TimingDevices& operator=(const TimingDevices&) = delete;

    // The decoders are made by a TDecoder for each line unless a factory is set.
    void SetDecoderFactory(DecoderFactory f) { decoderFactory_ = std::move(f); }
    // Without a factory there is no board or radio.
    void SetBoardFactory(BoardFactory f) { boardFactory_ = std::move(f); }
    void SetRadioFactory(RadioFactory f) { radioFactory_ = std::move(f); }
    // The PC clock the decoders' start compares with, and its waits (which keep serving the
    // hand-overs); tests make both instant.
    void SetDecoderStartClock(std::function<QDateTime()> now, std::function<void(int ms)> wait);

    // --- decoders ---
    // Creates and starts every configured decoder line; family 8 has its clocks synchronised.
    void StartDecoders();
    // Frees the decoders; each keeps handing over what it read until it ended.
    void StopDecoders();
    kvl::decoders::TThSeriale* decoder(int slot) const;
    // Slot (0-19) of the decoder carrying the Start / Finish loop.
    int startFinishIndex() const { return startFinishIndex_; }
    kvl::decoders::TThSeriale* startFinishDecoder() const { return decoder(startFinishIndex_); }
    bool StartFinishDecoderReady() const;
    // A clock record of a family that answers no time: flags given by the console are timed on
    // it, as its passings are.
    void NoteDecoderClock(const kvl::decoders::TDatiDecoder& record);
    // The decoder's time now: its own answer, or, for a family that keeps its clock to itself
    // (the keyboard, the serial receivers), its last clock record moved on by the PC's clock.
    int64_t DecoderTimeNow(int slot) const;
    // The start/finish decoder's time now; nullopt without a decoder, or while a family that
    // keeps its clock to itself has sent no clock record yet: a flag written then would go in at
    // time 0, hours before the passings that follow.
    std::optional<int64_t> StartFinishTimeNow() const;
    // What the decoder start measured and saw of each line (slot 0-19): how far each decoder's
    // clock was from the PC clock, and whether a clock synchronisation found it too far off.
    int32_t decoderOffsetMs(int slot) const { return decoderOffsetMs_.at(size_t(slot)); }
    bool decoderResync(int slot) const { return decoderResync_.at(size_t(slot)); }
    const QStringList& decoderEvents(int slot) const { return decoderEvents_.at(size_t(slot)); }
    const std::array<int32_t, kDecoderLines>& decoderOffsets() const { return decoderOffsetMs_; }
    const std::array<bool, kDecoderLines>& decoderResyncs() const { return decoderResync_; }
    // One shot after each start of the decoders: names the first that did not come up.
    QTimer TIM_decoder;
    void TIM_decoderTimer();

    // --- the decoder status panel and its popup menu (commands on the selected decoder) ---
    const DecoderPanel& decoderPanel() const { return panel_; }
    // Line 1-20 (a number outside is brought back into it).
    void SelectDecoder(int number);
    // Without a record: the panel again from the stored state. With a status record of any
    // decoder: a disconnection is noted, the selected decoder's values are shown.
    void ShowDecoderStatus(const kvl::decoders::TDatiDecoder* record);
    void ShowLastTransponder(int decoder, int transponder);
    bool POP_decoderPopup() const;
    void Sen1Click();
    void ImpostaSquelch1Click();
    void Impostaorario1Click();
    void Impostafotocellule1Click();

    // --- board, radio and scanner ---
    // Both device threads from the in-memory device settings.
    void CreateBoardAndRadio();
    // The settings form was confirmed: every device again from the settings.
    void RebuildDevices();
    // Stops every device in its order; the wait for the board keeps serving the hand-overs.
    void Close();
    // Frees every device at once, scanner first; what they hand over meanwhile is still served.
    void Release();
    OutputBoard* board() const { return board_.get(); }
    DisplayRadio* radio() const { return radio_.get(); }
    // Lap information (`command` 0) or a flag (`command` > 0) for the display of the entry in
    // `slot`; -1: every display, -2: every display cleared.
    void UpdateDisplay(int slot, int command, int value);
    // Opens the scanner's port when ComScan names one; a port that does not open is logged.
    void OpenScanner();
    ScannerPort* scanner() const { return scanner_.get(); }
    // A line from the scanner.
    void COM_scannerRxFlag(const QString& received);
    // The scanner's line on the main thread: a team member's badge changes the team's driver.
    void WMScannerInput(const QString& text, bool teamCode);
    // One page on the scanner's terminal (kind 1: lines of text; any other: one reversed line).
    void SendScannerText(const QString& text, int kind);
    // Waits keeping the main thread's messages flowing, so that a device thread handing something
    // over meanwhile is served.
    static void ServeFor(int ms);

signals:
    void decoderPanelChanged();
    // "Decoder initialization..." while the decoders start.
    void decoderStartShown(bool shown);

private:
    std::unique_ptr<kvl::decoders::TThSeriale> makeDecoder(const DecoderLine& line);
    bool synchroniseClocks();
    void refreshDecoderPanel();
    void showDecoderResult(int32_t result);

    ConsoleCore& core_;
    RaceRecords& r_;
    TDataB& dataB_;
    TDM_gara& engine_;
    DecoderFactory decoderFactory_;
    BoardFactory boardFactory_;
    RadioFactory radioFactory_;

    std::array<std::unique_ptr<kvl::decoders::TThSeriale>, kDecoderLines> decoders_;
    std::array<QStringList, kDecoderLines> decoderEvents_;
    std::array<int32_t, kDecoderLines> decoderOffsetMs_{};
    std::array<bool, kDecoderLines> decoderResync_{};
    std::array<int64_t, kDecoderLines> clockUs_{};
    std::array<uint32_t, kDecoderLines> clockTick_{};
    std::array<bool, kDecoderLines> slave_{};
    int configuredLines_ = 0;
    int startFinishIndex_ = 0;
    std::function<QDateTime()> pcNow_;
    std::function<void(int)> startWait_;
    DecoderPanel panel_;
    std::unique_ptr<OutputBoard> board_;
    std::unique_ptr<DisplayRadio> radio_;
    std::unique_ptr<ScannerPort> scanner_;
};

} // namespace kvltime
