/*
 * Builds a small modal prompt whose line edit limits length and characters during typing; Ask runs
 * it and hands back the text.
 */
#include "QueryDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kvltime {

QueryDialog::QueryDialog(QWidget* parent, const QString& title, const QString& prompt,
                         const QString& text, const QString& allowed, int maxLength)
    : QDialog(parent) {
    setObjectName(QStringLiteral("QDL_query"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(prompt, this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("EDI_query"));
    // Zero or a negative length leaves the line edit's own default limit in force.
    if (maxLength > 0)
        edit_->setMaxLength(maxLength);
    // Escaping keeps characters such as ] or - literal inside the brackets: "0123:" becomes
    // [0123\:]*. The star also lets the field be empty.
    if (!allowed.isEmpty())
        edit_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[%1]*").arg(QRegularExpression::escape(allowed))),
            edit_));
    edit_->setText(text);
    // With the whole text selected, the first key typed replaces the proposed value.
    edit_->selectAll();
    prompt_->setBuddy(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
}

std::optional<QString> QueryDialog::Ask(QWidget* parent, const QString& title,
                                        const QString& prompt, const QString& text,
                                        const QString& allowed, int maxLength) {
    QueryDialog dialog(parent, title, prompt, text, allowed, maxLength);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted empty field gives an empty string, which callers must tell apart from nullopt.
    return dialog.edit()->text();
}

} // namespace kvltime
