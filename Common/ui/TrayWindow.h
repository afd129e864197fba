#pragma once

// The main window of the tray programs (relay, station server, publisher): it lives in the
// notification area. HideToTray() hides it and shows the tray icon, whose menu holds "show" and
// "Exit" and whose double click brings the window back; minimising hides it the same way. Where
// the desktop has no notification area the window minimises instead of hiding, so it can always
// be found. `TimerHide` is the one-shot timer a program starts to hide the window by itself.

#include <QIcon>
#include <QMainWindow>
#include <QTimer>

class QAction;
class QFrame;
class QLabel;
class QSystemTrayIcon;

namespace kvl::ui {

class TrayWindow : public QMainWindow {
    Q_OBJECT
public:
    // `trayHint`: the tray icon's tool tip; `showCaption`: the menu entry that shows the window.
    TrayWindow(const QString& trayHint, const QString& showCaption, const QIcon& icon,
               QWidget* parent = nullptr);
    ~TrayWindow() override;

    // A round picture with one letter, for a program without a picture of its own.
    static QIcon LetterPicture(QChar letter);

    // The state lamps of these windows: a small framed panel, off (the button face), lime green
    // or red.
    enum class LampColour { Off, Green, Red };
    static QString LampStyle(LampColour colour);
    // The same for a window logic's own lamp kind with the values Off, Green and Red.
    template <typename Lamp> static QString LampStyleOf(Lamp lamp) {
        return LampStyle(lamp == Lamp::Green ? LampColour::Green
                         : lamp == Lamp::Red ? LampColour::Red
                                             : LampColour::Off);
    }
    static QFrame* NewLamp(QWidget* parent, int width, int height);
    static QLabel* NewBoldLabel(const QString& text, QWidget* parent);

    void HideToTray();
    bool trayShown() const;
    // Hides the tray icon (the program is ending).
    void HideTrayIcon();

    QAction* ACT_exit = nullptr; // closes the window; Alt+F4
    QAction* ACT_show = nullptr; // also the tray icon's double click

protected:
    void changeEvent(QEvent* e) override;

    QTimer TimerHide;

private:
    QSystemTrayIcon* trayIcon_ = nullptr;
};

} // namespace kvl::ui
