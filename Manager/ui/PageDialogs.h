#pragma once

// The message boxes and file dialogs a page of the main window asks through, so that tests can
// answer them. Standard() gives the real dialogs.

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kvlmanager {

struct ResetOutcome;
class TDataB;

struct PageDialogs {
    // A warning with Yes and No; true for Yes.
    std::function<bool(const QString& text)> askYesNo;
    // The same with No as the default button, for a question whose Yes loses data for good.
    std::function<bool(const QString& text)> askYesNoDefaultNo;
    // A warning, an information and an error box, each with OK.
    std::function<void(const QString& text)> warn;
    std::function<void(const QString& text)> inform;
    std::function<void(const QString& text)> error;
    // An input box: the text typed, or nothing on Cancel.
    std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                         const QString& value)>
        input;
    // File dialogs: the chosen file, or an empty text on Cancel.
    std::function<QString(const QString& title, const QString& filter, const QString& proposed)>
        openFile;
    std::function<QString(const QString& title, const QString& filter, const QString& proposed)>
        saveFile;

    static PageDialogs Standard(QWidget* parent);
};

// Keeps the hourglass for the length of a scope.
struct WaitCursor {
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A page's texts for the outcome of emptying the database.
struct ResetTexts {
    QString done;    // "Operation done!"
    QString locked;  // "Operation failed!" and "Close all open programs and try again."
    QString heading; // "Error:"
};
// Done: an information. Another program holds the database: the page's text as an error of code
// 0, the engine's message in the message log. Any other failure: an error of `failureCode`.
void ReportReset(TDataB& dataB, const PageDialogs& dialogs, const ResetOutcome& out,
                 int failureCode, const ResetTexts& texts);

} // namespace kvlmanager
