#pragma once

// The fonts of prepared reports: sized in hundredths of a millimetre, so that measuring at
// preparation and drawing at any resolution (painter scaled to that unit) agree.

#include "PreparedReport.h"

#include <QFont>

namespace kvl::report {

// Hundredths of a millimetre per pixel of 1/96 inch.
constexpr double UnitsPerPixel = 2540.0 / 96.0;

QFont ReportFont(const PreparedStyle& style);

} // namespace kvl::report
