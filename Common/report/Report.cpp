#include "Report.h"

#include "BarCode.h"
#include "ReportFont.h"

#include "Common/ui/MiniHtmlText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace kvl::report {

namespace {

// A text longer than this is cut: a page cannot show more, and laying out megabytes would stall.
constexpr int MaxTextLength = 20000;
constexpr int MaxColumns = 10;

QString Lower(const QString& s) {
    return s.toLower();
}

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

} // namespace

// ---- One pass of the layout

class ReportRun : public ExpressionContext {
public:
    ReportRun(Report& report, PreparedReport& out, int totalPages, bool counting)
        : r_(report), t_(report.template_), out_(out), total_(totalPages), counting_(counting),
          firstPage_(out.pageCount()), accumulators_(report.aggregates_.size()) {}

    int execute() {
        evaluateColumns();
        openDatasets();
        newPage();
        for (const Section& s : t_.sections)
            runSection(s);
        if (t_.summary >= 0)
            placeBand(t_.summary, false, -1);
        finishPage();
        return pagesMade_;
    }

    // ---- ExpressionContext

    QVariant fieldValue(const QString& dataset, const QString& field) override {
        const QString key = Lower(dataset) + QLatin1Char('.') + Lower(field);
        auto cached = fields_.constFind(key);
        if (cached == fields_.constEnd()) {
            const auto entry = r_.datasets_.constFind(Lower(dataset));
            if (entry == r_.datasets_.constEnd())
                throw ReportError(QStringLiteral("unknown dataset '%1'").arg(dataset));
            if (!entry->dataset->isOpen())
                throw ReportError(QStringLiteral("dataset '%1' is not open").arg(dataset));
            const int index = entry->dataset->fieldIndex(field);
            if (index < 0)
                throw ReportError(
                    QStringLiteral("dataset '%1' has no field '%2'").arg(entry->name, field));
            cached = fields_.insert(key, {entry->dataset, index});
        }
        if (cached->first == snapshotOf_)
            return cached->second < static_cast<int>(snapshot_.size())
                       ? snapshot_[static_cast<size_t>(cached->second)]
                       : QVariant();
        return cached->first->value(cached->second);
    }

    QVariant variable(const QString& name) override {
        const QString lower = Lower(name);
        if (lower == QLatin1String("page"))
            return pageNumber();
        if (lower == QLatin1String("totalpages"))
            return counting_ ? pageNumber() : total_;
        if (lower == QLatin1String("date"))
            return r_.date_.date();
        if (lower == QLatin1String("line"))
            return line_;
        const auto it = r_.variables_.constFind(lower);
        if (it != r_.variables_.constEnd())
            return *it;
        if (r_.resolver_)
            return r_.resolver_(name);
        throw ReportError(QStringLiteral("unknown variable '%1'").arg(name));
    }

    QVariant callFunction(const QString& name, const QVariantList& args) override {
        const auto it = r_.functions_.constFind(Lower(name));
        if (it == r_.functions_.constEnd())
            throw ReportError(QStringLiteral("unknown function '%1'").arg(name));
        return (*it)(args);
    }

    QVariant aggregateValue(int slot) override {
        if (slot < 0 || slot >= static_cast<int>(accumulators_.size()))
            return {};
        const Accumulator& a = accumulators_[static_cast<size_t>(slot)];
        switch (r_.aggregates_[static_cast<size_t>(slot)].kind) {
        case AggregateKind::Count:
            return a.count;
        case AggregateKind::Sum:
            return a.integral ? QVariant(a.intSum) : QVariant(a.sum);
        case AggregateKind::Avg:
            return a.values == 0 ? QVariant(0) : QVariant(a.sum / static_cast<double>(a.values));
        case AggregateKind::Min:
            return a.min;
        case AggregateKind::Max:
            return a.max;
        }
        return {};
    }

private:
    struct Accumulator {
        qlonglong count = 0;
        qlonglong values = 0;
        double sum = 0;
        qlonglong intSum = 0;
        bool integral = true;
        QVariant min, max;
    };

    int pageNumber() const { return firstPage_ + pagesMade_; }

    // Runs `f`, naming the template line and the object (or band) in its errors.
    template <class F>
    auto guarded(const Band& band, const ReportObject* object, F&& f) -> decltype(f()) {
        try {
            return f();
        } catch (const ReportError& e) {
            if (object)
                throw ReportError(QStringLiteral("%1 line %2, object %3: %4")
                                      .arg(t_.fileName)
                                      .arg(object->line)
                                      .arg(object->name, e.message()));
            throw ReportError(QStringLiteral("%1 line %2, band %3: %4")
                                  .arg(t_.fileName)
                                  .arg(band.line)
                                  .arg(band.name, e.message()));
        }
    }

    void evaluateColumns() {
        columns_ = 1;
        if (!t_.columns.isEmpty()) {
            QVariant v;
            try {
                v = t_.columns.evaluate(*this);
            } catch (const ReportError& e) {
                throw ReportError(QStringLiteral("%1: columns: %2").arg(t_.fileName, e.message()));
            }
            double n = 1;
            if (ValueToNumber(v, n))
                columns_ = std::clamp(static_cast<int>(n), 1, MaxColumns);
        }
        const int content = t_.pageWidth - t_.marginLeft - t_.marginRight;
        columnWidth_ = std::max(1, (content - (columns_ - 1) * t_.columnGap) / columns_);
    }

    void openDatasets() {
        for (const Section& s : t_.sections) {
            std::vector<int> bands{s.master};
            bands.insert(bands.end(), s.details.begin(), s.details.end());
            for (int b : bands) {
                const Band& band = t_.bands[static_cast<size_t>(b)];
                const auto it = r_.datasets_.constFind(Lower(band.dataset));
                if (it == r_.datasets_.constEnd())
                    guarded(band, nullptr, [&] {
                        throw ReportError(QStringLiteral("unknown dataset '%1'").arg(band.dataset));
                    });
                if (band.kind == BandKind::Master && it->engineOpens && !it->dataset->isOpen())
                    guarded(band, nullptr, [&] { it->dataset->open(); });
            }
        }
    }

    Dataset& datasetOf(const Band& band) {
        const auto& entry = r_.datasets_[Lower(band.dataset)];
        if (!entry.dataset->isOpen()) {
            if (!entry.engineOpens)
                guarded(band, nullptr, [&] {
                    throw ReportError(QStringLiteral("dataset '%1' is not open").arg(entry.name));
                });
            guarded(band, nullptr, [&] { entry.dataset->open(); });
        }
        return *entry.dataset;
    }

    // ---- Pages

    void newPage() {
        if (pageOpen_)
            finishPage();
        pageOpen_ = true;
        ++pagesMade_;
        page_ = PreparedPage{t_.pageWidth, t_.pageHeight, {}};
        for (size_t i = 0; i < accumulators_.size(); ++i)
            if (r_.aggregates_[i].resetPerPage)
                accumulators_[i] = {};
        y_ = t_.marginTop;
        column_ = 0;
        pageHasData_ = false;
        bottom_ = t_.pageHeight - t_.marginBottom;
        if (t_.pageFooter >= 0)
            bottom_ -= t_.bands[static_cast<size_t>(t_.pageFooter)].height;
        if (pagesMade_ == 1 && t_.title >= 0)
            placeFixed(t_.title, y_);
        if (t_.pageHeader >= 0)
            placeFixed(t_.pageHeader, y_);
        dataTop_ = y_;
    }

    void finishPage() {
        if (!pageOpen_)
            return;
        if (t_.pageFooter >= 0) {
            int y = t_.pageHeight - t_.marginBottom -
                    t_.bands[static_cast<size_t>(t_.pageFooter)].height;
            placeFixed(t_.pageFooter, y);
        }
        if (!counting_)
            out_.addPage(page_);
        page_.items.clear();
        pageOpen_ = false;
    }

    // A band of the page frame at `y`, the whole width; `y` moves past it.
    void placeFixed(int bandIndex, int& y) {
        std::vector<PreparedItem> items;
        const int height = buildBand(bandIndex, t_.marginLeft, -1, items);
        shift(items, y);
        y += height;
    }

    // A band of the data area (in the current column unless `wide`), on a new column or page when
    // it does not fit.
    void placeBand(int bandIndex, bool inColumn, int row) {
        std::vector<PreparedItem> items;
        int height = buildBand(bandIndex, columnX(inColumn), row, items);
        if (y_ + height > bottom_ && y_ > dataTop_) {
            if (inColumn && column_ + 1 < columns_) {
                ++column_;
                y_ = dataTop_;
            } else {
                newPage();
            }
            items.clear();
            height = buildBand(bandIndex, columnX(inColumn), row, items);
        }
        shift(items, y_);
        y_ += height;
        pageHasData_ = true;
    }

    int columnX(bool inColumn) const {
        return t_.marginLeft + (inColumn ? column_ * (columnWidth_ + t_.columnGap) : 0);
    }

    void shift(std::vector<PreparedItem>& items, int y) {
        for (PreparedItem& i : items) {
            i.box.translate(0, y);
            page_.items.push_back(std::move(i));
        }
    }

    // ---- Sections, groups, rows

    void runSection(const Section& s) {
        const Band& master = t_.bands[static_cast<size_t>(s.master)];
        Dataset& ds = datasetOf(master);
        guarded(master, nullptr, [&] { ds.first(); });
        const size_t groups = s.groupHeaders.size();
        std::vector<QVariant> current(groups);
        bool any = false;
        line_ = 0;
        while (!guarded(master, nullptr, [&] { return ds.eof(); })) {
            std::vector<QVariant> values(groups);
            for (size_t g = 0; g < groups; ++g) {
                const Band& h = t_.bands[static_cast<size_t>(s.groupHeaders[g])];
                values[g] = guarded(h, nullptr, [&] { return h.condition.evaluate(*this); });
            }
            size_t changed = any ? groups : 0;
            for (size_t g = 0; any && g < groups; ++g) {
                if (values[g] != current[g] && CompareValues(values[g], current[g]) != 0) {
                    changed = g;
                    break;
                }
            }
            if (any && changed < groups)
                closeGroups(s, changed, ds);
            for (size_t g = changed; g < groups; ++g) {
                const int hi = s.groupHeaders[g];
                const Band& h = t_.bands[static_cast<size_t>(hi)];
                if (!h.pageBreak.isEmpty() && pageHasData_ &&
                    guarded(h, nullptr, [&] { return IsTrue(h.pageBreak.evaluate(*this)); }))
                    newPage();
                for (size_t i = 0; i < accumulators_.size(); ++i)
                    if (r_.aggregates_[i].resetGroup == hi)
                        accumulators_[i] = {};
                placeBand(hi, true, -1);
            }
            ++line_;
            accumulate(s.master);
            placeBand(s.master, true, row_++);
            for (int d : s.details)
                runDetail(master, d);
            // Group footers are printed after the dataset has moved on: they read this row.
            if (!s.groupFooters.empty()) {
                const QStringList names = ds.fields();
                snapshot_.resize(static_cast<size_t>(names.size()));
                for (int i = 0; i < names.size(); ++i)
                    snapshot_[static_cast<size_t>(i)] = ds.value(i);
            }
            current = std::move(values);
            any = true;
            guarded(master, nullptr, [&] { ds.next(); });
        }
        if (any)
            closeGroups(s, 0, ds);
    }

    // Footers of the groups from the innermost down to `level`, reading the last row.
    void closeGroups(const Section& s, size_t level, Dataset& ds) {
        snapshotOf_ = &ds;
        const size_t groups = s.groupHeaders.size();
        for (size_t g = groups; g-- > level;) {
            const size_t footer = groups - 1 - g;
            if (footer < s.groupFooters.size())
                placeBand(s.groupFooters[footer], true, -1);
        }
        snapshotOf_ = nullptr;
    }

    void runDetail(const Band& master, int detailIndex) {
        const Band& detail = t_.bands[static_cast<size_t>(detailIndex)];
        if (r_.detailHook_)
            guarded(detail, nullptr, [&] { r_.detailHook_(master.dataset, detail.dataset); });
        Dataset& ds = datasetOf(detail);
        guarded(detail, nullptr, [&] { ds.first(); });
        while (!guarded(detail, nullptr, [&] { return ds.eof(); })) {
            accumulate(detailIndex);
            placeBand(detailIndex, true, row_++);
            guarded(detail, nullptr, [&] { ds.next(); });
        }
    }

    void accumulate(int bandIndex) {
        for (size_t i = 0; i < accumulators_.size(); ++i) {
            const Report::AggregateSlot& slot = r_.aggregates_[i];
            if (slot.dataBand != bandIndex)
                continue;
            Accumulator& a = accumulators_[i];
            ++a.count;
            if (!slot.argument)
                continue;
            const QVariant v = Expression::evaluateNode(*slot.argument, *this);
            if (v.isNull())
                continue;
            double d = 0;
            if (ValueToNumber(v, d)) {
                ++a.values;
                a.sum += d;
                const bool integral =
                    v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
                a.integral = a.integral && integral;
                if (integral)
                    a.intSum += v.toLongLong();
            }
            if (a.min.isNull() || CompareValues(v, a.min) < 0)
                a.min = v;
            if (a.max.isNull() || CompareValues(v, a.max) > 0)
                a.max = v;
        }
    }

    // ---- Objects

    int styleIndex(const TextStyle& s) {
        return out_.addStyle({s.family, s.sizePx, s.bold, s.italic, s.underline});
    }

    const QFontMetricsF& metrics(int style) {
        auto it = metrics_.find(style);
        if (it == metrics_.end())
            it = metrics_.emplace(style, QFontMetricsF(ReportFont(out_.style(style)))).first;
        return it->second;
    }

    // The items of one band with their tops relative to the band; returns its height.
    int buildBand(int bandIndex, int x, int row, std::vector<PreparedItem>& items) {
        const Band& band = t_.bands[static_cast<size_t>(bandIndex)];
        int height = band.height;
        int object = 0;
        for (const ReportObject& o : band.objects) {
            ++object;
            const size_t first = items.size();
            const int bottom = guarded(band, &o, [&] { return buildObject(o, x, items); });
            height = std::max(height, bottom);
            for (size_t i = first; i < items.size(); ++i) {
                items[i].row = row;
                items[i].object = object;
            }
        }
        return height;
    }

    // Returns the bottom of the object within its band.
    int buildObject(const ReportObject& o, int bandX, std::vector<PreparedItem>& items) {
        const QRect box(bandX + o.x, o.y, o.width, o.height);
        switch (o.kind) {
        case ObjectKind::Text:
            return buildText(o, box, items);
        case ObjectKind::Picture:
            buildPicture(o, box, items);
            break;
        case ObjectKind::BarCode:
            buildBarCode(o, box, items);
            break;
        case ObjectKind::Line:
        case ObjectKind::Rect: {
            PreparedItem i;
            i.kind = o.kind == ObjectKind::Line ? PreparedItem::Line : PreparedItem::Rect;
            i.box = box;
            i.color = o.color.rgba();
            i.fill = o.fill.isValid() ? o.fill.rgba() : 0;
            i.lineWidth = o.lineWidth;
            items.push_back(std::move(i));
            break;
        }
        }
        return o.kind == ObjectKind::Line ? std::max(o.y, o.y + o.height) : o.y + o.height;
    }

    struct Piece {
        QString text;
        int style;
        QRgb color;
        QRgb background;
        bool space;
        bool breakBefore;
        double width;
    };
    struct LineRun {
        QString text;
        int style;
        QRgb color;
        QRgb background;
        double x;
        double width;
    };
    struct TextLine {
        std::vector<LineRun> runs;
        double width = 0;
        double ascent = 0;
        double height = 0;
    };

    std::vector<Piece> pieces(const ReportObject& o, const QString& text) {
        std::vector<Piece> out;
        const auto add = [&](const QString& s, const TextStyle& style, QRgb background,
                             bool breakBefore) {
            const int st = styleIndex(style);
            const QRgb color = style.color.rgba();
            bool pendingBreak = breakBefore;
            const QStringList paragraphs = s.split(QLatin1Char('\n'));
            for (int p = 0; p < paragraphs.size(); ++p) {
                if (p > 0)
                    pendingBreak = true;
                QString word;
                bool wordIsSpace = false;
                const auto flush = [&] {
                    if (word.isEmpty())
                        return;
                    out.push_back({word, st, color, background, wordIsSpace, pendingBreak,
                                   metrics(st).horizontalAdvance(word)});
                    pendingBreak = false;
                    word.clear();
                };
                for (const QChar c : paragraphs[p]) {
                    const bool space = c == QLatin1Char(' ');
                    if (!word.isEmpty() && space != wordIsSpace)
                        flush();
                    wordIsSpace = space;
                    word += c == QLatin1Char('\r') || c == QLatin1Char('\t') ? QLatin1Char(' ') : c;
                }
                flush();
                if (pendingBreak)
                    out.push_back({QString(), st, color, background, false, true, 0});
                pendingBreak = false;
            }
        };
        if (!o.html) {
            add(text, o.style, 0, false);
            return out;
        }
        const kvl::ui::MiniHtmlDocument doc = kvl::ui::ParseMiniHtml(text);
        for (const kvl::ui::MiniHtmlRun& run : doc.runs) {
            TextStyle s = o.style;
            s.bold = s.bold || run.bold;
            s.italic = s.italic || run.italic;
            s.underline = s.underline || run.underline;
            if (run.color.isValid())
                s.color = run.color;
            if (run.pointSize > 0)
                s.sizePx = run.pointSize * 96.0 / 72.0;
            if (!run.face.isEmpty())
                s.family = run.face;
            add(run.text, s, run.background.isValid() ? run.background.rgba() : 0, run.lineBreak);
        }
        return out;
    }

    // Greedy line filling, in hundredths of a millimetre.
    std::vector<TextLine> breakLines(std::vector<Piece>& list, double width, bool wrap,
                                     int baseStyle) {
        std::vector<TextLine> lines(1);
        const auto append = [&](const Piece& p) {
            TextLine& l = lines.back();
            if (!l.runs.empty() && l.runs.back().style == p.style &&
                l.runs.back().color == p.color && l.runs.back().background == p.background) {
                l.runs.back().text += p.text;
                l.runs.back().width += p.width;
            } else {
                l.runs.push_back({p.text, p.style, p.color, p.background, l.width, p.width});
            }
            l.width += p.width;
        };
        for (size_t i = 0; i < list.size(); ++i) {
            Piece p = list[i];
            if (p.breakBefore && !(lines.size() == 1 && lines.back().runs.empty() && i == 0))
                lines.emplace_back();
            if (p.text.isEmpty())
                continue;
            TextLine& l = lines.back();
            if (p.space) {
                if (wrap && l.runs.empty() && lines.size() > 1 && !p.breakBefore)
                    continue; // no leading space on a wrapped line
                append(p);
                continue;
            }
            if (wrap && l.width + p.width > width && !l.runs.empty()) {
                // Trailing spaces stay on the line they end.
                lines.emplace_back();
            }
            if (wrap && p.width > width) {
                // A word longer than the line is cut where it fills it.
                const QFontMetricsF& m = metrics(p.style);
                QString rest = p.text;
                while (!rest.isEmpty()) {
                    int n = 1;
                    while (n < rest.size() && m.horizontalAdvance(rest.left(n + 1)) <= width)
                        ++n;
                    Piece part = p;
                    part.text = rest.left(n);
                    part.width = m.horizontalAdvance(part.text);
                    if (!lines.back().runs.empty())
                        lines.emplace_back();
                    append(part);
                    rest = rest.mid(n);
                }
                continue;
            }
            append(p);
        }
        for (TextLine& l : lines) {
            // Trailing spaces take no room for the alignment.
            while (!l.runs.empty() && l.runs.back().text.endsWith(QLatin1Char(' '))) {
                LineRun& r = l.runs.back();
                while (r.text.endsWith(QLatin1Char(' ')))
                    r.text.chop(1);
                const double w = metrics(r.style).horizontalAdvance(r.text);
                l.width -= r.width - w;
                r.width = w;
                if (!r.text.isEmpty())
                    break;
                l.runs.pop_back();
            }
            double ascent = metrics(baseStyle).ascent(), height = metrics(baseStyle).height();
            for (const LineRun& r : l.runs) {
                ascent = std::max(ascent, metrics(r.style).ascent());
                height = std::max(height, metrics(r.style).height());
            }
            l.ascent = ascent;
            l.height = height;
        }
        return lines;
    }

    int buildText(const ReportObject& o, const QRect& box, std::vector<PreparedItem>& items) {
        QString text = o.text.evaluate(*this);
        if (text.size() > MaxTextLength) {
            text.truncate(MaxTextLength);
            out_.addWarning(QStringLiteral("%1 line %2, object %3: text cut to %4 characters")
                                .arg(t_.fileName)
                                .arg(o.line)
                                .arg(o.name)
                                .arg(MaxTextLength));
        }
        const int baseStyle = styleIndex(o.style);
        std::vector<Piece> list = pieces(o, text);
        const double width = box.width() * 10.0;
        // An empty text needs no room: a stretching one of height 0 then takes none.
        std::vector<TextLine> lines =
            text.isEmpty() ? std::vector<TextLine>() : breakLines(list, width, o.wrap, baseStyle);
        double textHeight = 0;
        for (const TextLine& l : lines)
            textHeight += l.height;
        const int neededHeight = Round(textHeight / 10.0);
        int height = box.height();
        if (o.stretch)
            height = std::max(height, std::min(neededHeight, t_.pageHeight));
        if (o.background.isValid()) {
            PreparedItem bg;
            bg.kind = PreparedItem::Rect;
            bg.box = QRect(box.x(), box.y(), box.width(), height);
            bg.color = 0;
            bg.fill = o.background.rgba();
            items.push_back(std::move(bg));
        }
        double top = box.y() * 10.0;
        if (textHeight < height * 10.0) {
            if (o.align & Qt::AlignVCenter)
                top += (height * 10.0 - textHeight) / 2;
            else if (o.align & Qt::AlignBottom)
                top += height * 10.0 - textHeight;
        }
        const double limit = (box.y() + height) * 10.0 + 1;
        bool firstLine = true;
        for (const TextLine& l : lines) {
            if (!firstLine && top + l.height > limit)
                break; // clipped by the object's height
            firstLine = false;
            double x = box.x() * 10.0;
            if (o.align & Qt::AlignHCenter)
                x += (width - l.width) / 2;
            else if (o.align & Qt::AlignRight)
                x += width - l.width;
            for (const LineRun& r : l.runs) {
                const QFontMetricsF& m = metrics(r.style);
                PreparedItem i;
                i.kind = PreparedItem::Text;
                i.text = r.text;
                i.style = r.style;
                i.color = r.color;
                i.fill = r.background;
                const double runTop = top + l.ascent - m.ascent();
                i.box = QRect(Round((x + r.x) / 10), Round(runTop / 10), Round(r.width / 10),
                              Round(m.height() / 10));
                items.push_back(std::move(i));
            }
            top += l.height;
        }
        return box.y() + height;
    }

    void buildPicture(const ReportObject& o, const QRect& box, std::vector<PreparedItem>& items) {
        if (counting_)
            return;
        const QVariant v = o.source.evaluate(*this);
        QString key;
        QByteArray data;
        QString path;
        if (v.typeId() == QMetaType::QByteArray) {
            data = v.toByteArray();
            if (data.isEmpty())
                return;
            key = QStringLiteral("blob:") +
                  QString::fromLatin1(
                      QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
        } else {
            path = ValueToText(v).trimmed();
            if (path.isEmpty())
                return;
            QFileInfo info(path);
            if (info.isRelative() && !r_.templateFolder_.isEmpty())
                info.setFile(r_.templateFolder_ + QLatin1Char('/') + path);
            if (!info.isFile())
                return; // a logo that is not there is simply not printed
            path = info.absoluteFilePath();
            key =
                QStringLiteral("file:%1:%2").arg(path).arg(info.lastModified().toMSecsSinceEpoch());
        }
        const bool svg =
            path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ||
            (path.isEmpty() && (data.trimmed().startsWith("<svg") ||
                                (data.trimmed().startsWith("<?xml") && data.contains("<svg"))));
        if (svg)
            key += QStringLiteral(":%1x%2").arg(box.width()).arg(box.height());
        int index = out_.pictureIndex(key);
        if (index < 0) {
            QImage image = svg ? renderSvg(path, data, box.size()) : readImage(path, data);
            if (image.isNull()) {
                out_.addWarning(QStringLiteral("%1 line %2, object %3: %4 is no picture")
                                    .arg(t_.fileName)
                                    .arg(o.line)
                                    .arg(o.name, path.isEmpty()
                                                     ? QStringLiteral("the field")
                                                     : QStringLiteral("'%1'").arg(path)));
                return;
            }
            index = out_.addPicture(key, image);
        }
        const QImage& image = out_.picture(index);
        QRect target = box;
        if (o.keepAspect && image.width() > 0 && image.height() > 0) {
            const QSize fitted = image.size().scaled(box.size(), Qt::KeepAspectRatio);
            target = QRect(box.x() + (box.width() - fitted.width()) / 2,
                           box.y() + (box.height() - fitted.height()) / 2, fitted.width(),
                           fitted.height());
        }
        PreparedItem i;
        i.kind = PreparedItem::Picture;
        i.box = target;
        i.picture = index;
        items.push_back(std::move(i));
    }

    static QImage readImage(const QString& path, const QByteArray& data) {
        QBuffer buffer;
        QImageReader reader;
        if (path.isEmpty()) {
            buffer.setData(data);
            buffer.open(QIODevice::ReadOnly);
            reader.setDevice(&buffer);
        } else {
            reader.setFileName(path);
        }
        // A picture that claims a huge size is refused before its pixels are allocated.
        const QSize size = reader.size();
        if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > 40'000'000)
            return {};
        return reader.read();
    }

    static QImage renderSvg(const QString& path, const QByteArray& data, const QSize& box) {
        QSvgRenderer svg;
        if (!(path.isEmpty() ? svg.load(data) : svg.load(path)) || !svg.isValid())
            return {};
        // 300 dots per inch at the picture's printed size.
        const QSize pixels(std::clamp(box.width() * 300 / 254, 1, 4000),
                           std::clamp(box.height() * 300 / 254, 1, 4000));
        QImage image(svg.defaultSize().scaled(pixels, Qt::KeepAspectRatio),
                     QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        return image;
    }

    void buildBarCode(const ReportObject& o, const QRect& box, std::vector<PreparedItem>& items) {
        const QString text = ValueToText(o.source.evaluate(*this)).trimmed();
        if (text.isEmpty())
            return;
        PreparedItem bars;
        bars.kind = PreparedItem::BarCode;
        bars.bars = EncodeBarCode(o.barCode, text);
        bars.box = box;
        if (o.showText) {
            const int st = styleIndex(o.style);
            const QFontMetricsF& m = metrics(st);
            const int textHeight = Round(m.height() / 10);
            bars.box.setHeight(std::max(1, box.height() - textHeight));
            PreparedItem caption;
            caption.kind = PreparedItem::Text;
            caption.text = text;
            caption.style = st;
            caption.color = o.style.color.rgba();
            const int w = Round(m.horizontalAdvance(text) / 10);
            caption.box =
                QRect(box.x() + (box.width() - w) / 2, box.y() + bars.box.height(), w, textHeight);
            items.push_back(std::move(bars));
            items.push_back(std::move(caption));
            return;
        }
        items.push_back(std::move(bars));
    }

    Report& r_;
    const ReportTemplate& t_;
    PreparedReport& out_;
    int total_;
    bool counting_;
    int firstPage_;
    std::vector<Accumulator> accumulators_;
    QHash<QString, std::pair<Dataset*, int>> fields_;
    std::map<int, QFontMetricsF> metrics_;
    const Dataset* snapshotOf_ = nullptr;
    std::vector<QVariant> snapshot_;

    PreparedPage page_;
    bool pageOpen_ = false;
    bool pageHasData_ = false;
    int pagesMade_ = 0;
    int y_ = 0, bottom_ = 0, dataTop_ = 0;
    int columns_ = 1, column_ = 0, columnWidth_ = 0;
    int row_ = 0;
    int line_ = 0;
};

// ---- Report

Report::Report() = default;
Report::~Report() = default;

void Report::load(const QString& path) {
    loaded_ = false;
    template_ = LoadTemplate(path);
    templateFolder_ = QFileInfo(path).absolutePath();
    compile();
    loaded_ = true;
}

void Report::loadFromData(const QByteArray& xml, const QString& fileName) {
    loaded_ = false;
    template_ = ParseTemplate(xml, fileName);
    templateFolder_.clear();
    compile();
    loaded_ = true;
}

// Gives every aggregate its slot, the data band whose rows it counts and when it starts again.
void Report::compile() {
    aggregates_.clear();
    const ReportTemplate& t = template_;
    const int firstMaster = t.sections.empty() ? -1 : t.sections.front().master;
    std::vector<int> sectionMaster(t.bands.size(), firstMaster);
    for (const Section& s : t.sections) {
        for (int b : s.groupHeaders)
            sectionMaster[static_cast<size_t>(b)] = s.master;
        for (int b : s.groupFooters)
            sectionMaster[static_cast<size_t>(b)] = s.master;
        for (int b : s.details)
            sectionMaster[static_cast<size_t>(b)] = b;
        sectionMaster[static_cast<size_t>(s.master)] = s.master;
    }
    for (size_t bi = 0; bi < t.bands.size(); ++bi) {
        const Band& band = t.bands[bi];
        std::vector<AggregateCall> calls;
        for (const ReportObject& o : band.objects) {
            o.text.aggregates(calls);
            o.source.aggregates(calls);
        }
        int resetGroup = -1;
        if (band.kind == BandKind::GroupHeader) {
            resetGroup = static_cast<int>(bi);
        } else if (band.kind == BandKind::GroupFooter) {
            for (const Section& s : t.sections) {
                const auto it =
                    std::find(s.groupFooters.begin(), s.groupFooters.end(), static_cast<int>(bi));
                if (it != s.groupFooters.end())
                    resetGroup = s.groupHeaders[s.groupHeaders.size() - 1 -
                                                static_cast<size_t>(it - s.groupFooters.begin())];
            }
        }
        for (const AggregateCall& call : calls) {
            AggregateSlot slot{call.kind, call.argument, sectionMaster[bi], resetGroup,
                               band.kind == BandKind::PageHeader ||
                                   band.kind == BandKind::PageFooter};
            if (!call.band.isEmpty()) {
                slot.dataBand = -1;
                for (size_t j = 0; j < t.bands.size(); ++j)
                    if (t.bands[j].name.compare(call.band, Qt::CaseInsensitive) == 0 &&
                        (t.bands[j].kind == BandKind::Master ||
                         t.bands[j].kind == BandKind::Detail))
                        slot.dataBand = static_cast<int>(j);
                if (slot.dataBand < 0)
                    throw ReportError(QStringLiteral("%1 line %2: no data band named '%3'")
                                          .arg(t.fileName)
                                          .arg(band.line)
                                          .arg(call.band));
            }
            *call.slot = static_cast<int>(aggregates_.size());
            aggregates_.push_back(std::move(slot));
        }
    }
}

void Report::addDataset(const QString& name, Dataset* dataset, bool engineOpens,
                        bool engineCloses) {
    datasets_.insert(Lower(name), {name, dataset, engineOpens, engineCloses});
}

void Report::clearDatasets() {
    datasets_.clear();
}

void Report::setVariable(const QString& name, const QVariant& value) {
    variables_.insert(Lower(name), value);
}

void Report::clearVariables() {
    variables_.clear();
}

void Report::registerFunction(const QString& name, const Function& function) {
    functions_.insert(Lower(name), function);
}

int Report::run(PreparedReport& out, int totalPages, bool counting) {
    if (!loaded_)
        throw ReportError(QStringLiteral("no template loaded"));
    if (counting) {
        // The counting pass keeps no pages; styles go to a scratch document.
        PreparedReport scratch;
        for (int i = 0; i < out.pageCount(); ++i)
            scratch.addPage(PreparedPage{});
        ReportRun run(*this, scratch, totalPages, true);
        return run.execute();
    }
    ReportRun run(*this, out, totalPages, false);
    const int pages = run.execute();
    closeDatasets();
    return pages;
}

void Report::closeDatasets() {
    for (const DatasetEntry& e : std::as_const(datasets_))
        if (e.engineCloses && e.dataset->isOpen())
            e.dataset->close();
}

namespace {
// [Date] is one moment for every pass of a preparation, unless the caller fixed it.
class DateOfRun {
public:
    explicit DateOfRun(QDateTime& date) : date_(date), fixed_(date.isValid()) {
        if (!fixed_)
            date_ = QDateTime::currentDateTime();
    }
    ~DateOfRun() {
        if (!fixed_)
            date_ = QDateTime();
    }
    DateOfRun(const DateOfRun&) = delete;
    DateOfRun& operator=(const DateOfRun&) = delete;

private:
    QDateTime& date_;
    bool fixed_;
};
} // namespace

void Report::prepare(PreparedReport& out, bool clearPages) {
    if (clearPages)
        out.clear();
    const DateOfRun date(date_);
    int total = 0;
    if (template_.usesName(QStringLiteral("TotalPages")))
        total = out.pageCount() + run(out, 0, true);
    run(out, total, false);
}

void PrepareChain(const std::vector<Report*>& reports, PreparedReport& out) {
    out.clear();
    int total = 0;
    bool counted = false;
    for (Report* r : reports)
        counted = counted || r->template_.usesName(QStringLiteral("TotalPages"));
    std::vector<std::unique_ptr<DateOfRun>> dates;
    dates.reserve(reports.size());
    for (Report* r : reports)
        dates.push_back(std::make_unique<DateOfRun>(r->date_));
    if (counted) {
        PreparedReport counting;
        for (Report* r : reports) {
            const int pages = r->run(counting, 0, true);
            for (int i = 0; i < pages; ++i)
                counting.addPage(PreparedPage{});
            total += pages;
        }
    }
    for (Report* r : reports)
        r->run(out, total, false);
}

} // namespace kvl::report
