#pragma once

// The start page of the main window: six picture tiles that open the main pages or start the
// timing program, and a scrolling credit line along the bottom edge.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QTimer;

namespace kvlmanager {

class TDataB;
class TFormMain;

// The caption of a tile: a transparent label as large as its picture, lying on top of it.
class TTileLabel : public QLabel {
    Q_OBJECT
public:
    explicit TTileLabel(QLabel* picture, QWidget* parent);
    QLabel* picture() const { return picture_; }
    void SetCaptionColor(const QColor& color);
    QColor CaptionColor() const { return captionColor_; }

signals:
    void mouseEntered();
    void mouseLeft();
    void mousePressed();
    void clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QLabel* picture_;
    QColor captionColor_;
};

// Lines that scroll upwards through a band, one pass in a fixed number of steps.
class TScrollText : public QWidget {
    Q_OBJECT
public:
    static constexpr int StepsPerPass = 140;

    explicit TScrollText(QWidget* parent = nullptr);
    void SetLines(const QStringList& lines);
    QStringList Lines() const { return lines_; }
    void Start(int intervalMs = 100);
    void Stop();
    void Step();
    int CurrentStep() const { return step_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList lines_;
    int step_ = 0;
    QTimer* timer_;
};

class TFormMenu : public QWidget {
    Q_OBJECT
public:
    enum class TileSize { Small100, Middle150, Large };
    enum class TileState { Grey, Orange, Green };

    TFormMenu(TDataB& dataB, TFormMain& main, QWidget* parent = nullptr);

    // The size class of the state pictures, by the tile's height.
    static TileSize TileSizeForHeight(int height);
    // One of the nine state pictures (PNG_grigio100 ... PNG_verde).
    static QPixmap StatePicture(TileState state, TileSize size);

    TTileLabel* LAB_time = nullptr;
    TTileLabel* LAB_nomi = nullptr;
    TTileLabel* LAB_batt = nullptr;
    TTileLabel* LAB_stampe = nullptr;
    TTileLabel* LAB_setup = nullptr;
    TTileLabel* LAB_tools = nullptr;
    TScrollText* LMDScrollText1 = nullptr;

    QList<TTileLabel*> Tiles() const {
        return {LAB_time, LAB_nomi, LAB_batt, LAB_stampe, LAB_setup, LAB_tools};
    }

    void LAB_timeClick();
    void LAB_nomiClick();
    void LAB_battClick();
    void LAB_stampeClick();
    void LAB_setupClick();
    void LAB_toolsClick();
    void LAB_battMouseEnter(TTileLabel* label);
    void LAB_battMouseLeave(TTileLabel* label);
    void LAB_battMouseDown(TTileLabel* label);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    TTileLabel* makeTile(const char* name, int size, void (TFormMenu::*click)());
    void FormResize();
    void FormShow();
    void retranslate();
    void setPicture(TTileLabel* label, TileState state);

    TDataB& dataB_;
    TFormMain& main_;
    QColor savedFontColor;
};

} // namespace kvlmanager
