/*
 * Draws the board's labels, scrolling strip and message window, and holds the texts and pictures
 * of the grid. The label and the message window keep the marked-up text as given and parse it at
 * each paint, while the strip repaints as its timer shifts the lines. The grid model stores its
 * cells row by row in flat vectors that setup sizes, so setup comes before the calls that fill
 * them. The delegate then asks the model for a cell's picture and lays it over the cell.
 */
#include "BoardWidgets.h"

#include "Common/ui/ColorNumber.h"
#include "Common/ui/MiniHtml.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace kvlnet {

HtmlLabel::HtmlLabel(QWidget* parent) : QWidget(parent) {}

void HtmlLabel::setHtml(const QString& text) {
    if (text == html_)
        return;
    html_ = text;
    update();
}

void HtmlLabel::setColors(const QColor& text, const QColor& shadow) {
    color_ = text;
    shadow_ = shadow;
    update();
}

void HtmlLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    kvl::ui::DrawMiniHtml(p, rect(), kvl::ui::ParseMiniHtml(html_), font(), color_, align_,
                          shadow_);
}

ScrollStrip::ScrollStrip(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(32);
    setFont(f);
    // A coarse timer may be off by some percent of its interval, which would show as uneven
    // movement at 10 ms.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
}

void ScrollStrip::apply(const StripState& state) {
    setVisible(state.visible);
    if (!state.visible)
        return;
    timer_.stop();
    QFont f = font();
    f.setPixelSize(state.fontSize);
    setFont(f);
    lines_ = state.lines;
    // At least one step, since step() divides the distance by this number.
    steps_ = std::max(1, state.steps);
    offset_ = 0;
    if (state.scroll)
        timer_.start();
    update();
}

void ScrollStrip::clearLines() {
    lines_.clear();
    offset_ = 0;
    update();
}

// The widest line counts, because all lines move together and the pass ends only when the longest
// has left.
int ScrollStrip::textWidth() const {
    const QFontMetrics m(font());
    int w = 0;
    for (const QString& l : lines_)
        w = std::max(w, m.horizontalAdvance(l));
    return w;
}

void ScrollStrip::step() {
    // One pass from the right edge until the text has left at the left takes `steps_` steps.
    const double distance = double(width() + textWidth());
    // A strip 800 wide with a text of 400 has to cover 1200 pixels; in 600 steps that is 2 pixels
    // each, about 6 seconds at 10 ms. The offset is a double so that steps of less than a pixel
    // add up, and it is rounded only when painting.
    offset_ += distance / steps_;
    if (offset_ > distance)
        offset_ = 0;
    update();
}

void ScrollStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Its own colours whatever the program's style says: black on silver.
    p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    p.setFont(font());
    p.setPen(Qt::black);
    const QFontMetrics m(font());
    const int lineHeight = m.height();
    // The block of lines is centred by its height: two lines of 30 in a strip of 100 begin at 20.
    // The ascent is added because drawText takes the baseline and not the top.
    int y = (height() - lineHeight * int(lines_.size())) / 2 + m.ascent();
    const int x = width() - int(std::lround(offset_));
    for (const QString& l : lines_) {
        p.drawText(x, y, l);
        y += lineHeight;
    }
}

MessageDialog::MessageDialog(QWidget* parent) : QDialog(parent) {
    setModal(false);
    setWindowTitle(QStringLiteral("TITOLO"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    caption_ = new QLabel(QStringLiteral("TITOLO"), this);
    caption_->setTextFormat(Qt::PlainText);
    QFont cf(QStringLiteral("Tahoma"));
    cf.setPixelSize(35);
    cf.setBold(true);
    caption_->setFont(cf);
    caption_->setStyleSheet(QStringLiteral("color: #800000; background: transparent;"));
    layout->addWidget(caption_);
    // The stretch holds the caption at the top and leaves the space below it free for the body,
    // which paintEvent draws without any widgets.
    layout->addStretch(1);
    timeout_.setSingleShot(true);
    QObject::connect(&timeout_, &QTimer::timeout, this, [this] { closeMessage(); });
}

QFont MessageDialog::bodyFont() const {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(27);
    f.setBold(true);
    return f;
}

QString MessageDialog::caption() const {
    return caption_->text();
}

// A message whose body is still up is closed first, which stops its timer; otherwise the old
// timeout could take away a new message that is meant to stay.
void MessageDialog::showMessage(const QString& title, const QStringList& lines, int timeoutMs) {
    if (!body_.isEmpty())
        closeMessage();
    caption_->setText(title);
    setWindowTitle(title);
    body_ = lines;
    timeoutMs_ = timeoutMs;
    // 0 means the message stays until it is replaced or taken away.
    if (timeoutMs > 0)
        timeout_.start(timeoutMs);
    show();
    update();
}

void MessageDialog::closeMessage() {
    timeout_.stop();
    hide();
    // An empty body is the sign that no message is up, and showMessage tests it.
    body_.clear();
    timeoutMs_ = 0;
}

// QDialog's accept and reject, and with them the Escape key, end here, so a message closed by the
// user also stops its timer and drops its body.
void MessageDialog::done(int r) {
    closeMessage();
    QDialog::done(r);
}

QString MessageDialog::shownText() const {
    QStringList out;
    // Parsed with the same flag as in paintEvent, so the text matches what is drawn, without the
    // tags.
    for (const QString& l : body_)
        out << kvl::ui::ParseMiniHtml(l, true).plainText();
    return out.join(u'\n');
}

void MessageDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    const QFont f = bodyFont();
    const int lineHeight = QFontMetrics(f).height();
    // The body starts 12 pixels below the caption and each line gets a strip one line high.
    int y = caption_->geometry().bottom() + 12;
    for (const QString& l : body_) {
        // Only the board's own tags are markup: anything else a sender typed shows as typed.
        kvl::ui::DrawMiniHtml(p, QRect(12, y, width() - 24, lineHeight),
                              kvl::ui::ParseMiniHtml(l, true), f, Qt::black, Qt::AlignLeft,
                              QColor(0x80, 0x80, 0x80));
        y += lineHeight;
    }
}

// The number of rows and columns may change, so the whole change sits inside a model reset and
// views drop their old indexes. The cells and pictures start empty, and a negative row count
// becomes 0.
void GridModel::setup(const std::vector<TDatiCol>& columns, int rows, bool titles) {
    beginResetModel();
    columns_ = columns;
    rows_ = std::max(0, rows);
    titles_ = titles;
    fonts_.clear();
    for (const TDatiCol& c : columns_) {
        QFont f(QStringLiteral("Tahoma"), 20);
        if (!c.font.isEmpty())
            f.fromString(c.font);
        fonts_.push_back(f);
    }
    cells_.assign(size_t(rows_) * columns_.size(), QString());
    pictures_.assign(cells_.size(), QImage());
    endResetModel();
}

// Changes a column's descriptor and font but keeps the cells' texts until the next fill. The
// signal names no roles, so views fetch the font and colour again too.
void GridModel::setColumn(int column, const TDatiCol& descriptor) {
    if (column < 0 || column >= columnCount())
        return;
    columns_[size_t(column)] = descriptor;
    QFont f(QStringLiteral("Tahoma"), 20);
    if (!descriptor.font.isEmpty())
        f.fromString(descriptor.font);
    fonts_[size_t(column)] = f;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rows_ > 0)
        emit dataChanged(index(0, column), index(rows_ - 1, column));
}

void GridModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_ || column < 0 || column >= columnCount())
        return;
    // Cells lie row by row: with 10 columns, row 2 and column 3 are at 23. The pictures use the
    // same index.
    QString& cell = cells_[size_t(row) * size_t(columnCount()) + size_t(column)];
    if (cell == text)
        return;
    cell = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void GridModel::fill(const type_gara& g, const FieldOptions& options) {
    const GridFill fill = FillGridSlots(g, columns_, rows_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            // The slot is asked for each cell, with its row and column; a negative one leaves both
            // text and picture empty.
            const int slot = fill.slotAt(r, c);
            const int code = columns_[size_t(c)].field;
            const size_t at = size_t(r) * size_t(columnCount()) + size_t(c);
            cells_[at] = slot < 0 || code == 12 ? QString() : FieldText(g, slot, code, options);
            // Code 12 is the slot's picture buffer (no message fills it yet).
            const QByteArray& picture =
                slot >= 0 && code == 12 ? g.piloti[size_t(slot)].picture : QByteArray();
            pictures_[at] = picture.isEmpty() ? QImage() : QImage::fromData(picture);
        }
    }
    if (rows_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
}

// Overwrites the texts only; the pictures stay until clearPictures or the next fill.
void GridModel::fillAll(const QString& text) {
    std::fill(cells_.begin(), cells_.end(), text);
    if (rows_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {Qt::DisplayRole});
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const size_t c = size_t(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column());
    case Qt::FontRole:
        return fonts_[c];
    case Qt::ForegroundRole:
        return kvl::ui::ColorFromNumber(columns_[c].color);
    case Qt::BackgroundRole:
        return QColor(Qt::black);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case PictureRole: {
        const QImage& picture =
            pictures_[size_t(index.row()) * size_t(columnCount()) + size_t(index.column())];
        // A missing picture is returned as an invalid value, which is what the delegate tests
        // before it draws.
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole) {
        if (!titles_)
            return QString();
        const int code = columns_[size_t(section)].field;
        if (code <= 0 || code >= GridFieldCount)
            return GridColumnTitle(code);
        // The titles' texts by language (net_*.ts), the Italian list's when none is loaded.
        const QByteArray id = "net.LST_titoli." + QByteArray::number(code);
        const QString text = qtTrId(id.constData());
        // qtTrId gives back the id itself when it finds no translation. For code 5, getting
        // "net.LST_titoli.5" back means the built-in title is taken.
        return text == QString::fromLatin1(id) ? GridColumnTitle(code) : text;
    }
    if (role == Qt::FontRole) {
        QFont f(QStringLiteral("Tahoma"));
        // A font's pixel size must be above 0, hence the lower limit; a scale of 1.5 gives 21.
        f.setPixelSize(std::max(1, int(scale * 14)));
        return f;
    }
    if (role == Qt::ForegroundRole)
        return QColor(0xC0, 0xC0, 0xC0);
    return {};
}

void GridModel::clearPictures() {
    std::fill(pictures_.begin(), pictures_.end(), QImage());
    if (rows_ > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1), {PictureRole});
}

void GridPictureDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The normal cell is painted first, so the picture covers its background and text. It is
    // stretched to the cell without keeping its proportions.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant picture = index.data(GridModel::PictureRole);
    if (picture.isValid())
        painter->drawImage(option.rect, picture.value<QImage>());
}

// A name other than the three known ones gives a transparent picture of the same size.
QPixmap FlagPicture(const QString& name) {
    QPixmap pm(52, 32);
    if (name == u"Brossa.png") {
        pm.fill(QColor(0xE0, 0x10, 0x10));
    } else if (name == u"Bverde.png") {
        pm.fill(QColor(0x10, 0xB0, 0x30));
    } else if (name == u"Bfine.png") {
        pm.fill(Qt::white);
        QPainter p(&pm);
        const int cell = 8;
        // A square is black when its column and row numbers add up to an odd number: the one at 8,
        // 0 is black, the one at 8, 8 stays white. The last column starts at 48 and is cut to 4
        // pixels by the picture's edge.
        for (int y = 0; y < 32; y += cell)
            for (int x = 0; x < 52; x += cell)
                if (((x + y) / cell) % 2 != 0)
                    p.fillRect(x, y, cell, cell, Qt::black);
    } else {
        pm.fill(Qt::transparent);
    }
    return pm;
}

} // namespace kvlnet
