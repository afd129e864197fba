#pragma once

// Draws the pages of a prepared report on any paint device: screen, printer, PDF, picture.

#include "PreparedReport.h"

class QPainter;

namespace kvl::report {

// Draws `page` with its top left corner at the painter's origin, at `dotsPerInch` of the device
// (the painter's transform is left as it was).
void RenderPage(QPainter& painter, const PreparedReport& doc, const PreparedPage& page,
                double dotsPerInch);

} // namespace kvl::report
