#pragma once

// A prepared report: its pages as positioned items (text runs, pictures, bar codes, lines,
// rectangles), in tenths of a millimetre. Pages are kept encoded and compressed, and pictures and
// text styles once each, so a document of thousands of pages stays small; page() decodes one.

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace kvl::report {

struct PreparedStyle {
    QString family;
    double sizePx = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const PreparedStyle&) const = default;
};

struct PreparedItem {
    enum Kind : quint8 { Text, Picture, BarCode, Line, Rect };
    Kind kind = Text;
    QRect box;    // a line: from box.topLeft() by (width, height), which may be negative
    QString text; // Text: the run
    QRgb color = 0xff000000;
    QRgb fill = 0;     // Rect (and the background of a text run): 0 for none
    int style = 0;     // Text: index of styles
    int picture = -1;  // Picture: index of pictures
    int lineWidth = 0; // Line, Rect: tenths of a millimetre
    QByteArray bars;   // BarCode: module widths, bar first
    int row = -1;      // the data row of a master or detail band, numbered through the document
    int object = 0;    // items of one object share its number within their row
};

struct PreparedPage {
    int width = 2100;
    int height = 2970;
    std::vector<PreparedItem> items;
};

class PreparedReport {
public:
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    int pageCount() const { return static_cast<int>(pages_.size()); }
    PreparedPage page(int index) const;
    QSize pageSize(int index) const;
    void addPage(const PreparedPage& page);
    void clear();

    int addStyle(const PreparedStyle& style);
    const PreparedStyle& style(int index) const { return styles_.at(static_cast<size_t>(index)); }
    // A picture is kept once for every key (its file or the hash of its bytes).
    int addPicture(const QString& key, const QImage& image);
    int pictureIndex(const QString& key) const { return pictureKeys_.value(key, -1); }
    const QImage& picture(int index) const { return pictures_.at(static_cast<size_t>(index)); }

    // Problems that did not stop the report (a picture that could not be read).
    const QStringList& warnings() const { return warnings_; }
    void addWarning(const QString& warning);

    // Bytes the encoded pages take.
    qint64 encodedBytes() const { return encodedBytes_; }

private:
    struct Encoded {
        int width;
        int height;
        QByteArray data;
    };
    QString name_;
    std::vector<Encoded> pages_;
    std::vector<PreparedStyle> styles_;
    std::vector<QImage> pictures_;
    QHash<QString, int> pictureKeys_;
    QStringList warnings_;
    qint64 encodedBytes_ = 0;
};

} // namespace kvl::report
