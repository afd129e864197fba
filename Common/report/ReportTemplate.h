#pragma once

// A report template as read from its file (TEMPLATES.md): the page, the bands and their objects.
// Lengths are kept in tenths of a millimetre.

#include "Expression.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <vector>

namespace kvl::report {

constexpr qint64 MaxTemplateBytes = 4 * 1024 * 1024;
constexpr int MaxTemplateBands = 500;
constexpr int MaxTemplateObjects = 5000;
constexpr int TemplateVersion = 1;
// The filter of the file dialogs that choose a template.
constexpr const char* TemplateFileFilter = "Report templates (*.kvr)";

enum class BandKind {
    Title,
    PageHeader,
    PageFooter,
    GroupHeader,
    GroupFooter,
    Master,
    Detail,
    Summary
};
enum class ObjectKind { Text, Picture, BarCode, Line, Rect };
enum class BarCodeKind { Code128, Code39 };

struct TextStyle {
    QString family;
    double sizePx = 13; // pixels of 1/96 inch, as the designer's fonts are given
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool operator==(const TextStyle&) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    int line = 0;
    int x = 0, y = 0, width = 0, height = 0; // a line: from (x, y) by (width, height)
    // Text
    TextTemplate text;
    TextStyle style;
    QColor background;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    bool stretch = false;
    bool html = false;
    // Picture: a file name or the bytes of a blob field; bar code: the text to encode
    Expression source;
    bool keepAspect = true;
    BarCodeKind barCode = BarCodeKind::Code128;
    bool showText = true;
    // Line and rectangle
    int lineWidth = 2; // tenths of a millimetre
    QColor color = Qt::black;
    QColor fill;
};

struct Band {
    BandKind kind = BandKind::Master;
    QString name;
    int line = 0;
    int height = 0;
    QString dataset;      // master and detail bands
    Expression condition; // group header: a new group starts when its value changes
    Expression pageBreak; // group header: a new page before a new group when true
    std::vector<ReportObject> objects;
};

// Group headers, one master band with its details, and group footers (innermost first).
struct Section {
    std::vector<int> groupHeaders;
    int master = -1;
    std::vector<int> details;
    std::vector<int> groupFooters;
};

struct ReportTemplate {
    QString fileName;
    int pageWidth = 2100, pageHeight = 2970;
    int marginLeft = 100, marginTop = 100, marginRight = 100, marginBottom = 100;
    Expression columns;
    int columnGap = 0;
    TextStyle font;
    std::vector<Band> bands;
    int title = -1, pageHeader = -1, pageFooter = -1, summary = -1;
    std::vector<Section> sections;

    // True when any object asks for the number of pages (which takes a counting pass).
    bool usesName(const QString& name) const;
};

// Reads a template. Throws ReportError naming the file and the line for anything that is not a
// template of ours (another format, a DTD or entity, a wrong element or value, a bad expression).
ReportTemplate ParseTemplate(const QByteArray& xml, const QString& fileName);
ReportTemplate LoadTemplate(const QString& path);

} // namespace kvl::report
