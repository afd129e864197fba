#pragma once

// The questions and boxes of the timing console. The race logic asks through this interface; the
// main window answers with modal message boxes, the tests with scripted answers.

#include <QString>
#include <QStringList>

#include <optional>

namespace kvltime {

class ManualLapEditor;
class MissedPassings;

class ConsolePrompts {
public:
    enum class Icon { Information, Warning, Error, Question };

    virtual ~ConsolePrompts() = default;
    // A box with an OK button.
    virtual void Message(Icon icon, const QString& text) = 0;
    // A box with Yes and No; true for Yes.
    virtual bool Ask(Icon icon, const QString& text) = 0;
    // A text the operator types; nullopt when cancelled.
    virtual std::optional<QString> Input(const QString& title, const QString& prompt,
                                         const QString& text) = 0;
    // The same, accepting only the characters of `allowed` (any when empty) up to `maxLength`.
    virtual std::optional<QString> Query(const QString& title, const QString& prompt,
                                         const QString& text, const QString& /*allowed*/,
                                         int /*maxLength*/) {
        return Input(title, prompt, text);
    }
    // The hourglass cursor while a long operation runs.
    virtual void SetBusy(bool busy) = 0;

    // The editing dialogs. A window without them answers Cancel, and nothing is edited.
    // The manual lap and flag editor, modal, in the mode the editor was given: the fields as the
    // operator leaves them go into `editor.fields`, OK calls editor.OKBtnClick. Returns
    // ManualLapEditor::mrOk or mrCancel.
    virtual int ShowLapEditor(ManualLapEditor& /*editor*/) { return 2; }
    // The missed-passings dialog of the entry the dialog has analysed, modal.
    virtual void ShowMissedPassings(MissedPassings& /*dialog*/) {}
    // One item of a drop-down list; nullopt when cancelled.
    virtual std::optional<int> Choose(const QString& /*title*/, const QString& /*prompt*/,
                                      const QStringList& /*items*/) {
        return std::nullopt;
    }
};

// Shows the hourglass cursor for the life of the object, also when it is left by an exception.
class BusyCursor {
public:
    explicit BusyCursor(ConsolePrompts* prompts) : prompts_(prompts) {
        if (prompts_)
            prompts_->SetBusy(true);
    }
    ~BusyCursor() {
        if (prompts_)
            prompts_->SetBusy(false);
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    ConsolePrompts* prompts_;
};

} // namespace kvltime
