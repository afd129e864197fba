#include "TFormPages.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kvlmanager {

TFormVuoto::TFormVuoto(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("TFormVuoto"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
}

TFormPlaceholder::TFormPlaceholder(QWidget* parent) : QFrame(parent), title_(new QLabel(this)) {
    setObjectName(QStringLiteral("TFormPlaceholder"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    title_->setObjectName(QStringLiteral("LAB_titolo"));
    QFont f = title_->font();
    // Relative to the inherited font, so a 9 point font gives a 17 point title.
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    title_->setFont(f);
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(title_);
    // The stretch takes the spare height and keeps the title at the top.
    layout->addStretch(1);
}

void TFormPlaceholder::SetTitle(const QString& title) {
    title_->setText(title);
}

QString TFormPlaceholder::Title() const {
    return title_->text();
}

} // namespace kvlmanager
