#pragma once

// The main window of the tray programs (relay, station server, publisher): it lives in the
// notification area. HideToTray() hides it and shows the tray icon, whose menu holds "show" and
// "Exit" and whose double click brings the window back; minimising hides it the same way. Where
// the desktop has no notification area the window minimises instead of hiding, so it can always
// be found. `TimerHide` is the one-shot timer a program starts to hide the window by itself.

#include <QIcon>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <span>

class QAction;
class QFrame;
class QLabel;
class QMenu;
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
    // Shows the tray icon beside the window (a program whose icon is there from the start).
    void ShowTrayIcon();
    // Adds actions to the tray menu, between its "show" entry and "Exit".
    void AddTrayActions(const QList<QAction*>& actions);
    // Hides the tray icon (the program is ending).
    void HideTrayIcon();

    // Puts the window where the settings section `section` kept it under `geometryKey`, or in the
    // middle of the screen; the close keeps the place there again.
    void PlaceWindow(const QString& section, const QString& geometryKey);
    // Puts the window in the middle of the screen.
    void CenterWindow();
    // The status bar's panels, left to right, of the widths given.
    void AddStatusPanels(std::span<QLabel*> panels, std::span<const int> widths);
    // The two activity lights at the right end of the status bar, 50 and 32 pixels from its edge.
    void PlaceStatusLeds(QWidget* led1, QWidget* led2);

    // The window's boxes, titled as the window, with an OK button.
    void ShowBox(QMessageBox::Icon icon, const QString& text);
    // A warning with OK and Cancel (Cancel the default): true for OK.
    bool ConfirmBox(const QString& text);

    QAction* ACT_exit = nullptr; // closes the window; Alt+F4
    QAction* ACT_show = nullptr; // also the tray icon's double click

signals:
    // The window closed: the program ends.
    void closed();

protected:
    void changeEvent(QEvent* e) override;
    // Closes once: asks CloseQuery(), keeps the window's place, lets CloseWindow() end the
    // program's part, hides the tray icon and says closed().
    void closeEvent(QCloseEvent* e) override;
    // The question before the close; false keeps the window open.
    virtual bool CloseQuery() { return true; }
    // The program's part of the close, done once.
    virtual void CloseWindow() {}

    QTimer TimerHide;

private:
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* trayExitSeparator_ = nullptr;
    QString geometrySection_;
    QString geometryKey_;
    bool closed_ = false;
};

} // namespace kvl::ui
