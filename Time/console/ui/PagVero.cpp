/*
 * Builds a form that sends a display command to the chosen entry of a competitor list. The form
 * holds only widgets: the list's contents and the sending belong to page_, which gets the selected
 * row and the command text when the button is clicked. The competitor list is filled just before
 * it drops down, so it starts empty.
 */
#include "PagVero.h"

#include "Common/ui/DropDownList.h"

#include "Common/util/Translation.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kvltime {

PagVero::PagVero(ConsoleCore& core, ConsolePrompts* prompts, QWidget* parent)
    : QWidget(parent), page_(core, prompts) {
    auto* grid = new QGridLayout(this);
    LAB_piloti = new QLabel(this);
    LAB_comandi = new QLabel(this);
    auto* piloti = new kvl::ui::DropDownList(this);
    CBX_pilotiVERO = piloti;
    CBX_pilotiVERO->setObjectName(QStringLiteral("CBX_pilotiVERO"));
    CBX_pilotiVERO->setMinimumWidth(320);
    // The hook belongs to DropDownList, hence the local pointer beside the QComboBox field.
    piloti->beforeDropDown = [this] { FillDisplayDriverList(); };
    CBX_comandiVERO = new QComboBox(this);
    CBX_comandiVERO->setObjectName(QStringLiteral("CBX_comandiVERO"));
    CBX_comandiVERO->setEditable(true);
    // A typed command is sent as it stands, through currentText, but Enter does not add it to the
    // list.
    CBX_comandiVERO->setInsertPolicy(QComboBox::NoInsert);
    CBX_comandiVERO->setMinimumWidth(320);
    CBX_comandiVERO->addItems(DisplayPage::CommandNames());
    // Adding items to an empty combo box selects the first one; this clears it, so that no command
    // is preset.
    CBX_comandiVERO->setCurrentIndex(-1);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    grid->addWidget(LAB_piloti, 0, 0);
    grid->addWidget(CBX_pilotiVERO, 1, 0);
    grid->addWidget(LAB_comandi, 0, 1);
    grid->addWidget(CBX_comandiVERO, 1, 1);
    grid->addWidget(Button1, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(2, 1);
    connect(Button1, &QPushButton::clicked, this, [this] {
        page_.Button1Click(CBX_pilotiVERO->currentIndex(), CBX_comandiVERO->currentText());
    });
    retranslate();
}

// Rows are added in the order page_ returns them, because Button1Click gets only the row number.
// The choice is restored by its text, since a competitor's row may have moved.
void PagVero::FillDisplayDriverList() {
    const QString chosen = CBX_pilotiVERO->currentText();
    CBX_pilotiVERO->clear();
    for (const DisplayPage::Item& item : page_.FillDisplayDriverList())
        CBX_pilotiVERO->addItem(item.text);
    // findText gives -1 for a competitor no longer listed, which leaves nothing selected instead
    // of the first row.
    CBX_pilotiVERO->setCurrentIndex(CBX_pilotiVERO->findText(chosen));
}

void PagVero::retranslate() {
    //% "Competitors"
    LAB_piloti->setText(qtTrId("timedev.CBX_pilotiVERO"));
    //% "Display command"
    LAB_comandi->setText(qtTrId("timedev.CBX_comandiVERO"));
    //% "Send"
    Button1->setText(qtTrId("timedev.Button1"));
}

void PagVero::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(e);
}

} // namespace kvltime
