#include "PreparedReport.h"

#include <QDataStream>
#include <QIODevice>

namespace kvl::report {

namespace {
constexpr int MaxWarnings = 100;
}

void PreparedReport::addPage(const PreparedPage& page) {
    QByteArray raw;
    {
        QDataStream out(&raw, QIODevice::WriteOnly);
        out << static_cast<quint32>(page.items.size());
        for (const PreparedItem& i : page.items) {
            out << static_cast<quint8>(i.kind) << qint32(i.box.x()) << qint32(i.box.y())
                << qint32(i.box.width()) << qint32(i.box.height()) << i.color << qint32(i.row)
                << qint32(i.object);
            switch (i.kind) {
            case PreparedItem::Text:
                out << qint32(i.style) << i.fill << i.text.toUtf8();
                break;
            case PreparedItem::Picture:
                out << qint32(i.picture);
                break;
            case PreparedItem::BarCode:
                out << i.bars;
                break;
            case PreparedItem::Line:
            case PreparedItem::Rect:
                out << qint32(i.lineWidth) << i.fill;
                break;
            }
        }
    }
    Encoded e{page.width, page.height, qCompress(raw, 1)};
    encodedBytes_ += e.data.size();
    pages_.push_back(std::move(e));
}

PreparedPage PreparedReport::page(int index) const {
    const Encoded& e = pages_.at(static_cast<size_t>(index));
    PreparedPage page;
    page.width = e.width;
    page.height = e.height;
    QDataStream in(qUncompress(e.data));
    quint32 count = 0;
    in >> count;
    page.items.resize(count);
    for (PreparedItem& i : page.items) {
        quint8 kind = 0;
        qint32 x = 0, y = 0, w = 0, h = 0, row = 0, object = 0;
        in >> kind >> x >> y >> w >> h >> i.color >> row >> object;
        i.kind = static_cast<PreparedItem::Kind>(kind);
        i.box = QRect(x, y, w, h);
        i.row = row;
        i.object = object;
        qint32 v = 0;
        switch (i.kind) {
        case PreparedItem::Text: {
            QByteArray text;
            in >> v >> i.fill >> text;
            i.style = v;
            i.text = QString::fromUtf8(text);
            break;
        }
        case PreparedItem::Picture:
            in >> v;
            i.picture = v;
            break;
        case PreparedItem::BarCode:
            in >> i.bars;
            break;
        case PreparedItem::Line:
        case PreparedItem::Rect:
            in >> v >> i.fill;
            i.lineWidth = v;
            break;
        }
    }
    return page;
}

QSize PreparedReport::pageSize(int index) const {
    const Encoded& e = pages_.at(static_cast<size_t>(index));
    return {e.width, e.height};
}

void PreparedReport::clear() {
    pages_.clear();
    styles_.clear();
    pictures_.clear();
    pictureKeys_.clear();
    warnings_.clear();
    encodedBytes_ = 0;
}

int PreparedReport::addStyle(const PreparedStyle& style) {
    for (size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == style)
            return static_cast<int>(i);
    styles_.push_back(style);
    return static_cast<int>(styles_.size()) - 1;
}

int PreparedReport::addPicture(const QString& key, const QImage& image) {
    const int known = pictureKeys_.value(key, -1);
    if (known >= 0)
        return known;
    pictures_.push_back(image);
    const int index = static_cast<int>(pictures_.size()) - 1;
    pictureKeys_.insert(key, index);
    return index;
}

void PreparedReport::addWarning(const QString& warning) {
    if (warnings_.size() < MaxWarnings && !warnings_.contains(warning))
        warnings_.append(warning);
}

} // namespace kvl::report
