#pragma once

// One row of labels of the lines page or the pit page: its data labels by field index, in the
// order of the style catalogue, and on the reference row also the title labels. Styles reach the
// labels through `data` and `title`; the reference row keeps the design layout.

#include <QFrame>
#include <QLabel>
#include <QString>

#include <vector>

namespace kvlnet {

// The design of one label of a row: its name, its title's caption and its place.
struct LabelDesign {
    QString name;
    QString titleName;
    QString caption;
    int left = 0;
    int width = 0;
    bool visible = false;
    Qt::Alignment align = Qt::AlignLeft;
};

class LabelRow : public QFrame {
public:
    // `extras`: the bar, the state picture and the state label of the lines page.
    LabelRow(QWidget* parent, const std::vector<LabelDesign>& design, const QColor& gradientStart,
             bool extras, bool withTitles);

    int labelCount() const { return int(data_.size()); }
    QLabel* data(int field) const { return data_.at(size_t(field)); }
    // The reference row's copies of the title labels; nullptr on every other row.
    QLabel* title(int field) const { return titles_.empty() ? nullptr : titles_.at(size_t(field)); }
    QFrame* bar() const { return bar_; }
    QLabel* statePicture() const { return statePicture_; }
    QLabel* stateLabel() const { return stateLabel_; }
    // Width from the page's client width; the bar along the bottom.
    void fitWidth(int clientWidth);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor start_;
    std::vector<QLabel*> data_;
    std::vector<QLabel*> titles_;
    QFrame* bar_ = nullptr;
    QLabel* statePicture_ = nullptr;
    QLabel* stateLabel_ = nullptr;
};

// A label of the board: plain text, transparent, the font of the rows.
QLabel* BoardLabel(QWidget* parent, int pixelSize, bool bold, const QColor& colour,
                   Qt::Alignment align);

} // namespace kvlnet
