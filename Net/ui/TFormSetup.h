#pragma once

// The board's settings dialog: "Generale" (display and general values), "Connessioni" (the two
// addresses and the relay LED) and the pages of the style and pit layout editors. Saving writes
// every value of the first two pages into the board's settings and asks for a restart.

#include "Net/data/SetupValues.h"

#include <QDialog>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace kvl::ui {
class TValueList;
}

namespace kvlnet {

class TDataB;

// A round indicator: off (grey) or on in a colour number of the suite.
class LedIndicator : public QWidget {
public:
    explicit LedIndicator(QWidget* parent = nullptr);
    void setLed(bool on, qint64 color);
    bool on() const { return on_; }
    qint64 color() const { return color_; }
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool on_ = false;
    qint64 color_ = 0;
};

class TFormSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetup(TDataB& dataB, QWidget* parent = nullptr);
    ~TFormSetup() override;

    // The names offered by the rows "Stile grafica" and "Stile pit" ("Default" then the saved
    // layouts); the style documents' owner sets them.
    std::function<QStringList()> styleNames = [] { return QStringList{QStringLiteral("Default")}; };
    std::function<QStringList()> pitStyleNames = [] {
        return QStringList{QStringLiteral("Default")};
    };

    // The message boxes (tests answer them): the Yes/No question, the restart warning, an error.
    std::function<bool(const QString& text)> askConfirm;
    std::function<void(const QString& text)> showWarning;
    std::function<void(const QString& text)> showError;

    // The editors of the style and pit layout pages, each put into its page; `fillLayoutPages`
    // refills them from the stored layouts each time the dialog opens.
    void SetLayoutPages(QWidget* styles, QWidget* pits);
    std::function<void()> fillLayoutPages;
    // A layout page stored a change: the dialog counts as edited.
    void LayoutValueStored();
    // The relay's link state, as the main window's link handler gives it.
    void SetConnectionLed(bool on, qint64 color, const QString& hint);

    void FormShow();
    void LMDTabSheet1Enter();
    void valueChange();
    void LoadValues();
    void ACT_saveExecute();
    void ACT_exitExecute();

    const SetupChoices& choices() const { return choices_; }
    SetupRows rows() const;

    // What the tests read and drive.
    kvl::ui::TValueList* programma() { return VAL_programma; }
    kvl::ui::TValueList* varie() { return VAL_varie; }
    kvl::ui::TValueList* network() { return valuesSetup; }
    QTabWidget* pages() { return pageControl; }
    QAction* saveAction() { return ACT_save; }
    QAction* exitAction() { return ACT_exit; }
    LedIndicator* connectionLed() { return LED_connTime; }
    QWidget* stylePage() { return LMDTabSheet3; }
    QWidget* pitPage() { return LMDTabSheet4; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void FormCreate();
    void retranslate();
    void putIntoPage(QWidget* page, QWidget* content);

    TDataB& dataB_;
    SetupChoices choices_;

    QTabWidget* pageControl = nullptr;
    QWidget* LMDTabSheet1 = nullptr;
    QWidget* LMDTabSheet2 = nullptr;
    QWidget* LMDTabSheet3 = nullptr;
    QWidget* LMDTabSheet4 = nullptr;
    QLabel* LAB_programma = nullptr;
    QLabel* LAB_varie = nullptr;
    QLabel* LAB_rete = nullptr;
    QLabel* LAB_connTime = nullptr;
    kvl::ui::TValueList* VAL_programma = nullptr;
    kvl::ui::TValueList* VAL_varie = nullptr;
    kvl::ui::TValueList* valuesSetup = nullptr;
    LedIndicator* LED_connTime = nullptr;
    QAction* ACT_save = nullptr;
    QAction* ACT_exit = nullptr;
    QToolButton* BTN_save = nullptr;
    QToolButton* BTN_exit = nullptr;
};

} // namespace kvlnet
