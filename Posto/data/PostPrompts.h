#pragma once

// What the post's logic asks of its windows: boxes, questions and the busy cursor. The program
// gives message boxes; tests give answers.

#include <QString>

#include <optional>

namespace kvlposto {

class PostPrompts {
public:
    virtual ~PostPrompts() = default;
    virtual void error(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    // A Yes/No question whose default is No; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<QString> ask(const QString& title, const QString& prompt,
                                       const QString& text) = 0;
    virtual void busy(bool on) = 0;
    // A file to write or to read; "" when cancelled. `filter` as "Text files (*.txt)".
    virtual QString saveFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) = 0;
    virtual QString openFileName(const QString& title, const QString& filter,
                                 const QString& defaultSuffix) = 0;
};

} // namespace kvlposto
