#pragma once
// Serial ports by number, as the settings store them ("porta_%d"): COMn stands for a device
// path. A number is bound to a device in the common settings (group "ComPorts", value "COMn");
// without a binding, COMn is /dev/ttyS(n-1). A port found for the first time by List() gets
// the lowest free number, so its number stays the same from one run to the next.

#include <QString>
#include <QStringList>

namespace kvl::decoders::ComPorts {

// Device path of COM `number`; empty for a number below 1.
QString PathFor(int number);
// Binds COM `number` to `path` (replacing an earlier binding).
bool Bind(int number, const QString& path);
// USB decoders are chosen by index: "USBn" in the same group binds index n to a device path;
// without a binding, index n is /dev/ttyACMn.
QString UsbPathFor(int index);
bool BindUsb(int index, const QString& path);
// Appends "%d;%s" (number; friendly name) for every serial port present, in system order.
void List(QStringList& out);

} // namespace kvl::decoders::ComPorts
