#pragma once

// The board's main window: the title panel above the pages, the message strip along the bottom,
// the immediate message dialog, and the handling of everything the timing link brings.

#include "Net/board/BoardTexts.h"
#include "Net/board/FieldText.h"
#include "Net/board/PageRules.h"
#include "Net/board/RaceRecord.h"
#include "Net/net/TDataNet.h"
#include "Net/ui/BoardPageSet.h"
#include "Net/ui/BoardPages.h"
#include "Net/ui/BoardWidgets.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kvlnet {

class TDataB;
class TFormSetup;

class TFormMain : public QWidget, public NetReceiver {
public:
    TFormMain(TDataB& dataB, TDataNet& dataNet, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Start-up at the first showing; false when the program is to end (no usable `addrTime`).
    bool FormShow();
    // Asked when `addrTime` is unusable, after the error box: the settings dialog, modally (tests
    // replace it).
    std::function<void(const QString& text)> showError;
    std::function<void()> openSettings;
    // Run once the settings dialog has closed: the chosen style and pit layout applied again.
    std::function<void()> afterSetup;
    TFormSetup* formSetup() { return formSetup_; }
    // Told what each message changed, in one line (for tests and scripted runs).
    std::function<void(const QString& line)> trace;

    void WMNetData(int code, const QStringList& lines) override;
    void WMNetLink(int link, qintptr state) override;

    void ShowBoardPage(PageRequest requested);
    void RefreshBoard();
    void ShowBlankPage();
    void TIM_scrollTimer();
    void action_sizeExecute();
    void ShowTitlePanel(bool startup);
    void TIM_orarioTimer();
    void ResetMessageStrip();
    void SetupRaceGrid();
    void FillGrid();
    void FillGridCells(const QString& text);
    void LoadGridColumns();
    void ACT_popupExecute();
    void ACT_setupExecute();
    // The board pictures (section "bitmapPath"); no page draws them yet.
    enum BoardPicture { PicGridFine, PicInfoFine, PicInfoLast, PicInfoNorm, PictureCount };
    void LoadBoardPicture(BoardPicture which, const QString& valueName, const QString& defaultFile);
    // The finish picture of the grid: a chosen file that exists becomes the setting.
    bool SetBoardPicture(const QString& file);
    void ResetBoardPicture();
    const QImage& boardPicture(BoardPicture which) const { return pictures_[which]; }

    // What the tests and the settings form read.
    type_gara& gara() { return *gara_; }
    BoardPage currentPage() const;
    bool resizable() const { return resizable_; }
    bool pitLaneBusy() const { return PitLaneBusy; }
    int picturePageStart() const { return pageStartPictures_; }
    int linePageStart() const { return pageStartLines_; }
    const TitlePanel& titlePanel() const { return title_; }
    QString raceName() const;
    QString clockText() const;
    ScrollStrip* strip() { return SCT_messaggio; }
    MessageDialog* messageDialog() { return SMD_messaggio; }
    GridModel* gridModel() { return gridModel_; }
    QTableView* grid() { return STG_gara; }
    QMenu* popupMenu() { return popupMain; }
    double scale() const { return scale_; }
    QTimer& scrollTimer() { return TIM_scroll; }
    // The relay LED of the settings form: on, its colour number and its hint.
    struct Led {
        bool on = false;
        qint64 color = 0;
        QString hint;
    };
    const Led& connectionLed() const { return led_; }
    BoardPageSet* pages() { return pageSet_.get(); }

    // The custom grid's column menu, on the clicked column.
    void STG_garaMouseDown(Qt::MouseButton button, const QPoint& position);
    void ACT_fieldExecute();
    void ACT_fontExecute();
    void ACT_fontColorExecute();
    void ACT_rowsExecute();
    static QString FontStyleText(const QFont& font);
    QMenu* columnMenu() { return POP_custom; }
    int clickedColumn() const { return clickedCol_; }
    // The dialogs of the column menu (tests answer them): nullopt = cancelled.
    std::function<std::optional<QFont>(const QFont& initial)> askFont;
    std::function<std::optional<QColor>(const QColor& initial)> askColor;
    std::function<std::optional<QString>(const QString& caption, const QString& prompt,
                                         const QString& value)>
        askText;
    std::function<int(const QStringList& entries, int preselected)> askField;
    std::function<QString()> askPictureFile;
    // The stint texts after TEMPI_PILOTI.
    void RefreshDriverTimes();

    // The live track page's editor behind the view's menu (TFormMainTrack.cpp).
    void LoadTrack(const QString& name);
    void Apri1Click();
    void Elimina1Click();
    void Edit1Click();
    void Caricapista1Click();
    void VediNascondipercorso1Click();
    void Start1Click();
    void Stop1Click();
    void IEV_pistaMouseDown();
    void IEV_pistaMouseMove(const QPoint& position);
    void IEV_pistaMouseUp();
    // The dots timer runs exactly while the live track page is shown and no path is edited.
    void PGC_tutteChange();
    struct TrackMenu {
        QMenu* menu = nullptr;
        QAction *Apri1 = nullptr, *Elimina1 = nullptr, *Edit1 = nullptr, *Caricapista1 = nullptr,
                *VediNascondipercorso1 = nullptr, *Start1 = nullptr, *Stop1 = nullptr;
    };
    const TrackMenu& trackMenu() const { return trackMenu_; }
    bool dotsTimerActive() const { return TIM_pallini.isActive(); }
    // The editor's track choice (nullopt = cancelled) and its Yes/No questions.
    std::function<std::optional<QString>(const QString& caption, const QStringList& entries)>
        askPick;
    std::function<bool(const QString& text)> askYesNo;

    // Styles and pit layouts (TFormMainStyles.cpp): the named layout applied to the lines page's
    // or the pit page's rows; "Default", an empty name or an unknown one changes nothing. The load
    // and apply of both at the first showing, once the pages are built.
    void ApplyStyle(const QString& name);
    void ApplyPitStyle(const QString& name);
    void LoadAndApplyLayouts();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool startUp();
    void buildTitlePanel(QWidget* panel);
    void retranslate();
    void buildColumnMenu();
    void setGridTitles();
    void scrollMessage(const QStringList& lines);
    void showMessage(const QStringList& lines);
    void logError(int code, const QString& message, const QString& heading);
    void traceData(int code);
    QString pageTrace(BoardPage page) const;
    PageSettings pageSettings() const;
    FieldOptions fieldOptions() const;
    std::optional<QString> inputText(const QString& caption, const QString& prompt,
                                     const QString& value);
    void buildTrackMenu();
    void retranslateTrack();
    bool trackViewEvent(QEvent* e);
    void trackError(const QString& text);
    std::optional<QString> pickTrack();
    bool confirm(const QString& question);
    TrackMenu trackMenu_;

    TDataB& dataB_;
    TDataNet& dataNet_;
    std::unique_ptr<BoardPageSet> pageSet_;
    BoardPages* pages_ = nullptr;
    int clickedCol_ = -1, clickedRow_ = -1;
    std::unique_ptr<type_gara> gara_;
    std::vector<TDatiCol> columns_;
    bool PitLaneBusy = false;
    int pageStartPictures_ = 0;
    int pageStartLines_ = 0;
    bool resizable_ = false;
    double scale_ = 1.0;
    TitlePanel title_;
    Led led_;
    QImage pictures_[PictureCount];

    QWidget* PAN_titolo = nullptr;
    HtmlLabel* ASL_gara = nullptr;
    QLabel* LAB_resta = nullptr;
    HtmlLabel* HAB_resta = nullptr;
    QLabel* LAB_vsc = nullptr;
    QLabel* IEV_stato = nullptr;
    QLabel* LAB_wetRace = nullptr;
    QLabel* Label1 = nullptr;
    HtmlLabel* HAB_orario = nullptr;
    QStackedWidget* PGC_tutte = nullptr;
    QTableView* STG_gara = nullptr;
    GridModel* gridModel_ = nullptr;
    ScrollStrip* SCT_messaggio = nullptr;
    MessageDialog* SMD_messaggio = nullptr;
    QMenu* popupMain = nullptr;
    QMenu* POP_custom = nullptr;
    QAction* POP_caption = nullptr;
    QAction* ACT_field = nullptr;
    QAction* ACT_font = nullptr;
    QAction* ACT_fontColor = nullptr;
    QAction* ACT_rows = nullptr;
    QAction* ACT_defBmp1 = nullptr;
    QAction* ACT_resBmp1 = nullptr;
    class TFormSelCampo* formSelCampo_ = nullptr;
    TFormSetup* formSetup_ = nullptr;
    QAction* ACT_setup = nullptr;
    QAction* action_size = nullptr;
    QAction* ACT_esci = nullptr;
    QTimer TIM_orario, TIM_scroll, TIM_effetti, TIM_pallini;
    QElapsedTimer dotsTrace_;
};

} // namespace kvlnet
