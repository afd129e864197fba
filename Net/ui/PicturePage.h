#pragma once

// The picture page: one framed panel per driver, laid out as a matrix filling the page. Panels
// stay in place; paging changes which positions they show.

#include "Net/board/PageLayout.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include <array>
#include <functional>

namespace kvlnet {

class PicturePanel : public QFrame {
public:
    // The data labels, in this order; each but the name may have a title.
    enum Label {
        Nome,
        Totale,
        Last,
        Best,
        Posiz,
        Kart,
        Team,
        Gap,
        Interm,
        TTeam,
        TPit,
        LabelCount
    };
    explicit PicturePanel(QWidget* parent);
    QLabel* data(Label l) const { return data_[size_t(l)]; }
    QLabel* title(Label l) const { return titles_[size_t(l)]; }
    QProgressBar* bar() const { return PGB_giro; }
    // Writes a label and places it with its title.
    void setText(Label l, const QString& text);
    void setPitColours(const QColor& caption, const QColor& shadow);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void place();
    std::array<QLabel*, LabelCount> data_{};
    std::array<QLabel*, LabelCount> titles_{};
    QProgressBar* PGB_giro;
};

class PicturePage : public QWidget {
public:
    // `base`: the base panel size of the screen and the settings.
    PicturePage(QSize base, QWidget* parent = nullptr);
    PicturePanel* panel(int i) const { return panels_.at(size_t(i)); }
    QSize baseSize() const { return base_; }
    // Counts what fits and shows the panels the slots reach; the panels that fit.
    int layout(int slotsInUse, int pageStart);
    int fitCount() const { return count_; }
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QSize base_;
    std::vector<PicturePanel*> panels_;
    int count_ = 0;
};

} // namespace kvlnet
