/*
 * Writes a prepared report to PDF, HTML, CSV or PNG, with ExportByExtension choosing the exporter
 * from the file suffix. PDF and PNG paint through RenderPage, while HTML and CSV walk the items of
 * each page themselves. Page sizes and item boxes are in tenths of a millimetre and are converted
 * on output. Output goes through a QSaveFile that is committed last, so an exception before the
 * commit leaves any existing file at that path as it was.
 */
#include "ReportExport.h"

#include "PageRenderer.h"
#include "ReportError.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace kvl::report {

namespace {

// Being noreturn, this can end a failure branch at any depth. The exception unwinds through the
// caller's QSaveFile, which discards its temporary data because it was not committed.
[[noreturn]] void WriteFailed(const QString& path, const QString& why) {
    throw ReportError(QStringLiteral("%1: cannot be written (%2)").arg(path, why));
}

// Until commit() succeeds, the data is not under the final name. It also reports write errors from
// earlier on, so its result has to be checked even when each write seemed to succeed.
void Commit(QSaveFile& file) {
    if (!file.commit())
        WriteFailed(file.fileName(), file.errorString());
}

// A short write counts as a failure, as does the -1 that write() returns on error; neither equals
// the size of the data.
void Write(QSaveFile& file, const QByteArray& data) {
    if (file.write(data) != data.size())
        WriteFailed(file.fileName(), file.errorString());
}

// The title lands inside XML, so it is escaped: a name such as "A & B" would otherwise make the
// packet malformed.
QString Xmp(const QString& title) {
    return QStringLiteral(
               "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
               "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
               " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
               "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
               "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
               "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
               "   <dc:title><rdf:Alt><rdf:li "
               "xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
               "   <dc:creator><rdf:Seq><rdf:li>Tarnwick</rdf:li></rdf:Seq></dc:creator>\n"
               "   <xmp:CreatorTool>Korvalin</xmp:CreatorTool>\n"
               "   <pdf:Producer>Korvalin</pdf:Producer>\n"
               "  </rdf:Description>\n"
               " </rdf:RDF>\n"
               "</x:xmpmeta>\n"
               "<?xpacket end=\"w\"?>")
        .arg(title.toHtmlEscaped());
}

// A page of 2100 x 2970 becomes 210 x 297 mm. ExactMatch keeps an odd size as it is instead of
// snapping it to a standard paper size close by.
QPageSize PageSizeOf(const QSize& tenths) {
    return QPageSize(QSizeF(tenths.width() / 10.0, tenths.height() / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
}

// 2105 gives "210.5mm". QString::number ignores the user's locale, so the separator is the dot
// that CSS requires.
QString Mm(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1) + QStringLiteral("mm");
}

// HexRgb yields #rrggbb and drops the alpha, so a fully transparent colour would come out opaque.
// Callers for which that matters test qAlpha first.
QString Css(QRgb c) {
    return QColor::fromRgba(c).name(QColor::HexRgb);
}

// A font family inside a style attribute: a face named by a database text must not end the
// attribute or the declaration.
QString CssFamily(QString family) {
    static const QRegularExpression unsafe(QStringLiteral("[^\\w \\-.]"));
    return family.remove(unsafe);
}

// Text is quoted only if it holds the separator, a quote or a line break. Inner quotes are doubled
// before the outer ones are added: a"b;c becomes "a""b;c".
QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QImage RenderPageImage(const PreparedReport& doc, int page, int dotsPerInch) {
    const QSize size = doc.pageSize(page);
    // 254 tenths of a millimetre make an inch: 2100 wide at 96 dpi gives 2100 * 96 / 254 = 793
    // pixels. The minimum of 1 keeps a tiny page from producing an empty, hence null, image.
    QImage image(std::max(1, size.width() * dotsPerInch / 254),
                 std::max(1, size.height() * dotsPerInch / 254), QImage::Format_RGB32);
    // QImage signals a failed allocation by being null, not by throwing.
    if (image.isNull())
        throw ReportError(QStringLiteral("page %1 is too large for a picture").arg(page + 1));
    image.setDotsPerMeterX(static_cast<int>(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(static_cast<int>(dotsPerInch / 0.0254));
    // A new QImage has uninitialised pixels, so the paper has to be painted before the items.
    image.fill(Qt::white);
    QPainter painter(&image);
    RenderPage(painter, doc, doc.page(page), dotsPerInch);
    return image;
}

void ExportPdf(const PreparedReport& doc, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(path, file.errorString());
    {
        // The writer and painter live in an inner block so that both are finished with the file
        // before Commit renames it.
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setCreator(QStringLiteral("Korvalin"));
        const QString title = doc.name().isEmpty() ? QStringLiteral("Korvalin") : doc.name();
        writer.setTitle(title);
        // This packet replaces the metadata Qt would generate, so the title has to be given here
        // as well as in setTitle.
        writer.setDocumentXmpMetadata(Xmp(title).toUtf8());
        writer.setResolution(1200);
        // Without margins the painter's origin is the corner of the sheet, which the item
        // positions are measured from.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // begin() starts the first page, so its size must be set beforehand; the loop therefore
        // calls newPage() only from the second page on.
        if (doc.pageCount() > 0)
            writer.setPageSize(PageSizeOf(doc.pageSize(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            WriteFailed(path, QStringLiteral("the PDF writer did not start"));
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) {
                // A page size applies to pages started after it is set, so it comes before
                // newPage(). Pages of one document may differ in size.
                writer.setPageSize(PageSizeOf(doc.pageSize(i)));
                if (!writer.newPage())
                    WriteFailed(path, QStringLiteral("page %1").arg(i + 1));
            }
            RenderPage(painter, doc, doc.page(i), writer.resolution());
        }
        // Ended explicitly because the destructor would swallow the result.
        if (!painter.end())
            WriteFailed(path, QStringLiteral("the PDF writer failed"));
    }
    Commit(file);
}

// Head and body are built separately: which picture rules the style sheet needs is known only
// after all pages have been walked. The whole text stays in memory until the single write at the
// end.
void ExportHtml(const PreparedReport& doc, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(path, file.errorString());
    const QString title =
        (doc.name().isEmpty() ? QStringLiteral("Korvalin") : doc.name()).toHtmlEscaped();
    QString head =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
            "<meta name=\"generator\" content=\"Korvalin\"><title>%1</title>\n<style>\n"
            "body{background:#888;margin:0;padding:8px}\n"
            ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden}\n"
            ".page span{position:absolute;white-space:pre;line-height:1}\n"
            ".page div{position:absolute;background-size:100% 100%}\n"
            ".page svg{position:absolute;left:0;top:0}\n")
            .arg(title);
    // Indexed by picture number; true once some page shows that picture.
    std::vector<bool> used;
    QString body;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const PreparedPage page = doc.page(p);
        body += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                    .arg(Mm(page.width), Mm(page.height));
        // Bars, lines and rectangles of a page share one svg. Its viewBox is in tenths of a
        // millimetre, so their boxes go in unconverted, unlike those of texts and pictures, which
        // pass through Mm().
        QString svg;
        for (const PreparedItem& i : page.items) {
            switch (i.kind) {
            case PreparedItem::Text: {
                const PreparedStyle& s = doc.style(i.style);
                QString style =
                    QStringLiteral("left:%1;top:%2;font-family:'%3';font-size:%4px;color:%5")
                        .arg(Mm(i.box.x()), Mm(i.box.y()), CssFamily(s.family))
                        .arg(s.sizePx)
                        .arg(Css(i.color));
                if (s.bold)
                    style += QStringLiteral(";font-weight:bold");
                if (s.italic)
                    style += QStringLiteral(";font-style:italic");
                if (s.underline)
                    style += QStringLiteral(";text-decoration:underline");
                if (qAlpha(i.fill) != 0)
                    style += QStringLiteral(";background:%1").arg(Css(i.fill));
                // Both values are inserted by one arg() call, so a "%1" or "%2" within the
                // report's text is not taken for a placeholder.
                body += QStringLiteral("<span style=\"%1\">%2</span>\n")
                            .arg(style, i.text.toHtmlEscaped());
                break;
            }
            case PreparedItem::Picture:
                // A negative number means there is no picture to show.
                if (i.picture < 0)
                    break;
                // Grows on demand, new entries being false: picture 4 seen first gives five
                // entries, with 0 to 3 unused.
                if (used.size() <= static_cast<size_t>(i.picture))
                    used.resize(static_cast<size_t>(i.picture) + 1);
                used[static_cast<size_t>(i.picture)] = true;
                body +=
                    QStringLiteral(
                        "<div class=\"p%1\" style=\"left:%2;top:%3;width:%4;height:%5\"></div>\n")
                        .arg(i.picture)
                        .arg(Mm(i.box.x()), Mm(i.box.y()), Mm(i.box.width()), Mm(i.box.height()));
                break;
            case PreparedItem::BarCode: {
                // The 20 are blank modules, 10 on either side. Widths 2, 1, 1 in a box 240 wide
                // make 24 modules of 10 units: drawing starts 100 in, with a bar of 20, a gap of
                // 10 and a bar of 10, leaving 100 free.
                int modules = 20;
                for (const char w : i.bars)
                    modules += w;
                const double module = i.box.width() / static_cast<double>(modules);
                double x = i.box.x() + 10 * module;
                // The widths alternate between bar and gap, beginning with a bar; gaps only
                // advance x.
                bool bar = true;
                for (const char w : i.bars) {
                    if (bar)
                        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                              "fill=\"#000\"/>")
                                   .arg(x, 0, 'f', 3)
                                   .arg(i.box.y())
                                   .arg(w * module, 0, 'f', 3)
                                   .arg(i.box.height());
                    x += w * module;
                    bar = !bar;
                }
                svg += QLatin1Char('\n');
                break;
            }
            case PreparedItem::Line:
                // The box holds the start point and the offset to the end point. A width of 0 is
                // drawn as 1 here, whereas for a rectangle it means no outline.
                svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                                      "stroke-width=\"%6\"/>\n")
                           .arg(i.box.x())
                           .arg(i.box.y())
                           .arg(i.box.x() + i.box.width())
                           .arg(i.box.y() + i.box.height())
                           .arg(Css(i.color))
                           .arg(std::max(1, i.lineWidth));
                break;
            case PreparedItem::Rect:
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                      "fill=\"%5\" stroke=\"%6\" stroke-width=\"%7\"/>\n")
                           .arg(i.box.x())
                           .arg(i.box.y())
                           .arg(i.box.width())
                           .arg(i.box.height())
                           .arg(qAlpha(i.fill) ? Css(i.fill) : QStringLiteral("none"))
                           .arg(qAlpha(i.color) && i.lineWidth > 0 ? Css(i.color)
                                                                   : QStringLiteral("none"))
                           .arg(i.lineWidth);
                break;
            }
        }
        if (!svg.isEmpty())
            body +=
                QStringLiteral("<svg width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">\n%5</svg>\n")
                    .arg(Mm(page.width), Mm(page.height))
                    .arg(page.width)
                    .arg(page.height)
                    .arg(svg);
        body += QStringLiteral("</div>\n");
    }
    // Every picture once, however many pages show it.
    for (size_t p = 0; p < used.size(); ++p) {
        if (!used[p])
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Embedded as base64 PNG, so the page needs no files beside it.
        doc.picture(static_cast<int>(p)).save(&buffer, "PNG");
        head += QStringLiteral(".p%1{background-image:url(data:image/png;base64,%2)}\n")
                    .arg(p)
                    .arg(QString::fromLatin1(png.toBase64()));
    }
    head += QStringLiteral("</style></head><body>\n");
    Write(file, (head + body + QStringLiteral("</body></html>\n")).toUtf8());
    Commit(file);
}

// Each run of texts with the same row number on a page becomes one record. Texts with a negative
// row and items that are not text are left out. Grouping starts afresh on each page, so a row
// continuing on the next page yields a second record.
void ExportCsv(const PreparedReport& doc, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        WriteFailed(path, file.errorString());
    QByteArray out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const PreparedPage page = doc.page(p);
        size_t i = 0;
        while (i < page.items.size()) {
            const PreparedItem& first = page.items[i];
            if (first.row < 0 || first.kind != PreparedItem::Text) {
                ++i;
                continue;
            }
            // The texts of one row, object by object; the runs of an object joined, its lines by a
            // space.
            QStringList fields;
            int object = -1, lineTop = 0;
            // Skippable items do not end a record; only a text of another non-negative row does.
            // With rows 5, -1, 5, 6 the two fives form one record and the loop stops at 6, where
            // the outer loop resumes.
            for (; i < page.items.size() &&
                   (page.items[i].row == first.row || page.items[i].row < 0 ||
                    page.items[i].kind != PreparedItem::Text);
                 ++i) {
                const PreparedItem& item = page.items[i];
                if (item.row != first.row || item.kind != PreparedItem::Text)
                    continue;
                // Only a change of object opens a new field, so the runs of an object must be
                // adjacent to be joined.
                if (item.object != object) {
                    fields.append(item.text);
                    object = item.object;
                } else {
                    // A run counts as a new line when its top lies more than half its height below
                    // the previous run's top. With height 40 and the last top at 100, 115 stays on
                    // the line and 140 gets a space.
                    if (item.box.y() > lineTop + item.box.height() / 2)
                        fields.last() += QLatin1Char(' ');
                    fields.last() += item.text;
                }
                lineTop = item.box.y();
            }
            QStringList quoted;
            for (const QString& f : fields)
                quoted.append(CsvField(f));
            out += quoted.join(QLatin1Char(';')).toUtf8() + "\r\n";
        }
        // Checked after each page: beyond 1 MiB the buffer is handed to the file, which limits
        // memory on long reports.
        if (out.size() > 1 << 20) {
            Write(file, out);
            out.clear();
        }
    }
    // The rest may be empty, which passes the size check; a document without rows gives an empty
    // file.
    Write(file, out);
    Commit(file);
}

QStringList ExportPng(const PreparedReport& doc, const QString& path, int dotsPerInch) {
    QStringList files;
    const QFileInfo info(path);
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QString name =
            doc.pageCount() == 1
                ? path
                : info.path() + QLatin1Char('/') + info.completeBaseName() +
                      QStringLiteral("_%1.").arg(p + 1) +
                      (info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix());
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            WriteFailed(name, file.errorString());
        // The format is named explicitly because saving to a device gives no file name to derive
        // it from.
        if (!RenderPageImage(doc, p, dotsPerInch).save(&file, "PNG"))
            WriteFailed(name, QStringLiteral("the picture could not be encoded"));
        Commit(file);
        files.append(name);
    }
    return files;
}

// Returns the files written, which for PNG can be several and need not include the given path. The
// suffix is compared in lower case; an unknown or missing one throws before any file is opened.
QStringList ExportByExtension(const PreparedReport& doc, const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        ExportPdf(doc, path);
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        ExportHtml(doc, path);
    else if (ext == QLatin1String("csv"))
        ExportCsv(doc, path);
    else if (ext == QLatin1String("png"))
        return ExportPng(doc, path);
    else
        throw ReportError(QStringLiteral("%1: export to .pdf, .html, .csv or .png").arg(path));
    return {path};
}

} // namespace kvl::report
