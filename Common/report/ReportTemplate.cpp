/*
 * Turns the XML text of a report template into a ReportTemplate, or throws ReportError naming the
 * file and mostly the line. LoadTemplate reads the file and passes its bytes to ParseTemplate,
 * which runs one Reader over them. The Reader checks size and entities on the raw bytes, lets
 * pugixml build the tree, then walks the root's children in file order: the page sets measures and
 * the default font, and each band is read with its objects and then filed into a section by its
 * position. So order in the file matters: text read before the page element does not get the
 * page's font. Lengths are kept in tenths of a millimetre, font sizes in pixels.
 */
#include "ReportTemplate.h"

#include "Common/ui/MiniHtmlText.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <pugixml.hpp>

#include <cmath>

namespace kvl::report {

namespace {

constexpr const char* RootName = "kvreport";

// Good for a single read(): pending_ carries state from one band to the next and is not reset at
// the start.
class Reader {
public:
    Reader(const QByteArray& xml, QString fileName) : xml_(xml), fileName_(std::move(fileName)) {}

    // Checks run from cheap to costly: size, entities, syntax, prolog, root and version, and then
    // the content. The first failure throws, so a caller never receives a half-filled template.
    ReportTemplate read() {
        // Needed although LoadTemplate checks too, because ParseTemplate also takes bytes that did
        // not come through it.
        if (xml_.size() > MaxTemplateBytes)
            throw ReportError(QStringLiteral("%1: larger than %2 bytes, no template")
                                  .arg(fileName_)
                                  .arg(MaxTemplateBytes));
        // Works on raw bytes before parsing, so it covers comments and CDATA as well: a bare '&'
        // inside a comment is refused.
        checkEntities();
        pugi::xml_document doc;
        // By default pugixml drops the document type and the XML declaration silently. These two
        // options keep them as nodes; without them the checks in the loop below would find nothing
        // to refuse.
        const unsigned options =
            pugi::parse_default | pugi::parse_doctype | pugi::parse_declaration;
        // The encoding is fixed instead of detected, which is why a declaration naming another one
        // is refused below. load_buffer parses a copy, so xml_ stays intact for lineOf.
        const pugi::xml_parse_result result = doc.load_buffer(
            xml_.constData(), static_cast<size_t>(xml_.size()), options, pugi::encoding_utf8);
        if (!result)
            fail(static_cast<qsizetype>(result.offset),
                 QStringLiteral("not a report template (%1)")
                     .arg(QLatin1String(result.description())));
        pugi::xml_node root;
        for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_doctype)
                fail(n, QStringLiteral("a document type declaration is not allowed"));
            if (n.type() == pugi::node_declaration) {
                const QString enc = QString::fromUtf8(n.attribute("encoding").value());
                // A declaration without an encoding passes, since UTF-8 is the XML default.
                if (!enc.isEmpty() && enc.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
                    fail(n, QStringLiteral("the encoding must be UTF-8"));
            }
            if (n.type() == pugi::node_element)
                root = n;
        }
        if (!root || QLatin1String(root.name()) != QLatin1String(RootName))
            fail(root, QStringLiteral("not a report template: the root element must be <%1>")
                           .arg(QLatin1String(RootName)));
        // Compared as text, so a missing version or one written with a leading zero is refused
        // too.
        const QString version = QString::fromUtf8(root.attribute("version").value());
        if (version != QString::number(TemplateVersion))
            fail(root,
                 QStringLiteral("template version '%1' is not supported (this program reads %2)")
                     .arg(version.left(20))
                     .arg(TemplateVersion));

        ReportTemplate t;
        t.fileName = fileName_;
        // Stands until the page element names a font, and for good when it names none.
        t.font.family = QStringLiteral("Arial");
        bool pageSeen = false;
        // Counted across all bands, so the object limit holds for the whole template and not for
        // each band.
        int objects = 0;
        for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
            // Comments and loose text between the elements are skipped.
            if (n.type() != pugi::node_element)
                continue;
            const QLatin1String name(n.name());
            if (name == QLatin1String("page")) {
                if (pageSeen)
                    fail(n, QStringLiteral("a second <page>"));
                pageSeen = true;
                readPage(n, t);
            } else if (name == QLatin1String("band")) {
                // Tested before the band is added, so a template with exactly the maximum number
                // of bands is still accepted.
                if (static_cast<int>(t.bands.size()) >= MaxTemplateBands)
                    fail(n, QStringLiteral("more than %1 bands").arg(MaxTemplateBands));
                // readBand sees t without the new band, and place() expects it as the last entry
                // of t.bands; keep these two steps in this order.
                t.bands.push_back(readBand(n, t, objects));
                place(n, t);
            } else {
                fail(n, QStringLiteral("unknown element <%1>").arg(name));
            }
        }
        // Group headers wait in pending_ until a master band takes them. Those left at the end
        // belong to no section, and the error points at the first of them.
        if (!pending_.empty())
            fail(pendingNode_, QStringLiteral("a group header without a master band"));
        return t;
    }

private:
    int lineOf(qsizetype offset) const {
        return static_cast<int>(
                   QByteArrayView(xml_.constData(), std::clamp<qsizetype>(offset, 0, xml_.size()))
                       .count('\n')) +
               1;
    }
    // Being noreturn, it lets functions such as flag() and expression() end in a call to it
    // without a return value.
    [[noreturn]] void fail(qsizetype offset, const QString& message) const {
        throw ReportError(
            QStringLiteral("%1 line %2: %3").arg(fileName_).arg(lineOf(offset)).arg(message));
    }
    [[noreturn]] void fail(const pugi::xml_node& n, const QString& message) const {
        fail(n ? static_cast<qsizetype>(n.offset_debug()) : 0, message);
    }
    [[noreturn]] void failObject(const pugi::xml_node& n, const QString& object,
                                 const QString& message) const {
        fail(n, QStringLiteral("object %1: %2").arg(object, message));
    }

    // Only the five predefined entities and character references: a named entity would need a
    // DTD, which templates never have.
    void checkEntities() const {
        // "&amp;" and "&#65;" match, "&nbsp;" and a lone '&' do not.
        static const QRegularExpression ok(
            QStringLiteral("^&(lt|gt|amp|quot|apos|#[0-9]{1,7}|#x[0-9A-Fa-f]{1,6});"));
        // The longest accepted reference has 10 characters ("&#x", six hex digits, ";"), so a
        // piece of 12 bytes holds it whole. Reading the piece as Latin-1 keeps one character per
        // byte, even if the cut splits a UTF-8 sequence.
        for (qsizetype i = xml_.indexOf('&'); i >= 0; i = xml_.indexOf('&', i + 1)) {
            const QString piece = QString::fromLatin1(xml_.mid(i, 12));
            if (!ok.match(piece).hasMatch())
                fail(i, QStringLiteral("entity references are not allowed"));
        }
    }

    // The fallback is for a missing attribute; one that is present but empty returns an empty
    // string. Callers that want both treated alike test for empty themselves.
    QString attr(const pugi::xml_node& n, const char* name, const QString& fallback = {}) const {
        const pugi::xml_attribute a = n.attribute(name);
        return a ? QString::fromUtf8(a.value()) : fallback;
    }
    // Turns a misspelt attribute into an error instead of a silently used default. Names are
    // compared with case. A new attribute must be added to its element's list as well as read.
    void allowOnly(const pugi::xml_node& n, std::initializer_list<const char*> names) const {
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
            bool known = false;
            for (const char* k : names)
                known = known || qstrcmp(a.name(), k) == 0;
            if (!known)
                fail(n, QStringLiteral("<%1> has no attribute '%2'")
                            .arg(QLatin1String(n.name()), QString::fromUtf8(a.name()).left(40)));
        }
    }
    // A length in millimetres, kept in tenths.
    int length(const pugi::xml_node& n, const char* name, int fallback,
               bool allowNegative = false) const {
        // The fallback is already in tenths, while the attribute is in millimetres: a fallback of
        // 2 means 0.2 mm. An attribute that is present but empty is an error here, unlike in
        // flag() and color().
        const pugi::xml_attribute a = n.attribute(name);
        if (!a)
            return fallback;
        bool ok = false;
        const double mm = QString::fromUtf8(a.value()).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(mm) || mm > 10000 || mm < (allowNegative ? -10000 : 0))
            fail(n, QStringLiteral("'%1' is no length in millimetres: %2")
                        .arg(QLatin1String(name), QString::fromUtf8(a.value()).left(40)));
        // Rounds to the nearest tenth, halves away from zero: 2.25 mm becomes 23.
        return static_cast<int>(std::lround(mm * 10));
    }
    // Case and surrounding blanks do not matter, and an empty value counts as missing.
    bool flag(const pugi::xml_node& n, const char* name, bool fallback) const {
        const QString v = attr(n, name).trimmed().toLower();
        if (v.isEmpty())
            return fallback;
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        fail(n,
             QStringLiteral("'%1' is true or false, not %2").arg(QLatin1String(name), v.left(40)));
    }
    // The fallback may be an invalid QColor: background and fill pass one, so that "not given"
    // stays distinguishable from a real colour.
    QColor color(const pugi::xml_node& n, const char* name, const QColor& fallback) const {
        const QString v = attr(n, name).trimmed();
        if (v.isEmpty())
            return fallback;
        QColor c = MiniColor(v);
        if (!c.isValid())
            fail(n, QStringLiteral("'%1' is no colour: %2").arg(QLatin1String(name), v.left(40)));
        return c;
    }
    // The suite's colour names ("clRed") and "#rrggbb", else a name Qt knows ("red").
    static QColor MiniColor(const QString& v) {
        // The suite's names are tried first and win where both tables know a name.
        const QColor c = kvl::ui::MiniHtmlColor(v);
        return c.isValid() ? c : QColor::fromString(v);
    }
    // A missing attribute is parsed as empty text, so a caller that requires an expression must
    // test isEmpty() afterwards, as readBand does for the condition.
    Expression expression(const pugi::xml_node& n, const char* name,
                          const QString& object = {}) const {
        const QString text = attr(n, name);
        // The parser's error is thrown again with the file, line and attribute name in front, and
        // with the object's name when one is given.
        try {
            return Expression::parse(text);
        } catch (const ReportError& e) {
            if (!object.isEmpty())
                failObject(n, object,
                           QStringLiteral("%1: %2").arg(QLatin1String(name), e.message()));
            fail(n, QStringLiteral("%1: %2").arg(QLatin1String(name), e.message()));
        }
    }

    void readPage(const pugi::xml_node& n, ReportTemplate& t) const {
        allowOnly(n,
                  {"size", "orientation", "margins", "columns", "column-gap", "font", "font-size"});
        const QString size = attr(n, "size", QStringLiteral("A4")).trimmed();
        // Upright width and height in tenths of a millimetre. Keys are lower case because the
        // lookup lowers the given size.
        static const QHash<QString, QPair<int, int>> sizes{{QStringLiteral("a3"), {2970, 4200}},
                                                           {QStringLiteral("a4"), {2100, 2970}},
                                                           {QStringLiteral("a5"), {1480, 2100}},
                                                           {QStringLiteral("letter"), {2159, 2794}},
                                                           {QStringLiteral("legal"), {2159, 3556}}};
        // Width and height in millimetres: "210 x 99.5" gives 2100 by 995.
        static const QRegularExpression custom(
            QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*x\\s*(\\d+(?:\\.\\d+)?)$"));
        if (sizes.contains(size.toLower())) {
            std::tie(t.pageWidth, t.pageHeight) = sizes.value(size.toLower());
        } else if (const auto m = custom.match(size); m.hasMatch()) {
            t.pageWidth = static_cast<int>(std::lround(m.captured(1).toDouble() * 10));
            t.pageHeight = static_cast<int>(std::lround(m.captured(2).toDouble() * 10));
        } else {
            fail(n, QStringLiteral("unknown page size '%1'").arg(size.left(40)));
        }
        // In tenths: each side from 10 mm to 2 m.
        if (t.pageWidth < 100 || t.pageHeight < 100 || t.pageWidth > 20000 || t.pageHeight > 20000)
            fail(n, QStringLiteral("page size out of range"));
        // Landscape swaps the sides whatever they are: A4 becomes 2970 by 2100, but a custom "297
        // x 210" becomes upright. The swap must come before the margins are checked against the
        // page.
        const QString orientation = attr(n, "orientation", QStringLiteral("portrait")).toLower();
        if (orientation == QLatin1String("landscape"))
            std::swap(t.pageWidth, t.pageHeight);
        else if (orientation != QLatin1String("portrait"))
            fail(n, QStringLiteral("orientation is portrait or landscape"));
        const QStringList margins =
            attr(n, "margins", QStringLiteral("10")).split(QLatin1Char(','));
        std::vector<int> m;
        for (const QString& v : margins) {
            bool ok = false;
            const double mm = v.trimmed().toDouble(&ok);
            if (!ok || mm < 0 || mm > 1000)
                fail(n,
                     QStringLiteral("margins are one length or four (left, top, right, bottom)"));
            m.push_back(static_cast<int>(std::lround(mm * 10)));
        }
        // A single value serves for all four sides: "10" becomes 100, 100, 100, 100. Two, three or
        // more than four values fail at the next check.
        if (m.size() == 1)
            m = {m[0], m[0], m[0], m[0]};
        if (m.size() != 4)
            fail(n, QStringLiteral("margins are one length or four (left, top, right, bottom)"));
        t.marginLeft = m[0];
        t.marginTop = m[1];
        t.marginRight = m[2];
        t.marginBottom = m[3];
        // Equality fails too, so at least a tenth of a millimetre remains in both directions.
        if (t.marginLeft + t.marginRight >= t.pageWidth ||
            t.marginTop + t.marginBottom >= t.pageHeight)
            fail(n, QStringLiteral("the margins leave no room on the page"));
        // An expression has no value yet at this point, so the number of columns cannot be checked
        // against the page width here.
        t.columns = expression(n, "columns");
        t.columnGap = length(n, "column-gap", 0);
        t.font.family = attr(n, "font", t.font.family);
        t.font.sizePx = fontSize(n, t.font.sizePx);
    }

    // Fractions are kept, unlike lengths, which are rounded. A missing or empty attribute gives
    // the fallback.
    double fontSize(const pugi::xml_node& n, double fallback) const {
        const QString v = attr(n, "font-size");
        if (v.isEmpty())
            return fallback;
        bool ok = false;
        const double px = v.toDouble(&ok);
        if (!ok || px < 1 || px > 500)
            fail(n, QStringLiteral("font-size is a number of pixels from 1 to 500"));
        return px;
    }

    // `objects` is the running count for the whole template and is raised here. The band is
    // returned, not added; read() does that.
    Band readBand(const pugi::xml_node& n, const ReportTemplate& t, int& objects) {
        allowOnly(n, {"type", "name", "height", "dataset", "condition", "page-break"});
        static const QHash<QString, BandKind> kinds{
            {QStringLiteral("title"), BandKind::Title},
            {QStringLiteral("page-header"), BandKind::PageHeader},
            {QStringLiteral("page-footer"), BandKind::PageFooter},
            {QStringLiteral("group-header"), BandKind::GroupHeader},
            {QStringLiteral("group-footer"), BandKind::GroupFooter},
            {QStringLiteral("master"), BandKind::Master},
            {QStringLiteral("detail"), BandKind::Detail},
            {QStringLiteral("summary"), BandKind::Summary}};
        // Matched exactly as written, so unlike page size or orientation the type must be lower
        // case.
        const QString type = attr(n, "type");
        if (!kinds.contains(type))
            fail(n, QStringLiteral("unknown band type '%1'").arg(type.left(40)));
        Band b;
        b.kind = kinds.value(type);
        b.line = lineOf(static_cast<qsizetype>(n.offset_debug()));
        // The default name is the type and the band's position among all bands: a master band in
        // third place is "master3".
        b.name = attr(n, "name", QStringLiteral("%1%2").arg(type).arg(t.bands.size() + 1));
        b.height = length(n, "height", 0);
        b.dataset = attr(n, "dataset").trimmed();
        // The dataset rule holds both ways: required for these two kinds, refused for the others.
        // A blank name counts as missing.
        const bool data = b.kind == BandKind::Master || b.kind == BandKind::Detail;
        if (data && b.dataset.isEmpty())
            fail(n, QStringLiteral("a %1 band names its dataset").arg(type));
        if (!data && !b.dataset.isEmpty())
            fail(n, QStringLiteral("only master and detail bands have a dataset"));
        if (b.kind == BandKind::GroupHeader) {
            b.condition = expression(n, "condition");
            if (b.condition.isEmpty())
                fail(n, QStringLiteral("a group header has a condition"));
            b.pageBreak = expression(n, "page-break");
        } else if (n.attribute("condition") || n.attribute("page-break")) {
            // Tests for presence, so even an empty condition is refused on another kind of band.
            fail(n, QStringLiteral("only group headers have a condition or a page break"));
        }
        for (pugi::xml_node o = n.first_child(); o; o = o.next_sibling()) {
            if (o.type() != pugi::node_element)
                continue;
            if (++objects > MaxTemplateObjects)
                fail(o, QStringLiteral("more than %1 objects").arg(MaxTemplateObjects));
            // Numbering starts at 1 in each band, so default object names can repeat between
            // bands.
            b.objects.push_back(readObject(o, t, static_cast<int>(b.objects.size()) + 1));
        }
        return b;
    }

    // The default name is the element and its position among the band's objects: a line placed
    // after one text is "line2".
    ReportObject readObject(const pugi::xml_node& n, const ReportTemplate& t, int index) const {
        ReportObject o;
        const QLatin1String element(n.name());
        o.name = attr(n, "name", QStringLiteral("%1%2").arg(element).arg(index));
        o.line = lineOf(static_cast<qsizetype>(n.offset_debug()));
        if (element == QLatin1String("line")) {
            allowOnly(n, {"name", "x1", "y1", "x2", "y2", "width", "color"});
            o.kind = ObjectKind::Line;
            o.x = length(n, "x1", 0);
            o.y = length(n, "y1", 0);
            // A line keeps its start and the signed distance to its end: x1="50" and x2="20" give
            // x 500 and width -300. Code using width or height must expect negative values for
            // this kind.
            o.width = length(n, "x2", 0) - o.x;
            o.height = length(n, "y2", 0) - o.y;
            o.lineWidth = length(n, "width", 2);
            o.color = color(n, "color", Qt::black);
            return o;
        }
        o.x = length(n, "x", 0);
        o.y = length(n, "y", 0);
        o.width = length(n, "width", 0);
        o.height = length(n, "height", 0);
        if (element == QLatin1String("text")) {
            allowOnly(n, {"name", "x", "y", "width", "height", "font", "font-size", "bold",
                          "italic", "underline", "color", "background", "align", "valign", "wrap",
                          "stretch", "html"});
            o.kind = ObjectKind::Text;
            // Starts from the page's font as read so far; family and size can be overridden per
            // object, while bold, italic and underline are off unless given here.
            o.style = t.font;
            o.style.family = attr(n, "font", t.font.family);
            o.style.sizePx = fontSize(n, t.font.sizePx);
            o.style.bold = flag(n, "bold", false);
            o.style.italic = flag(n, "italic", false);
            o.style.underline = flag(n, "underline", false);
            o.style.color = color(n, "color", Qt::black);
            o.background = color(n, "background", QColor());
            const QString align = attr(n, "align", QStringLiteral("left")).toLower();
            const QString valign = attr(n, "valign", QStringLiteral("top")).toLower();
            Qt::Alignment h = Qt::AlignLeft, v = Qt::AlignTop;
            if (align == QLatin1String("center"))
                h = Qt::AlignHCenter;
            else if (align == QLatin1String("right"))
                h = Qt::AlignRight;
            else if (align != QLatin1String("left"))
                failObject(n, o.name, QStringLiteral("align is left, center or right"));
            if (valign == QLatin1String("center"))
                v = Qt::AlignVCenter;
            else if (valign == QLatin1String("bottom"))
                v = Qt::AlignBottom;
            else if (valign != QLatin1String("top"))
                failObject(n, o.name, QStringLiteral("valign is top, center or bottom"));
            o.align = h | v;
            o.wrap = flag(n, "wrap", true);
            o.stretch = flag(n, "stretch", false);
            o.html = flag(n, "html", false);
            try {
                // pugixml has already decoded the character references, so the template parser
                // sees '<' where the file has "&lt;". An element without text gives an empty
                // string.
                o.text = TextTemplate::parse(QString::fromUtf8(n.text().get()));
            } catch (const ReportError& e) {
                failObject(n, o.name, e.message());
            }
        } else if (element == QLatin1String("picture")) {
            allowOnly(n, {"name", "x", "y", "width", "height", "source", "keep-aspect"});
            o.kind = ObjectKind::Picture;
            o.source = expression(n, "source", o.name);
            o.keepAspect = flag(n, "keep-aspect", true);
        } else if (element == QLatin1String("barcode")) {
            allowOnly(n, {"name", "x", "y", "width", "height", "type", "source", "show-text"});
            o.kind = ObjectKind::BarCode;
            // As with align and valign, case does not matter, and a missing attribute selects the
            // default.
            const QString type = attr(n, "type", QStringLiteral("code128")).toLower();
            if (type == QLatin1String("code128"))
                o.barCode = BarCodeKind::Code128;
            else if (type == QLatin1String("code39"))
                o.barCode = BarCodeKind::Code39;
            else
                failObject(n, o.name, QStringLiteral("bar code type is code128 or code39"));
            o.source = expression(n, "source", o.name);
            o.showText = flag(n, "show-text", true);
            // The page's font is taken whole; the list above admits no font attributes for a bar
            // code.
            o.style = t.font;
        } else if (element == QLatin1String("rect")) {
            allowOnly(n, {"name", "x", "y", "width", "height", "line-width", "color", "fill"});
            o.kind = ObjectKind::Rect;
            o.lineWidth = length(n, "line-width", 2);
            o.color = color(n, "color", Qt::black);
            o.fill = color(n, "fill", QColor());
        } else {
            fail(n, QStringLiteral("unknown object <%1>").arg(element));
        }
        // Comments and loose text inside these objects are tolerated; a nested element is reported
        // at its own line.
        if (n.first_child() && element != QLatin1String("text"))
            for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                if (c.type() == pugi::node_element)
                    fail(c, QStringLiteral("<%1> holds no elements").arg(element));
        return o;
    }

    // Files the band into the template's structure.
    void place(const pugi::xml_node& n, ReportTemplate& t) {
        // Sections and slots store indexes, not pointers, because t.bands may move its elements as
        // it grows. The reference below is good only while nothing is added.
        const int index = static_cast<int>(t.bands.size()) - 1;
        const Band& b = t.bands.back();
        // A negative slot is free. Index 0 is a real band, so the test is >= 0 and not > 0.
        const auto unique = [&](int& slot) {
            if (slot >= 0)
                fail(n, QStringLiteral("a second band of this type"));
            slot = index;
        };
        switch (b.kind) {
        case BandKind::Title:
            unique(t.title);
            break;
        case BandKind::PageHeader:
            unique(t.pageHeader);
            break;
        case BandKind::PageFooter:
            unique(t.pageFooter);
            break;
        case BandKind::Summary:
            unique(t.summary);
            break;
        case BandKind::GroupHeader:
            // Remembers the first waiting header for the error at the end of read().
            if (pending_.empty())
                pendingNode_ = n;
            pending_.push_back(index);
            break;
        // Each master band opens a section and takes the headers waiting before it. Two group
        // headers, master, detail and two group footers give one section with headers 0 and 1,
        // master 2, detail 3 and footers 4 and 5.
        case BandKind::Master: {
            Section s;
            s.groupHeaders = std::move(pending_);
            // A moved-from vector has no guaranteed content; clearing it makes sure the next
            // section starts without these headers.
            pending_.clear();
            s.master = index;
            t.sections.push_back(std::move(s));
            break;
        }
        case BandKind::Detail:
            // A waiting group header means the next section has begun, so a detail can no longer
            // join the previous one.
            if (t.sections.empty() || !pending_.empty())
                fail(n, QStringLiteral("a detail band follows its master band"));
            t.sections.back().details.push_back(index);
            break;
        case BandKind::GroupFooter: {
            if (t.sections.empty() || !pending_.empty())
                fail(n, QStringLiteral("a group footer follows its master band"));
            Section& s = t.sections.back();
            // Keeps footers from outnumbering headers in a section: with two headers a third
            // footer fails. Fewer footers than headers are accepted.
            if (s.groupFooters.size() >= s.groupHeaders.size())
                fail(n, QStringLiteral("a group footer without its group header"));
            s.groupFooters.push_back(index);
            break;
        }
        }
    }

    // A reference, not a copy: the caller's bytes must outlive the Reader.
    const QByteArray& xml_;
    QString fileName_;
    // Indexes in t.bands of group headers still waiting for their master band, in file order.
    std::vector<int> pending_;
    pugi::xml_node pendingNode_;
};

} // namespace

// Asks the column count, the conditions and page breaks of the bands, and the texts and sources of
// their objects, stopping at the first use. Dataset names are not searched. A new expression in
// the template must be added here or its names go unnoticed.
bool ReportTemplate::usesName(const QString& name) const {
    if (columns.usesName(name))
        return true;
    for (const Band& b : bands) {
        if (b.condition.usesName(name) || b.pageBreak.usesName(name))
            return true;
        for (const ReportObject& o : b.objects)
            if (o.text.usesName(name) || o.source.usesName(name))
                return true;
    }
    return false;
}

// The temporary Reader lives until the end of this statement, so its reference to xml stays good
// throughout. The file name serves for messages and is stored in the result; nothing is opened.
ReportTemplate ParseTemplate(const QByteArray& xml, const QString& fileName) {
    return Reader(xml, fileName).read();
}

// A file that cannot be opened is reported with its full path, later errors with the bare file
// name.
ReportTemplate LoadTemplate(const QString& path) {
    QFile f(path);
    const QString name = QFileInfo(path).fileName();
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("%1: cannot be read (%2)").arg(path, f.errorString()));
    // Refuses a large file before it is loaded into memory.
    if (f.size() > MaxTemplateBytes)
        throw ReportError(QStringLiteral("%1: larger than %2 bytes, no template")
                              .arg(name)
                              .arg(MaxTemplateBytes));
    // Reads at most one byte beyond the limit: if the file has grown since the check, or its size
    // was reported too small, the extra byte makes the Reader's own size check fail instead of a
    // cut-off text being parsed.
    return ParseTemplate(f.read(MaxTemplateBytes + 1), name);
}

} // namespace kvl::report
