/*
 * Turns a typed race number into a recorded passing, while the QuickNumber object holds the text,
 * the name and whether Ok is allowed. Edits in the box and keys routed from outside both go to
 * that object first; Refresh then copies its state back to the widgets. A successful record emits
 * passingRecorded.
 */
#include "TFormNGara.h"

#include "Posto/data/TDataB.h"

#include "Common/settings/Registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kvlposto {

TFormNGara::TFormNGara(QuickNumber& logic, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      logic_(logic) {
    setWindowTitle(QStringLiteral("Ins. passaggio"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Num. di gara"), this));
    EDI_num = new QLineEdit(this);
    EDI_num->setMaxLength(4);
    QFont f = EDI_num->font();
    f.setPixelSize(16);
    EDI_num->setFont(f);
    // The pattern also accepts empty text, so the box can be emptied; together with the length
    // limit, typing gives at most four digits, such as 9999.
    EDI_num->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), EDI_num));
    l->addWidget(EDI_num);
    LAB_nome = new QLabel(QStringLiteral("-"), this);
    l->addWidget(LAB_nome);
    BUT_ok = new QPushButton(QStringLiteral("Ok"), this);
    BUT_ok->setDefault(true);
    BUT_ok->setEnabled(false);
    l->addWidget(BUT_ok);
    setMinimumWidth(138);
    EDI_num->installEventFilter(this);
    connect(EDI_num, &QLineEdit::textChanged, this, [this](const QString& t) {
        logic_.SetText(t);
        Refresh();
    });
    connect(BUT_ok, &QPushButton::clicked, this, [this] {
        if (logic_.BUT_okClick())
            emit passingRecorded();
        Refresh();
    });
}

void TFormNGara::Refresh() {
    // Setting the text fires textChanged, which calls Refresh again; the comparison ends that
    // round once both agree, and it leaves the cursor alone while the user types.
    if (EDI_num->text() != logic_.text())
        EDI_num->setText(logic_.text());
    LAB_nome->setText(logic_.LAB_nome());
    BUT_ok->setEnabled(logic_.okEnabled());
}

bool TFormNGara::RouteKey(QChar c) {
    const bool taken = logic_.Key(c);
    // A carriage return that was taken counts as a record, so it signals just as the Ok button
    // does.
    if (taken && (c == QLatin1Char('\r')))
        emit passingRecorded();
    Refresh();
    return taken;
}

bool TFormNGara::eventFilter(QObject* o, QEvent* e) {
    if (o == EDI_num && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (BUT_ok->isEnabled())
                BUT_ok->click();
            // Enter is consumed even while Ok is disabled, so it never reaches the line edit.
            return true;
        }
        if (k->key() == Qt::Key_Delete) {
            // Delete empties the whole number; textChanged passes the empty text on to the logic.
            EDI_num->clear();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TFormNGara::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    const kvl::Registry reg(TDataB::Key());
    const QByteArray pos = reg.readBinary(QStringLiteral("Form1"));
    // Nothing stored yet: the default geometry stays.
    if (!pos.isEmpty())
        restoreGeometry(pos);
    Refresh();
}

void TFormNGara::closeEvent(QCloseEvent* e) {
    kvl::Registry(TDataB::Key()).writeBinary(QStringLiteral("Form1"), saveGeometry());
    QWidget::closeEvent(e);
}

} // namespace kvlposto
