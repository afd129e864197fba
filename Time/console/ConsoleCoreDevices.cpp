// The console's output/input board, display radio and barcode scanner: made from the device
// settings, made again when the settings form is confirmed, the lap information and commands for
// the on-board displays, and the team-member badges the scanner reads.

#include "ConsoleCore.h"

#include "DeviceThreads.h"
#include "ScannerPort.h"

#include "Time/engine/TDM_gara.h"
#include "Time/engine/TDataB.h"
#include "Time/link/TDataNet.h"

#include "Common/db/Script.h"
#include "Common/util/Error.h"
#include "Common/util/TimeConv.h"
#include "Common/util/Translation.h"
#include "Decoders/TThSeriale.h"

#include <QSqlQuery>

namespace kvltime {

namespace {

// Makes the board, the radio and the scanner port from the device settings and moves data through
// them: badges in, pages and lap data out. RebuildDevices releases decoders, board and radio,
// makes the latter two again and leaves the decoders to StartDecoders; the scanner has its own
// OpenScanner. A scanned line leaves COM_scannerRxFlag as WM_SCANNER_INPUT, and WMScannerInput
// then looks up the badge, has the driver changed and answers through SendScannerText.
// UpdateDisplay is independent of this and queues flags or lap data on the radio.
constexpr int kDecoderFreedPauseMs = 10;
// Both values are negative, so neither can be taken for an entry slot. The radio is given
// kAllDisplays as an address, while kClearDisplays has a meaning only inside UpdateDisplay.
constexpr int kAllDisplays = -1;
constexpr int kClearDisplays = -2;

} // namespace

// Each assignment makes the new device before it destroys the old one. RebuildDevices therefore
// resets both first, or old and new would exist together on the same port.
void ConsoleCore::CreateBoardAndRadio() {
    const TSetup& s = r_.setup;
    board_ = boardFactory_ ? boardFactory_(s) : MakeBoard(s, dataB_, net_);
    radio_ = radioFactory_ ? radioFactory_(s) : MakeRadio(s);
}

void ConsoleCore::RebuildDevices() {
    BusyCursor busy(prompts_);
    panel_.disconnected = false;
    ShowDecoderStatus(nullptr);
    dataB_.LoadSettings();
    try {
        for (auto& d : decoders_) {
            if (!d)
                continue;
            d.reset();
            // Serves what the released decoder had still posted while its slot is already empty,
            // before the next one is released.
            ServeFor(kDecoderFreedPauseMs);
        }
        board_.reset();
        radio_.reset();
        CreateBoardAndRadio();
        StartDecoders();
    } catch (const std::exception& e) {
        // Only kvl::Error carries its text as a QString; for other exceptions what() is read as
        // UTF-8. Errors that StartDecoders reports itself do not arrive here.
        const auto* error = dynamic_cast<const kvl::Error*>(&e);
        ReportError(qtTrId("time.IDS09") + QLatin1Char('\n') +
                    (error ? error->message() : QString::fromUtf8(e.what())));
    }
}

void ConsoleCore::OpenScanner() {
    // The old port must be closed before the same COM number can be opened again. With a number of
    // 0 or less the console stays without a scanner.
    scanner_.reset();
    const int com = r_.setup.ComScan;
    if (com <= 0)
        return;
    scanner_ = std::make_unique<ScannerPort>(
        com, [this](const QString& line) { COM_scannerRxFlag(line); });
    // The console works without it; the log says why the pages go nowhere.
    if (!scanner_->IsOpen())
        messageLog_.add(scanner_->ErrorText());
}

// --- the scanner ---

void ConsoleCore::COM_scannerRxFlag(const QString& received) {
    // "T12" is shown as "Scan: T12" and sent on as "12" with the badge mark 1. A code without the
    // leading T is shown too, but WMScannerInput ignores it.
    QString text = received.trimmed();
    window_.SetStatusText(spScanner, QStringLiteral("Scan: ") + text);
    const bool badge = text.startsWith(QLatin1Char('T'));
    if (badge)
        text.remove(QLatin1Char('T'));
    // Sent: the text is read during the call.
    kvl::sendMessage(port_.get(), {WM_SCANNER_INPUT, quintptr(&text), badge ? 1 : 0, {}});
}

void ConsoleCore::WMScannerInput(const QString& text, bool teamCode) {
    if (!teamCode)
        return;
    auto& g = r_.gara;
    if (!g.has(kvl::hoTeamRace)) {
        window_.SetStatusText(spScanner, window_.statusText(0) + QStringLiteral(" No E.!"));
        return;
    }
    try {
        // Q_team: the member with the team row (flTeam) of the same team name. A badge that is no
        // number names nobody (0 would be any member of any team).
        bool number = false;
        const int memberId = text.trimmed().toInt(&number);
        QSqlQuery q;
        // idTeam is bound to 0, which switches its condition off: for badge 12 the remaining
        // filter is m.idx = 12.
        if (number && memberId != 0)
            q = kvl::Exec(
                dataB_.database(),
                QStringLiteral("SELECT 'T' || m.idx AS barcode, t.idx AS idTeam, m.idx, m.cognome, "
                               "m.nome, m.team FROM nomi m JOIN nomi t ON t.flTeam = TRUE AND "
                               "t.team = m.team WHERE COALESCE(m.flTeam, FALSE) = FALSE AND "
                               "(:idNome = 0 OR m.idx = :idNome) AND (:idTeam = 0 OR t.idx = "
                               ":idTeam) GROUP BY m.idx ORDER BY t.idx"),
                {{QStringLiteral("idNome"), memberId}, {QStringLiteral("idTeam"), 0}});
        // The query is still inactive when the badge was 0 or no number, so that case and an empty
        // result share one answer.
        if (!q.isActive() || !q.next()) {
            //% "Team driver not found!"
            window_.SetStatusText(spScanner, qtTrId("timedev.IDS49"));
            SendScannerText(QStringLiteral("NOT FOUND"), 9);
            return;
        }
        const int teamId = q.value(QStringLiteral("idTeam")).toInt();
        const QString surname = q.value(QStringLiteral("cognome")).toString();
        const QString firstName = q.value(QStringLiteral("nome")).toString();
        const QString team = q.value(QStringLiteral("team")).toString();
        const QString name = surname + QLatin1Char(' ') + firstName;
        // Caught below, so the operator sees it in the scanner's status text and not in an error
        // box.
        if (!teamDriverChanger_)
            throw kvl::Error(QStringLiteral("No driver change in this program"));
        // The clients hear of a change only when there was one.
        if (teamDriverChanger_->ChangeTeamDriver(teamId, memberId, true, name) && net_)
            net_->SendDriverChange(teamId, memberId, name);
        // Sent even when the driver was already the right one, so a badge scanned twice is
        // answered twice.
        SendScannerText(
            QStringLiteral("CAMBIO TEAM:\n\"%1\"\n%2\n%3").arg(team, surname, firstName), 1);
        views_->RefreshRaceGrid(false);
    } catch (const kvl::Error& e) {
        window_.SetStatusText(spScanner, e.message());
    }
}

void ConsoleCore::SendScannerText(const QString& text, int kind) {
    if (!r_.setup.txScan || !scanner_)
        return;
    scanner_->Write(ScannerPageBytes(text, kind));
}

// --- the on-board displays ---

void ConsoleCore::UpdateDisplay(int slot, int command, int value) {
    // Past this test a slot that is neither of the two special values is a valid index into
    // entries.
    if (!radio_ ||
        !(slot == kClearDisplays || slot == kAllDisplays || (slot >= 0 && slot < kMaxEntries)))
        return;
    const auto& g = r_.gara;
    if (slot == kClearDisplays) {
        radio_->QueueLapInfo(kAllDisplays, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0);
        return;
    }
    // Only a flag can go to all displays at once. Lap data differs per competitor, so a call
    // without a command does nothing here.
    if (slot == kAllDisplays) {
        if (command > 0)
            radio_->QueueFlag(kAllDisplays, command, 0, 0, 0);
        return;
    }
    const type_pilota& e = g.entries[size_t(slot)];
    // An entry without a display number has nothing to receive the data.
    if (e.display <= 0)
        return;
    if (command > 0) {
        radio_->QueueFlag(e.display, command, e.position, e.laps, value);
        return;
    }
    double remainingTime = 0;
    int32_t remainingLaps = 0;
    // One of the two remainders is sent and the other stays 0: gDurata 20 with 12 laps done leaves
    // 8 laps. Once tkTempo reaches tDurata the time stays 0 and does not go negative.
    if (g.gDurata > 0)
        remainingLaps = g.gDurata - g.laps;
    else if (g.tkTempo < g.tDurata)
        remainingTime = kvl::MsToDays(int64_t(g.tDurata) - g.tkTempo);
    // True only when the lap just completed is the best one, such as bestLapNo 5 after 5 laps. A
    // first lap does not count, having no other to beat.
    const bool bestLap = e.laps > 1 && e.bestLapNo == e.laps;
    radio_->QueueLapInfo(e.display, e.lastLap, e.position, e.laps, remainingTime, remainingLaps, 0,
                         bestLap ? 1 : 0, e.gapLeader, e.gapNext, e.cut ? 1 : 0);
}

} // namespace kvltime
