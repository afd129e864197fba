/*
 * Lets the user pick one entry from a drop-down list and returns its index or -1, with FieldIndex
 * carrying the preselection in and the answer out.
 */
#include "TFormSelCampo.h"

#include <QComboBox>
#include <QEvent>
#include <QVBoxLayout>

namespace kvlnet {

TFormSelCampo::TFormSelCampo(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    CBX_fields = new QComboBox(this);
    CBX_fields->setEditable(false);
    CBX_fields->setMaxVisibleItems(16);
    CBX_fields->setMinimumWidth(260);
    layout->addWidget(CBX_fields);
    // A pick of the user, also of the entry already chosen, is the answer.
    connect(CBX_fields, &QComboBox::activated, this, [this](int index) {
        FieldIndex = index;
        accept();
    });
    retranslate();
}

void TFormSelCampo::retranslate() {
    //% "Field Selection"
    setWindowTitle(qtTrId("net.TFormSelCampo"));
}

void TFormSelCampo::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void TFormSelCampo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    CBX_fields->setCurrentIndex(FieldIndex);
    // The preselection has done its work once the box shows it. From here -1 stands until a pick
    // sets the index, so closing the dialog without one yields -1.
    FieldIndex = -1;
}

int TFormSelCampo::Choose(const QStringList& entries, int preselected) {
    CBX_fields->clear();
    CBX_fields->addItems(entries);
    FieldIndex = preselected;
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    exec();
    // An index outside the entries is also turned into -1.
    return FieldIndex >= 0 && FieldIndex < entries.size() ? FieldIndex : -1;
}

} // namespace kvlnet
