#include "TimingSetup.h"

#include "Time/engine/TDataB.h"

#include "Common/settings/Registry.h"
#include "Common/settings/SecretStore.h"
#include "Common/util/Error.h"
#include "Decoders/DecoderType.h"
#include "Decoders/TDatiDecoder.h"
#include "Decoders/TDecoder.h"

namespace kvltime {

namespace {

constexpr int kCreateDelayMs = 10;
constexpr int kStartDelayMs = 1000;
constexpr int kDefaultRetransmissions = 3;

QString kKey() {
    return TDataB::ProgramKey();
}

// The settings key with every write checked: a value that cannot be written ends the saving.
class Writer {
public:
    Writer() : reg_(kKey()) {}
    void String(const QString& name, const QString& value) { check(reg_.writeString(name, value)); }
    void Integer(const QString& name, int value) { check(reg_.writeInteger(name, value)); }
    void Bool(const QString& name, bool value) { check(reg_.writeBool(name, value)); }
    void Float(const QString& name, double value) { check(reg_.writeFloat(name, value)); }

private:
    void check(bool ok) {
        if (!ok)
            throw kvl::Error(reg_.lastError());
    }
    kvl::Registry reg_;
};

bool Written(const std::function<void()>& write, QString* error) {
    try {
        write();
        return true;
    } catch (const kvl::Error& e) {
        if (error)
            *error = e.message();
        return false;
    }
}

} // namespace

const std::vector<TimingSetup::DecoderTypeName>& TimingSetup::DecoderTypes() {
    using namespace kvl::decoders;
    static const std::vector<DecoderTypeName> types{
        {QStringLiteral("Compatibile no timer"), dtCompatible},
        {QStringLiteral("AMB20"), dtAmb20},
        {QStringLiteral("AMBrc"), dtAmbRc},
        {QStringLiteral("AMB TranX"), dtTranX},
        {QStringLiteral("MyLAPS P3"), dtP3},
        {QStringLiteral("MyLAPS X2"), dtX2},
        {QStringLiteral("DeHaardt XTra"), dtXtra},
        {QStringLiteral("MyWer MCI 330 / 430 / 135"), dtMyWer}};
    return types;
}

QStringList TimingSetup::StartChoices() {
    return {QStringLiteral("no"), QStringLiteral("In 1"), QStringLiteral("In 2")};
}

QStringList TimingSetup::InputChoices() {
    return {QStringLiteral("N.O."), QStringLiteral("N.C.")};
}

QString TimingSetup::DiscoveredHeading() {
    return QStringLiteral("  -- DISCOVERED IP --");
}

TimingSetup::TimingSetup(TSetup& setup, QObject* parent)
    : QObject(parent), setup_(setup),
      portLister_([](QStringList& out) { kvl::decoders::TDecoder::ListComPorts(out); }),
      discoveryFactory_([](int family, kvl::MessagePort* owner) {
          return std::make_unique<kvl::decoders::TDecoder>(owner, QString(), -1, family, 0);
      }),
      port_([this](const kvl::WindowMessage& m) { return WMDecoderData(m); }) {
    createTimer_.setSingleShot(true);
    createTimer_.setInterval(kCreateDelayMs);
    startTimer_.setSingleShot(true);
    startTimer_.setInterval(kStartDelayMs);
    connect(&createTimer_, &QTimer::timeout, this, &TimingSetup::createDiscovery);
    connect(&startTimer_, &QTimer::timeout, this, [this] {
        if (discovery_)
            discovery_->StartDiscovery();
    });
}

TimingSetup::~TimingSetup() {
    stopDiscovery();
}

void TimingSetup::Load() {
    const kvl::Registry reg(kKey());

    comPorts_.clear();
    QStringList listed;
    if (portLister_)
        portLister_(listed);
    for (const QString& l : listed) {
        bool ok = false;
        const int number = l.section(QLatin1Char(';'), 0, 0).toInt(&ok);
        if (!ok || number <= 0)
            continue;
        QString name = l.section(QLatin1Char(';'), 1);
        // A port without a friendly name is still one to choose.
        if (name.trimmed().isEmpty())
            name = QStringLiteral("COM%1").arg(number);
        comPorts_.push_back({number, name});
    }
    portChoices_.clear();
    for (const ComPort& p : comPorts_)
        portChoices_ << p.name;

    loadedFamily_ = reg.readInteger(QStringLiteral("tipoTransp"), kvl::decoders::dtAmbRc);
    familyIndex_ = -1;
    for (size_t i = 0; i < DecoderTypes().size(); ++i)
        if (DecoderTypes()[i].code == loadedFamily_)
            familyIndex_ = int(i);

    for (int n = 1; n <= kLines; ++n) {
        Line& line = lines[size_t(n - 1)];
        const QString name = QString::number(n);
        line = Line{};
        line.port = reg.readString(QStringLiteral("porta_") + name);
        bool number = false;
        const int com = line.port.trimmed().toInt(&number);
        if (number && ChoiceOfPort(com) >= 0)
            line.port = portChoices_[ChoiceOfPort(com)];
        line.name = reg.readString(QStringLiteral("nome_") + name);
        line.slave = reg.readBool(QStringLiteral("slave_") + name, false);
    }
    for (int z = 0; z < kZones; ++z) {
        zones[size_t(z)].receivers = reg.readString(QStringLiteral("ant_%1").arg(z + 1));
        zones[size_t(z)].distance =
            z >= kFirstTrapZone
                ? reg.readFloat(QStringLiteral("stdista_%1").arg(z - kFirstTrapZone + 1), 0)
                : 0;
    }

    comVero = setup_.ComVero;
    comScan = setup_.ComScan;
    // The second loop's field is the main station's address, always editable.
    dbServerEnabled =
        TDataB::IsSecondLoop() || kvl::Registry().readBool(QStringLiteral("abDBServer"), false);
    dbServer = TDataB::IsSecondLoop() ? setup_.addrTime
               : dbServerEnabled      ? reg.readString(QStringLiteral("dbServer"))
                                      : QString();
    ioAddr = setup_.IOaddr;
    ioProt = setup_.IOprot;
    x2User = reg.readString(QStringLiteral("x2user"));
    printer = setup_.prnLinea;

    if (setup_.startDeco > 0 && setup_.startDeco <= kLines) {
        Line& line = lines[size_t(setup_.startDeco - 1)];
        line.start = std::clamp(setup_.startFC, 0, 2);
        line.input = std::clamp(setup_.startIT, 0, 1);
    }
    SetFamilyIndex(familyIndex_);
}

void TimingSetup::Hide() {
    stopDiscovery();
}

int TimingSetup::family() const {
    return familyIndex_ >= 0 ? DecoderTypes()[size_t(familyIndex_)].code : 0;
}

TimingSetup::Columns TimingSetup::columns() const {
    using namespace kvl::decoders;
    switch (family()) {
    case dtX2:
        return {true, false, true, false};
    case dtMyWer:
        return {false, true, true, true};
    case dtP3:
        return {false, false, true, false};
    default:
        return {};
    }
}

void TimingSetup::SetFamilyIndex(int index) {
    familyIndex_ = index >= 0 && index < int(DecoderTypes().size()) ? index : -1;
    cutBackPortChoices();
    stopDiscovery();
    const int code = family();
    // Nothing can be chosen in a read-only form: nobody is asked on the network.
    if (!readOnly && (code == kvl::decoders::dtP3 || code == kvl::decoders::dtMyWer))
        createTimer_.start();
}

void TimingSetup::cutBackPortChoices() {
    if (portChoices_.size() == qsizetype(comPorts_.size()))
        return;
    portChoices_ = portChoices_.mid(0, qsizetype(comPorts_.size()));
    emit portChoicesChanged();
}

void TimingSetup::stopDiscovery() {
    createTimer_.stop();
    startTimer_.stop();
    discovery_.reset();
}

void TimingSetup::createDiscovery() {
    discovery_.reset();
    try {
        discovery_ = discoveryFactory_(family(), &port_);
    } catch (const kvl::Error& e) {
        emit discoveryFailed(e.message());
        return;
    }
    if (discovery_)
        startTimer_.start();
}

qintptr TimingSetup::WMDecoderData(const kvl::WindowMessage& msg) {
    if (msg.code != kvl::decoders::WM_DECODER_DATA ||
        int(msg.wParam) != kvl::decoders::dkDiscovery || msg.lParam == 0)
        return 0;
    const auto& found = *reinterpret_cast<const QStringList*>(msg.lParam);
    portChoices_ = portChoices_.mid(0, qsizetype(comPorts_.size()));
    portChoices_ << DiscoveredHeading();
    const QString marker = QStringLiteral("IP: ");
    for (const QString& line : found) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        portChoices_ << line.mid(at + marker.size()).section(QLatin1Char(';'), 0, 0).trimmed();
    }
    emit portChoicesChanged();
    return 1;
}

int TimingSetup::PortNumberOfChoice(int index) const {
    return index >= 0 && index < int(comPorts_.size()) ? comPorts_[size_t(index)].number : 0;
}

int TimingSetup::ChoiceOfPort(int number) const {
    for (size_t i = 0; i < comPorts_.size(); ++i)
        if (comPorts_[i].number == number)
            return int(i);
    return -1;
}

QStringList TimingSetup::DevicePortChoices(int stored) const {
    QStringList out = portChoices_.mid(0, qsizetype(comPorts_.size()));
    if (stored > 0 && ChoiceOfPort(stored) < 0)
        out << QStringLiteral("COM%1").arg(stored);
    return out;
}

int TimingSetup::DevicePortOfChoice(int stored, int index) const {
    if (index >= 0 && index < int(comPorts_.size()))
        return comPorts_[size_t(index)].number;
    if (index == int(comPorts_.size()) && stored > 0 && ChoiceOfPort(stored) < 0)
        return stored;
    return 0;
}

QStringList TimingSetup::Printers() const {
    QStringList out = installedPrinters_;
    if (!printer.isEmpty() && !out.contains(printer))
        out << printer;
    return out;
}

void TimingSetup::SetStart(int line, int choice) {
    if (line < 0 || line >= kLines)
        return;
    lines[size_t(line)].start = choice;
    if (choice == 1 || choice == 2)
        for (int other = 0; other < kLines; ++other)
            if (other != line)
                lines[size_t(other)].start = -1;
}

QString TimingSetup::DistanceText(double metres) {
    return metres == 0 ? QStringLiteral("-") : QString::number(metres, 'f', 2);
}

double TimingSetup::DistanceValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-"))
        return 0;
    return TDataB::TextToFloat(t);
}

QString TimingSetup::X2Password() const {
    return kvl::SecretStore::Read(kKey(), QStringLiteral("x2password"));
}

int TimingSetup::RetransmissionsPreset() const {
    return kvl::Registry(kKey()).readInteger(QStringLiteral("txVero"), kDefaultRetransmissions);
}

int TimingSetup::BaseIdPreset() const {
    return setup_.idVero;
}

bool TimingSetup::WriteX2Login(const QString& user, const QString& password, QString* error) {
    return Written(
        [&] {
            Writer().String(QStringLiteral("x2User"), user);
            QString why;
            if (!kvl::SecretStore::Write(kKey(), QStringLiteral("x2Password"), password, &why))
                throw kvl::Error(why);
            x2User = user;
        },
        error);
}

bool TimingSetup::WriteRetransmissions(int value, QString* error) {
    const int v = std::clamp(value, kRetransmissionsMin, kRetransmissionsMax);
    return Written(
        [&] {
            Writer().Integer(QStringLiteral("txVero"), v);
            setup_.txVero = v;
        },
        error);
}

bool TimingSetup::WriteBaseId(int value, QString* error) {
    const int v = std::clamp(value, kBaseIdMin, kBaseIdMax);
    return Written(
        [&] {
            Writer().Integer(QStringLiteral("idVero"), v);
            setup_.idVero = v;
        },
        error);
}

bool TimingSetup::WriteTxScan(bool on, QString* error) {
    return Written(
        [&] {
            Writer().Bool(QStringLiteral("txScan"), on);
            setup_.txScan = on;
        },
        error);
}

bool TimingSetup::WriteIoDefine(const QString& text, QString* error) {
    return Written(
        [&] {
            Writer().String(QStringLiteral("IOdefine"), text);
            setup_.IOdefine = text;
        },
        error);
}

bool TimingSetup::Save(QString* error) {
    return Written(
        [&] {
            Writer w;
            // A family that is not offered stays as it was: what runs is not switched.
            const int code = familyIndex_ >= 0 ? family() : loadedFamily_;
            w.Integer(QStringLiteral("tipoTransp"), code);
            setup_.tipoTransp = code;

            for (int n = 1; n <= kLines; ++n) {
                const Line& line = lines[size_t(n - 1)];
                const QString name = QString::number(n);
                const QString port = line.port.trimmed();
                const int choice = port.isEmpty() ? -1 : int(portChoices_.indexOf(port));
                const int com = PortNumberOfChoice(choice);
                w.String(QStringLiteral("porta_") + name, com > 0 ? QString::number(com) : port);
                w.String(QStringLiteral("nome_") + name, line.name);
                w.Bool(QStringLiteral("slave_") + name, line.slave);
            }

            if (TDataB::IsSecondLoop()) {
                w.String(QStringLiteral("addrTime"), dbServer.trimmed());
                setup_.addrTime = dbServer.trimmed();
            } else {
                const QString server = dbServerEnabled ? dbServer.trimmed() : QString();
                w.String(QStringLiteral("dbServer"), server);
                setup_.dbServer = server;
            }
            w.String(QStringLiteral("IOaddr"), ioAddr);
            setup_.IOaddr = ioAddr;
            w.Integer(QStringLiteral("IOprot"), ioProt);
            setup_.IOprot = ioProt;
            w.String(QStringLiteral("prnLinea"), printer);
            setup_.prnLinea = printer;
            w.Integer(QStringLiteral("ComVero"), comVero);
            setup_.ComVero = comVero;
            w.Integer(QStringLiteral("ComScan"), comScan);
            setup_.ComScan = comScan;

            for (int z = 0; z < kZones; ++z) {
                w.String(QStringLiteral("ant_%1").arg(z + 1), zones[size_t(z)].receivers.trimmed());
                if (z >= kFirstTrapZone)
                    w.Float(QStringLiteral("stdista_%1").arg(z - kFirstTrapZone + 1),
                            zones[size_t(z)].distance);
            }

            int startDeco = 0;
            for (int n = 1; n <= kLines && startDeco == 0; ++n) {
                const Line& line = lines[size_t(n - 1)];
                if (line.start != 1 && line.start != 2)
                    continue;
                startDeco = n;
                w.Integer(QStringLiteral("startFC"), line.start);
                w.Integer(QStringLiteral("startIT"), line.input == 1 ? 1 : 0);
                setup_.startFC = line.start;
                setup_.startIT = line.input == 1 ? 1 : 0;
            }
            w.Integer(QStringLiteral("startDeco"), startDeco);
            setup_.startDeco = startDeco;
        },
        error);
}

} // namespace kvltime
