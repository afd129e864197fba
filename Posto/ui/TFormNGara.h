#pragma once

// The quick race-number window: always on top beside the main window, it records a passing for
// the competitor whose race number is typed (also from the main window, which routes its keys).

#include "Posto/data/PostExchange.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvlposto {

class TFormNGara : public QWidget {
    Q_OBJECT
public:
    TFormNGara(QuickNumber& logic, QWidget* parent = nullptr);

    // A key the main window routes here; true when it was taken.
    bool RouteKey(QChar c);
    void Refresh();

    QLineEdit* EDI_num;
    QLabel* LAB_nome;
    QPushButton* BUT_ok;

signals:
    void passingRecorded();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QuickNumber& logic_;
};

} // namespace kvlposto
