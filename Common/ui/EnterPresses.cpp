#include "EnterPresses.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace kvl::ui {

namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QWidget* field, QAbstractButton* button) : QObject(field), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button_) {
                button_->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> button_;
};

} // namespace

void EnterPresses(QWidget* field, QAbstractButton* button) {
    field->installEventFilter(new EnterFilter(field, button));
}

} // namespace kvl::ui
