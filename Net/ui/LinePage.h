#pragma once

// The lines page (one row of labels per driver under a title row) and the pit page (the drivers
// in the pit lane, the same kind of rows). Rows 0 to 39 show drivers; row 40 is the hidden
// reference copy of the design layout that the style editors read.

#include "Net/ui/LabelRow.h"

#include <QWidget>

#include <array>
#include <functional>

namespace kvlnet {

constexpr int LineFieldCount = 25;
constexpr int PitFieldCount = 7;

// The data labels of the lines page in catalogue order: name, field code, style key.
struct LineField {
    const char* label;
    const char* title;
    const char* caption;
    const char* styleKey;
    int code;
};
const std::array<LineField, LineFieldCount>& LineFields();
const std::array<LineField, PitFieldCount>& PitFields();

// A box whose resizes are told to its page.
class RowBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override;
};

class RowsPage : public QWidget {
public:
    // `heading`: the pit page's red "PITSTOP" panel above the titles.
    RowsPage(const std::vector<LabelDesign>& design, bool lineExtras, bool heading,
             QWidget* parent = nullptr);

    static constexpr int RowCount = 41; // 40 rows and the reference row
    LabelRow* row(int i) const { return rows_.at(size_t(i)); }
    LabelRow* referenceRow() const { return rows_.back(); }
    // The title labels of the title row, by field index.
    QLabel* title(int field) const { return titles_.at(size_t(field)); }
    QWidget* titlePanel() const { return titlePanel_; }
    RowBox* box() const { return box_; }
    // Counts what fits and shows the rows the slots reach; the rows that fit.
    int layout(int slotsInUse, int pageStart, int limit);
    int fitCount() const { return count_; }

    std::function<void()> boxResized;

private:
    QWidget* titlePanel_ = nullptr;
    RowBox* box_ = nullptr;
    std::vector<QLabel*> titles_;
    std::vector<LabelRow*> rows_;
    int count_ = 0;
};

std::vector<LabelDesign> LinePageDesign();
std::vector<LabelDesign> PitPageDesign();

} // namespace kvlnet
