/*
 * Maps port numbers to device paths, with bindings in the settings taking precedence over a
 * computed default. PathFor and UsbPathFor look up one number, Bind and BindUsb store one. List
 * works the other way, from the ports present to their numbers, and writes a new binding for a
 * port that has none, so listing can change the settings.
 */
#include "ComPorts.h"

#include "Common/settings/Registry.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <map>

namespace kvl::decoders::ComPorts {

namespace {

const QString group = QStringLiteral("ComPorts");

std::map<int, QString> Bindings(const Registry& reg) {
    std::map<int, QString> out;
    static const QRegularExpression name(QStringLiteral("^COM(\\d+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& v : reg.valueNames()) {
        const auto m = name.match(v);
        if (m.hasMatch())
            out[m.captured(1).toInt()] = reg.readString(v);
    }
    return out;
}

// Reverses PathFor's default: /dev/ttyS0 gives 1. 0 means that the path has no default number.
int DefaultNumber(const QString& path) {
    static const QRegularExpression ttyS(QStringLiteral("^/dev/ttyS(\\d+)$"));
    const auto m = ttyS.match(path);
    return m.hasMatch() ? m.captured(1).toInt() + 1 : 0;
}

} // namespace

QString PathFor(int number) {
    if (number < 1)
        return {};
    Registry reg(group);
    const QString bound = reg.readString(QStringLiteral("COM%1").arg(number));
    if (!bound.isEmpty())
        return bound;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

bool Bind(int number, const QString& path) {
    if (number < 1)
        return false;
    Registry reg(group);
    return reg.writeString(QStringLiteral("COM%1").arg(number), path);
}

QString UsbPathFor(int index) {
    if (index < 0)
        return {};
    Registry reg(group);
    const QString bound = reg.readString(QStringLiteral("USB%1").arg(index));
    if (!bound.isEmpty())
        return bound;
    return QStringLiteral("/dev/ttyACM%1").arg(index);
}

bool BindUsb(int index, const QString& path) {
    if (index < 0)
        return false;
    Registry reg(group);
    return reg.writeString(QStringLiteral("USB%1").arg(index), path);
}

void List(QStringList& out) {
    Registry reg(group);
    std::map<int, QString> bound = Bindings(reg);
    const auto ports = QSerialPortInfo::availablePorts();

    // A binding wins over the default number, and a default number bound to another path is not
    // used. The map is in ascending order, so a path bound twice gets its lower number.
    auto numberOf = [&](const QString& path) {
        for (const auto& [n, p] : bound)
            if (p == path)
                return n;
        if (int n = DefaultNumber(path); n > 0 && !bound.count(n))
            return n;
        return 0;
    };
    // A number also counts as taken when a port present holds it by default, without a binding.
    // With /dev/ttyS0 present and unbound, a new USB port skips 1 and gets 2 if that is free.
    auto taken = [&](int n) {
        if (bound.count(n))
            return true;
        for (const auto& info : ports)
            if (DefaultNumber(info.systemLocation()) == n && numberOf(info.systemLocation()) == n)
                return true;
        return false;
    };

    for (const auto& info : ports) {
        const QString path = info.systemLocation();
        int n = numberOf(path);
        if (n == 0) {
            n = 1;
            while (taken(n))
                ++n;
            // Recorded in the local map as well, so that the next new port in this loop does not
            // get the same number.
            bound[n] = path;
            Bind(n, path);
        }
        // Without a description the part after the semicolon stays empty, but the number is still
        // listed.
        QString friendly = info.description();
        if (!friendly.isEmpty())
            friendly += QStringLiteral(" (%1)").arg(info.portName());
        out << QStringLiteral("%1;%2").arg(n).arg(friendly);
    }
}

} // namespace kvl::decoders::ComPorts
