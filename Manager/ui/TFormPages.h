#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace kvlmanager {

// The empty page: the main window shows it between two showings of the race view.
class TFormVuoto : public QFrame {
    Q_OBJECT
public:
    explicit TFormVuoto(QWidget* parent = nullptr);
};

// Stands for a page that the program does not have yet: its title, nothing else.
class TFormPlaceholder : public QFrame {
    Q_OBJECT
public:
    explicit TFormPlaceholder(QWidget* parent = nullptr);
    void SetTitle(const QString& title);
    QString Title() const;

private:
    QLabel* title_;
};

} // namespace kvlmanager
