#pragma once

// The board's pages behind the main window: the picture page, the lines page, the pit page and
// the live track page, filled from the race record by the board's field texts.

#include "Net/board/RaceRecord.h"
#include "Net/board/TrackDots.h"
#include "Net/ui/BoardPages.h"
#include "Net/ui/LinePage.h"
#include "Net/ui/PicturePage.h"
#include "Net/ui/TrackView.h"

#include <functional>

namespace kvlnet {

class TDataB;
struct FieldOptions;

class BoardPageSet : public BoardPages {
public:
    // `screenWidth` chooses the picture panels' size; `tick` is the millisecond clock.
    BoardPageSet(type_gara& g, TDataB& dataB, int screenWidth, std::function<quint32()> tick = {});
    ~BoardPageSet() override;

    QWidget* pageWidget(BoardPage page) override;
    void FillPicturePanels(int pageStart) override;
    void FillLineRows(int pageStart) override;
    int LayoutPicturePage(int pageStart) override;
    int LayoutLinePage(int pageStart) override;
    void ScrollPicturePage(int pageStart) override;
    void ShowPanelPitTimes(int pageStart) override;
    void FillPitPage() override;
    void RefreshPanelDriverTimes(int pageStart) override;
    void ResetDriverDot(int slot) override;
    void HideDriverDot(int slot) override;
    bool LoadTrack(const QString& name, QString* error) override;
    // Shows a track read from the database (also the track editor's).
    void ShowTrack(const QString& name, const QString& idx, const QImage& picture,
                   const TrackPath& path);
    void Effects(BoardPage shown, int picturesStart, int linesStart) override;
    int Dots() override;
    QStringList shownTexts(BoardPage page) const override;
    void AnimatePanelBars(int pageStart);
    void AnimateLineBars(int pageStart);

    PicturePage* picturePage() const { return pictures_; }
    RowsPage* linePage() const { return lines_; }
    RowsPage* pitPage() const { return pit_; }
    TrackView* trackView() const { return track_; }
    int pitPageStart() const { return pitStart_; }
    QString CurrentTrackName, CurrentTrackId;

private:
    FieldOptions options() const;
    int layoutPit();

    type_gara& g_;
    TDataB& dataB_;
    std::function<quint32()> tick_;
    PicturePage* pictures_;
    RowsPage* lines_;
    RowsPage* pit_;
    TrackView* track_;
    int pitStart_ = 0;
    // The slots in use at the last fill of each page.
    int inUsePictures_ = -1, inUseLines_ = -1, inUsePit_ = -1;
    int picturesStart_ = 0, linesStart_ = 0;
};

} // namespace kvlnet
