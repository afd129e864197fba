#pragma once

// The board's own widgets: a mini-HTML label with shadows, the scrolling message strip, the
// immediate message dialog, the grid's model and the flag pictures.

#include "Net/board/BoardTexts.h"
#include "Net/board/FieldText.h"
#include "Net/board/PageRules.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace kvlnet {

// A one-paragraph mini-HTML text; <SHAD> runs get `shadow`.
class HtmlLabel : public QWidget {
public:
    explicit HtmlLabel(QWidget* parent = nullptr);
    void setHtml(const QString& text);
    const QString& html() const { return html_; }
    void setColors(const QColor& text, const QColor& shadow);
    void setAlignment(Qt::Alignment a) { align_ = a; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString html_;
    QColor color_ = Qt::white, shadow_;
    Qt::Alignment align_ = Qt::AlignLeft;
};

// The strip at the bottom: its lines scroll from right to left, one step every 10 ms.
class ScrollStrip : public QWidget {
public:
    explicit ScrollStrip(QWidget* parent = nullptr);
    void apply(const StripState& state);
    void clearLines();
    int steps() const { return steps_; }
    const QStringList& lines() const { return lines_; }
    bool scrolling() const { return timer_.isActive(); }
    // One 10 ms step (the timer's; tests call it).
    void step();
    double offset() const { return offset_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int textWidth() const;
    QStringList lines_;
    int steps_ = 8000;
    double offset_ = 0;
    QTimer timer_;
};

// The immediate message: caption and body lines, closed by its time-out (0 = stays).
class MessageDialog : public QDialog {
public:
    explicit MessageDialog(QWidget* parent);
    void showMessage(const QString& title, const QStringList& lines, int timeoutMs);
    void closeMessage();
    const QStringList& body() const { return body_; }
    QString caption() const;
    int timeoutMs() const { return timeoutMs_; }
    QFont bodyFont() const;
    // The shown text of the body (what a reader sees), for tests.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void done(int r) override;

private:
    QLabel* caption_;
    QStringList body_;
    int timeoutMs_ = 0;
    QTimer timeout_;
};

// The custom grid's cells.
class GridModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setup(const std::vector<TDatiCol>& columns, int rows, bool titles);
    void fill(const type_gara& g, const FieldOptions& options);
    void fillAll(const QString& text);
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return int(columns_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QString cell(int row, int column) const {
        return cells_[size_t(row) * size_t(columnCount()) + size_t(column)];
    }
    const std::vector<TDatiCol>& columns() const { return columns_; }
    // A column's new field, font or colour.
    void setColumn(int column, const TDatiCol& descriptor);
    void setCell(int row, int column, const QString& text);
    QFont columnFont(int column) const { return fonts_[size_t(column)]; }
    // Code 12's cells: the slot's picture, stretched over the cell by GridPictureDelegate.
    static constexpr int PictureRole = Qt::UserRole + 1;
    void clearPictures();
    double scale = 1.0;

private:
    std::vector<TDatiCol> columns_;
    std::vector<QFont> fonts_;
    std::vector<QString> cells_;
    std::vector<QImage> pictures_;
    int rows_ = 0;
    bool titles_ = false;
};

// Draws a cell's picture stretched over the cell, after the cell itself.
class GridPictureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The flag pictures of the title panel by name ("Bverde.png", "Brossa.png", "Bfine.png").
QPixmap FlagPicture(const QString& name);

} // namespace kvlnet
