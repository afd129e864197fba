#pragma once

// Bar code symbols as module widths, bar first: Code 128 (code set B, with its check symbol) and
// Code 39 (upper case, digits and " -.$/+%").

#include "ReportTemplate.h"

#include <QByteArray>
#include <QString>

namespace kvl::report {

// The widths of the bars and spaces, in narrow modules, bar first. Throws ReportError for a
// character the symbology cannot encode or an empty text.
QByteArray EncodeBarCode(BarCodeKind kind, const QString& text);

} // namespace kvl::report
