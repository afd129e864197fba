/*
 * Shows a prepared report one page at a time in a scrollable window with a toolbar. Page and zoom
 * changes store the new value and call update(), which refreshes the toolbar and resizes the page
 * view; the view's paint event then fetches the page through shownPage(), which decodes it only if
 * it is not the one in the cache. A search reads pages without replacing that cache, then records
 * the matching box for the next paint to highlight. Printing and export work on the whole document
 * and report their errors in a message box.
 */
#include "ReportPreview.h"

#include "ReportPrinting.h"

#include "Common/report/PageRenderer.h"
#include "Common/report/ReportError.h"
#include "Common/report/ReportExport.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>

#include <cmath>

namespace kvl::report {

// Paints the current page of its window, with a grey border around the paper. It keeps no page
// state of its own and reads document, page, zoom and match from the window at each paint.
class PreviewPageView : public QWidget {
public:
    explicit PreviewPageView(ReportPreview& preview) : preview_(preview) {
        // paintEvent covers the whole widget itself, so a background fill would be wasted.
        setAutoFillBackground(false);
    }
    // Screen pixels per tenth of a millimetre.
    double scale() const { return logicalDpiX() * preview_.zoom() / 254.0; }
    // Sizes are in tenths of a millimetre. At 96 dpi and zoom 1 the scale is 96 / 254, about
    // 0.378, so a page 2100 wide gives 793 pixels plus two borders of 12, 817 in all. An empty
    // document gets the size of an A4 sheet.
    void relayout() {
        const QSize s = preview_.document().pageCount() > 0
                            ? preview_.document().pageSize(preview_.currentPage())
                            : QSize(2100, 2970);
        setFixedSize(static_cast<int>(s.width() * scale()) + 2 * Border,
                     static_cast<int>(s.height() * scale()) + 2 * Border);
        // Two pages of equal size leave the widget's size unchanged, so a repaint has to be
        // requested explicitly.
        QWidget::update();
    }
    static constexpr int Border = 12;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        if (preview_.document().pageCount() == 0)
            return;
        const PreparedPage& page = preview_.shownPage();
        const QRectF paper(Border, Border, page.width * scale(), page.height * scale());
        p.fillRect(paper, Qt::white);
        p.translate(Border, Border);
        // Set after the translation, so the clip is in paper coordinates; it keeps items that
        // reach past the page edge off the grey border.
        p.setClipRect(QRectF(0, 0, paper.width(), paper.height()));
        RenderPage(p, preview_.document(), page, logicalDpiX() * preview_.zoom());
        // An empty box means there is no match to show on this page. The fill is translucent and
        // drawn last, so the text stays readable beneath it.
        if (!preview_.foundBox().isEmpty()) {
            const QRect b = preview_.foundBox();
            p.fillRect(
                QRectF(b.x() * scale(), b.y() * scale(), b.width() * scale(), b.height() * scale()),
                QColor(255, 200, 0, 110));
        }
    }

private:
    ReportPreview& preview_;
};

// The final update() uses the page box, the zoom label and the view, so all three must exist by
// then.
ReportPreview::ReportPreview(PreparedReport doc, QWidget* parent)
    : QMainWindow(parent), doc_(std::move(doc)) {
    //% "Preview"
    setWindowTitle(qtTrId("report.preview") + QStringLiteral(" - ") +
                   (doc_.name().isEmpty() ? QStringLiteral("Korvalin") : doc_.name()));
    view_ = new PreviewPageView(*this);
    scroll_ = new QScrollArea(this);
    // The scroll area takes ownership of the view.
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    scroll_->setBackgroundRole(QPalette::Dark);
    setCentralWidget(scroll_);

    QToolBar* bar = addToolBar(QStringLiteral("preview"));
    bar->setObjectName(QStringLiteral("previewBar"));
    bar->setMovable(false);
    //% "Print"
    QAction* printAction = bar->addAction(qtTrId("report.print"), this, &ReportPreview::print);
    printAction->setObjectName(QStringLiteral("ACT_print"));
    //% "PDF"
    bar->addAction(qtTrId("report.exportPdf"), this, [this] { exportAs(QStringLiteral("pdf")); })
        ->setObjectName(QStringLiteral("ACT_exportPdf"));
    //% "HTML"
    bar->addAction(qtTrId("report.exportHtml"), this, [this] { exportAs(QStringLiteral("html")); })
        ->setObjectName(QStringLiteral("ACT_exportHtml"));
    //% "CSV"
    bar->addAction(qtTrId("report.exportCsv"), this, [this] { exportAs(QStringLiteral("csv")); })
        ->setObjectName(QStringLiteral("ACT_exportCsv"));
    //% "PNG"
    bar->addAction(qtTrId("report.exportPng"), this, [this] { exportAs(QStringLiteral("png")); })
        ->setObjectName(QStringLiteral("ACT_exportPng"));
    bar->addSeparator();
    bar->addAction(QStringLiteral("|<"), this, [this] { setCurrentPage(0); });
    bar->addAction(QStringLiteral("<"), this, [this] { setCurrentPage(page_ - 1); });
    pageBox_ = new QSpinBox(this);
    // An empty document still gets the valid range 1 to 1.
    pageBox_->setRange(1, std::max(1, doc_.pageCount()));
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    bar->addWidget(pageBox_);
    pageCount_ = new QLabel(QStringLiteral(" / %1 ").arg(doc_.pageCount()), this);
    bar->addWidget(pageCount_);
    // Connected only after setRange, which moves the box from its default 0 to 1 and would
    // otherwise call setCurrentPage while zoomLabel_ is not yet created.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    // The arrows do no range check of their own: setCurrentPage clamps, so going past either end
    // stays on the last or first page.
    bar->addAction(QStringLiteral(">"), this, [this] { setCurrentPage(page_ + 1); });
    bar->addAction(QStringLiteral(">|"), this, [this] { setCurrentPage(doc_.pageCount() - 1); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("-"), this, &ReportPreview::zoomOut);
    zoomLabel_ = new QLabel(this);
    bar->addWidget(zoomLabel_);
    bar->addAction(QStringLiteral("+"), this, &ReportPreview::zoomIn);
    //% "Page width"
    bar->addAction(qtTrId("report.fitWidth"), this, &ReportPreview::fitWidth);
    bar->addSeparator();
    findEdit_ = new QLineEdit(this);
    findEdit_->setObjectName(QStringLiteral("findEdit"));
    //% "Find"
    findEdit_->setPlaceholderText(qtTrId("report.find"));
    findEdit_->setMaximumWidth(200);
    bar->addWidget(findEdit_);
    // The message box belongs to this handler and not to findNext, so code that calls findNext
    // directly just gets false.
    const auto find = [this] {
        if (!findNext(findEdit_->text()))
            //% "Text not found."
            QMessageBox::information(this, windowTitle(), qtTrId("report.notFound"));
    };
    connect(findEdit_, &QLineEdit::returnPressed, this, find);
    bar->addAction(qtTrId("report.find"), this, find);
    resize(1000, 1000);
    update();
}

ReportPreview::~ReportPreview() = default;

// Decodes lazily and counts decodings, not paints: scrolling or zooming the same page leaves
// pagesDrawn_ alone. The reference points into the cache and its content changes once another page
// is fetched. The document must have at least one page, which paintEvent checks first.
const PreparedPage& ReportPreview::shownPage() {
    if (decoded_ != page_) {
        cache_ = doc_.page(page_);
        decoded_ = page_;
        ++pagesDrawn_;
    }
    return cache_;
}

void ReportPreview::setCurrentPage(int page) {
    // With no pages the upper bound below would be -1, less than the lower one, which std::clamp
    // does not allow.
    if (doc_.pageCount() == 0)
        return;
    page = std::clamp(page, 0, doc_.pageCount() - 1);
    // A page that is current but not yet decoded still goes on to update().
    if (page == page_ && decoded_ == page)
        return;
    page_ = page;
    // Only the highlight is dropped. foundPage_ and foundItem_ remain, so after returning to that
    // page a search continues behind the old match.
    if (foundPage_ != page_)
        found_ = QRect();
    update();
}

void ReportPreview::setZoom(double zoom) {
    // Limits the zoom to between 10% and 800% for all callers, including fitWidth, whose result is
    // negative when the viewport is narrower than the two borders.
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    update();
}

// Zooming in and then out restores the old value except at a limit: 7.5 goes up to 8, then down to
// 6.4.
void ReportPreview::zoomIn() {
    setZoom(zoom_ * 1.25);
}

void ReportPreview::zoomOut() {
    setZoom(zoom_ / 1.25);
}

void ReportPreview::fitWidth() {
    if (doc_.pageCount() == 0)
        return;
    const double available = scroll_->viewport()->width() - 2 * PreviewPageView::Border;
    // The page width in pixels at zoom 1, so the quotient below is the zoom itself. At 96 dpi a
    // page 2100 wide takes about 794 pixels; a viewport of 824 leaves 800, giving a zoom of about
    // 1.01.
    const double page = doc_.pageSize(page_).width() * logicalDpiX() / 254.0;
    if (page > 0)
        setZoom(available / page);
}

bool ReportPreview::findNext(const QString& text) {
    if (text.isEmpty() || doc_.pageCount() == 0)
        return false;
    // From the item after the last match on the page shown, through every page once.
    int startItem = foundPage_ == page_ ? foundItem_ + 1 : 0;
    // The bound is inclusive, so the starting page is visited again at the end, this time from its
    // first item. With 3 pages and page 1 shown the order is 1, 2, 0, 1. That finds matches ahead
    // of the starting item, and a sole match is found again.
    for (int n = 0; n <= doc_.pageCount(); ++n) {
        const int p = (page_ + n) % doc_.pageCount();
        // Pages other than the cached one are decoded into this local copy, so a long search
        // neither replaces the cache nor raises pagesDrawn_.
        const PreparedPage page = p == decoded_ ? cache_ : doc_.page(p);
        for (int i = startItem; i < static_cast<int>(page.items.size()); ++i) {
            const PreparedItem& item = page.items[static_cast<size_t>(i)];
            if (item.kind == PreparedItem::Text && item.text.contains(text, Qt::CaseInsensitive)) {
                // The match is recorded before setCurrentPage, which would clear found_ if
                // foundPage_ still named a different page.
                foundPage_ = p;
                foundItem_ = i;
                found_ = item.box;
                setCurrentPage(p);
                // setCurrentPage returns early when the match is on the page already shown, so the
                // new highlight needs its own repaint.
                view_->update();
                const double s = view_->scale();
                // Scrolls to the box's top left corner, with the border added because the page is
                // painted that far in. At 96 dpi and zoom 1 a box at (100, 200) gives the point
                // (49, 87).
                scroll_->ensureVisible(static_cast<int>(item.box.x() * s) + PreviewPageView::Border,
                                       static_cast<int>(item.box.y() * s) + PreviewPageView::Border,
                                       50, 50);
                return true;
            }
        }
        // Only the first page visited may start in the middle.
        startItem = 0;
    }
    return false;
}

// Brings toolbar and view in line with page_ and zoom_. It hides QWidget::update(), so a plain
// repaint of the view is requested on view_ instead.
void ReportPreview::update() {
    if (doc_.pageCount() > 0) {
        // Without the blocker, setValue would signal back into setCurrentPage, and for a page not
        // yet decoded that would run update() again inside this call.
        const QSignalBlocker block(pageBox_);
        pageBox_->setValue(page_ + 1);
    }
    zoomLabel_->setText(QStringLiteral(" %1% ").arg(std::lround(zoom_ * 100)));
    view_->relayout();
}

// The error is caught here because this runs as a slot, and an exception must not travel up
// through Qt's event loop.
void ReportPreview::print() {
    try {
        PrintReport(doc_, printerName_, true, this);
    } catch (const ReportError& e) {
        //% "Printing failed"
        QMessageBox::critical(this, qtTrId("report.printFailed"), e.message());
    }
}

// The format only sets the suggested file name and the filter, such as "PDF (*.pdf)". The export
// call gets just the path, so the name chosen in the dialog decides what is written.
void ReportPreview::exportAs(const QString& format) {
    const QString base = doc_.name().isEmpty() ? QStringLiteral("Korvalin") : doc_.name();
    const QString path =
        QFileDialog::getSaveFileName(this, windowTitle(), base + QLatin1Char('.') + format,
                                     QStringLiteral("%1 (*.%2)").arg(format.toUpper(), format));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        ExportByExtension(doc_, path);
    } catch (const ReportError& e) {
        //% "Export failed"
        QMessageBox::critical(this, qtTrId("report.exportFailed"), e.message());
    }
}

} // namespace kvl::report
