#pragma once

// Enter in a field presses a button: for a memo whose Enter adds no line, or a field that
// confirms its dialog where the default button would not.

class QAbstractButton;
class QWidget;

namespace kvl::ui {

// Return and Enter in `field` are consumed and click `button`. The filter lives with `field`.
void EnterPresses(QWidget* field, QAbstractButton* button);

} // namespace kvl::ui
