#pragma once

// What the timing settings form (TFormSetup) edits, without its widgets: the decoder family and
// the 20 decoder lines, the loop functions with the speed-trap distances, the ports of the display
// radio and the scanner, the line printer, the database server and board addresses, the X2 login,
// and the start detector. Values come from the program's key "Time" and the in-memory device
// settings; OK writes them back. For the network families a discovery adds the decoders it finds
// to the port choices.
//
// Main thread only.

#include "Time/engine/RaceState.h"

#include "Common/util/WindowMessage.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kvl::decoders {
class TThSeriale;
}

namespace kvltime {

class TimingSetup : public QObject {
    Q_OBJECT
public:
    struct DecoderTypeName {
        QString name; // shown untranslated
        int code;
    };
    // The families offered, in their order.
    static const std::vector<DecoderTypeName>& DecoderTypes();
    static QStringList StartChoices(); // "no", "In 1", "In 2"
    static QStringList InputChoices(); // "N.O.", "N.C."
    static QString DiscoveredHeading();

    static constexpr int kLines = 20;
    static constexpr int kZones = 23;
    static constexpr int kFirstTrapZone = 9; // zones 9-22 (rows 10-23) have a distance
    static constexpr int kPortTextMax = 16;
    static constexpr int kServerTextMax = 40;
    static constexpr int kBoardTextMax = 21;
    static constexpr int kRetransmissionsMin = 1, kRetransmissionsMax = 5;
    static constexpr int kBaseIdMin = 2, kBaseIdMax = 65269;

    struct Line {
        QString port; // a COM port's friendly name, an address or host, "usb", or empty
        QString name;
        bool slave = false;
        int start = -1; // -1 empty, else the index of StartChoices()
        int input = -1; // -1 empty, else the index of InputChoices()
    };
    struct Zone {
        QString receivers;   // "d", "d.i" or two of them
        double distance = 0; // metres, zones from kFirstTrapZone on
    };
    // The columns of the decoder lines that the chosen family uses.
    struct Columns {
        bool name = false, slave = false, start = false, input = false;
    };

    // Appends "%d;%s" (COM number; friendly name) for every serial port present.
    using PortLister = std::function<void(QStringList&)>;
    // The decoder that runs a discovery for `family`, handing its answer to `owner`.
    using DiscoveryFactory = std::function<std::unique_ptr<kvl::decoders::TThSeriale>(
        int family, kvl::MessagePort* owner)>;

    explicit TimingSetup(TSetup& setup, QObject* parent = nullptr);
    ~TimingSetup() override;

    void SetPortLister(PortLister lister) { portLister_ = std::move(lister); }
    void SetDiscoveryFactory(DiscoveryFactory f) { discoveryFactory_ = std::move(f); }
    // The installed printers the line printer is chosen from.
    void SetPrinters(const QStringList& installed) { installedPrinters_ = installed; }

    // Set by the console before each showing: nothing can be changed.
    bool readOnly = false;

    // Showing: every value from the settings, then the family's rules.
    void Load();
    // Hiding: a running discovery ends.
    void Hide();

    // --- the family ---
    // Index in DecoderTypes(), -1 when none is chosen.
    int familyIndex() const { return familyIndex_; }
    int family() const;
    // A change of the family: its columns, the port choices back to the COM ports, and for P3
    // and MyWER a new discovery (10 ms later its decoder, 1 s after that its question).
    void SetFamilyIndex(int index);
    Columns columns() const;
    bool discoveryRunning() const { return discovery_ != nullptr; }

    // --- ports ---
    // The COM ports' friendly names, then after a discovery its heading and the addresses found.
    const QStringList& portChoices() const { return portChoices_; }
    int comPortCount() const { return int(comPorts_.size()); }
    // COM number of choice `index`; 0 for an address or none.
    int PortNumberOfChoice(int index) const;
    // Index of the choice of COM `number`; -1 when that port is not listed.
    int ChoiceOfPort(int number) const;
    // The choices of the radio and scanner boxes: the COM ports, and a stored port that is not
    // present now (so that confirming the form does not lose it).
    QStringList DevicePortChoices(int stored) const;
    int DevicePortOfChoice(int stored, int index) const;

    // --- values ---
    std::array<Line, kLines> lines;
    std::array<Zone, kZones> zones;
    int comVero = 0;
    int comScan = 0;
    QString printer;
    // The printers offered: the installed ones, and the stored one when it is not installed.
    QStringList Printers() const;
    QString dbServer;
    bool dbServerEnabled = true; // the shared setting abDBServer
    QString ioAddr;
    int ioProt = 0;
    QString x2User; // preset of the login dialog
    // The password preset of the login dialog; read when asked for, so that the keyring is only
    // asked by those who open the dialog.
    QString X2Password() const;

    // "In 1" or "In 2" on a line makes it the only start detector.
    void SetStart(int line, int choice);

    static QString DistanceText(double metres); // "0.00", "-" for 0
    static double DistanceValue(const QString& text);

    // --- written at once (menu items and dialogs) ---
    int RetransmissionsPreset() const;
    int BaseIdPreset() const;
    QString IoDefine() const { return setup_.IOdefine; }
    bool TxScan() const { return setup_.txScan; }
    bool WriteX2Login(const QString& user, const QString& password, QString* error);
    bool WriteRetransmissions(int value, QString* error);
    bool WriteBaseId(int value, QString* error);
    bool WriteTxScan(bool on, QString* error);
    bool WriteIoDefine(const QString& text, QString* error);

    // OK: every value to the settings (the in-memory device settings too). False with the reason
    // when a value could not be written; those written before it stay written.
    bool Save(QString* error);

signals:
    void portChoicesChanged();
    // The discovery decoder could not be made; the form stays usable without it.
    void discoveryFailed(const QString& text);

private:
    qintptr WMDecoderData(const kvl::WindowMessage& msg);
    void cutBackPortChoices();
    void stopDiscovery();
    void createDiscovery();

    struct ComPort {
        int number;
        QString name;
    };

    TSetup& setup_;
    PortLister portLister_;
    DiscoveryFactory discoveryFactory_;
    QStringList installedPrinters_;
    std::vector<ComPort> comPorts_;
    QStringList portChoices_;
    int familyIndex_ = -1;
    int loadedFamily_ = 0;
    kvl::MessagePort port_;
    QTimer createTimer_;
    QTimer startTimer_;
    std::unique_ptr<kvl::decoders::TThSeriale> discovery_;
};

} // namespace kvltime
