#pragma once

// The questions and boxes of the timing console. The race logic asks through this interface; the
// main window answers with modal message boxes, the tests with scripted answers.

#include <QString>

#include <cstdint>
#include <optional>

namespace kvltime {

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
    // What the correction editor hands back: a signed time (day fraction), signed laps, a note.
    struct TotalsCorrection {
        double time = 0;
        int32_t laps = 0;
        QString note;
    };
    // The correction editor of an entry's totals, `heading` in mini-HTML; nullopt when cancelled
    // (and where no editor is plugged in).
    virtual std::optional<TotalsCorrection> AskTotalsCorrection(const QString& /*title*/,
                                                                const QString& /*heading*/) {
        return std::nullopt;
    }
    // The hourglass cursor while a long operation runs.
    virtual void SetBusy(bool busy) = 0;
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
