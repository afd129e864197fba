#pragma once

// "Ins. passaggio": a small window that stays on top while the race runs. A race number and Enter
// give that competitor a manual passing; Insert gives a passing of the keyboard. Digits typed
// anywhere in the window (the keypad too) land in the number field. Its place on the screen is
// kept in the program's settings.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvltime {

class ConsoleCore;

class TFormNGara : public QWidget {
    Q_OBJECT
public:
    explicit TFormNGara(ConsoleCore& core, QWidget* parent = nullptr);
    ~TFormNGara() override;

    // The window's key handler; the main window hands it Delete and Insert too. True when the
    // key was used.
    bool FormKeyDown(int key);

    // The transponder Enter would give a passing to (0: none).
    int selectedTransponder() const { return selected_; }
    void retranslate();

    QLineEdit* EDI_num = nullptr;
    QLabel* LAB_nome = nullptr;
    QPushButton* BUT_ok = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void EDI_numChange(const QString& text);
    void BUT_okClick();

    ConsoleCore& core_;
    QLabel* LAB_num_ = nullptr;
    int selected_ = 0;
};

} // namespace kvltime
