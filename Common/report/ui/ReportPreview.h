#pragma once

// The preview window of a prepared report: one page at a time (only the page shown is decoded and
// drawn, however long the document), zoom, find, navigation, print and export.

#include "Common/report/PreparedReport.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;

namespace kvl::report {

class PreviewPageView;

class ReportPreview : public QMainWindow {
    Q_OBJECT
public:
    explicit ReportPreview(PreparedReport doc, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& document() const { return doc_; }
    int currentPage() const { return page_; }
    void setCurrentPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    // Goes to the next text that holds `text` (any case), from the page shown; false when none.
    bool findNext(const QString& text);
    // The page box of the last match (tenths of a millimetre); empty when none.
    QRect foundBox() const { return found_; }
    // Pages decoded and drawn since the window opened.
    int pagesDrawn() const { return pagesDrawn_; }
    // The printer that "Print" offers first (empty: the default).
    void setPrinterName(const QString& name) { printerName_ = name; }

    // What the page view shows.
    const PreparedPage& shownPage();

private:
    void print();
    void exportAs(const QString& format);
    void update();

    PreparedReport doc_;
    int page_ = 0;
    double zoom_ = 1.0;
    int decoded_ = -1;
    PreparedPage cache_;
    int pagesDrawn_ = 0;
    QRect found_;
    int foundPage_ = -1;
    int foundItem_ = -1;
    QString printerName_;
    PreviewPageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QLineEdit* findEdit_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
};

} // namespace kvl::report
