#pragma once

// The colour numbers the suite stores in its settings: red in the low byte, then green and blue;
// a negative number names a system colour by its index in the low byte.

#include <QColor>

namespace kvl::ui {

QColor ColorFromNumber(qint64 number);
// The number of a colour (always an RGB one).
qint64 ColorToNumber(const QColor& color);

} // namespace kvl::ui
