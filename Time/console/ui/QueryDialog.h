#pragma once

// A question for one short text that takes only some characters (digits, the time separator) up
// to a length, as the race parameter changes ask them.

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;

namespace kvltime {

class QueryDialog : public QDialog {
    Q_OBJECT
public:
    // `allowed` empty: any character.
    QueryDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& text,
                const QString& allowed, int maxLength);

    QLineEdit* edit() const { return edit_; }

    // Shows the dialog; the text typed, nullopt when cancelled.
    static std::optional<QString> Ask(QWidget* parent, const QString& title, const QString& prompt,
                                      const QString& text, const QString& allowed, int maxLength);

private:
    QLabel* prompt_;
    QLineEdit* edit_;
};

} // namespace kvltime
