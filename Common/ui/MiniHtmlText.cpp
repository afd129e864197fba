#include "MiniHtmlText.h"

#include <QHash>

namespace kvl::ui {

namespace {

struct Style {
    QColor color;
    QColor background;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    int pointSize = 0;
    QString face;
};

// The classic colour names, red-green-blue.
const QHash<QString, QRgb>& NamedColors() {
    static const QHash<QString, QRgb> names{
        {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x800000},
        {QStringLiteral("clgreen"), 0x008000},   {QStringLiteral("clolive"), 0x808000},
        {QStringLiteral("clnavy"), 0x000080},    {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x008080},    {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clgrey"), 0x808080},    {QStringLiteral("clsilver"), 0xC0C0C0},
        {QStringLiteral("clred"), 0xFF0000},     {QStringLiteral("cllime"), 0x00FF00},
        {QStringLiteral("clyellow"), 0xFFFF00},  {QStringLiteral("clblue"), 0x0000FF},
        {QStringLiteral("clfuchsia"), 0xFF00FF}, {QStringLiteral("claqua"), 0x00FFFF},
        {QStringLiteral("clwhite"), 0xFFFFFF},   {QStringLiteral("clmoneygreen"), 0xC0DCC0},
        {QStringLiteral("clskyblue"), 0xA6CAF0}, {QStringLiteral("clcream"), 0xFFFBF0},
        {QStringLiteral("clmedgray"), 0xA4A0A0}, {QStringLiteral("clorange"), 0xFF8000},
    };
    return names;
}

// Attribute values of a tag's text ("FONT color=\"clLime\" size=18").
QHash<QString, QString> Attributes(const QString& tag) {
    QHash<QString, QString> out;
    qsizetype i = tag.indexOf(QLatin1Char(' '));
    while (i >= 0 && i < tag.size()) {
        while (i < tag.size() && tag[i].isSpace())
            ++i;
        const qsizetype eq = tag.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = tag.mid(i, eq - i).trimmed().toLower();
        qsizetype v = eq + 1;
        while (v < tag.size() && tag[v].isSpace())
            ++v;
        QString value;
        if (v < tag.size() && (tag[v] == QLatin1Char('"') || tag[v] == QLatin1Char('\''))) {
            const QChar quote = tag[v];
            const qsizetype end = tag.indexOf(quote, v + 1);
            value = tag.mid(v + 1, end < 0 ? -1 : end - v - 1);
            i = end < 0 ? tag.size() : end + 1;
        } else {
            qsizetype end = v;
            while (end < tag.size() && !tag[end].isSpace())
                ++end;
            value = tag.mid(v, end - v);
            i = end;
        }
        out.insert(key, value);
    }
    return out;
}

QString DecodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out = text;
    out.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
    out.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
    out.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    out.replace(QLatin1String("&nbsp;"), QString(QChar(0xA0)), Qt::CaseInsensitive);
    out.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    return out;
}

} // namespace

QString MiniHtmlDocument::plainText() const {
    QString out;
    for (const MiniHtmlRun& r : runs) {
        if (r.lineBreak)
            out += QLatin1Char('\n');
        out += r.text;
    }
    return out;
}

QColor MiniHtmlColor(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint v = n.mid(1).toUInt(&ok, 16);
        return ok && v <= 0xFFFFFF ? QColor::fromRgb(v) : QColor();
    }
    const auto it = NamedColors().constFind(n);
    return it == NamedColors().constEnd() ? QColor() : QColor::fromRgb(*it);
}

MiniHtmlDocument ParseMiniHtml(const QString& text) {
    MiniHtmlDocument doc;
    std::vector<Style> fonts; // open FONT tags
    Style base;
    int bold = 0, italic = 0, underline = 0, strikeOut = 0;
    bool pendingBreak = false;
    const auto current = [&] {
        Style s = fonts.empty() ? base : fonts.back();
        s.bold = bold > 0;
        s.italic = italic > 0;
        s.underline = underline > 0;
        s.strikeOut = strikeOut > 0;
        return s;
    };
    const auto emitText = [&](const QString& raw) {
        if (raw.isEmpty())
            return;
        const Style s = current();
        MiniHtmlRun r;
        r.text = DecodeEntities(raw);
        r.color = s.color;
        r.background = s.background;
        r.bold = s.bold;
        r.italic = s.italic;
        r.underline = s.underline;
        r.strikeOut = s.strikeOut;
        r.pointSize = s.pointSize;
        r.face = s.face;
        r.lineBreak = pendingBreak;
        pendingBreak = false;
        doc.runs.push_back(r);
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('<'), i);
        if (open < 0) {
            emitText(text.mid(i));
            break;
        }
        const qsizetype close = text.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            emitText(text.mid(i));
            break;
        }
        emitText(text.mid(i, open - i));
        const QString tag = text.mid(open + 1, close - open - 1).trimmed();
        i = close + 1;
        const bool closing = tag.startsWith(QLatin1Char('/'));
        const QString name =
            (closing ? tag.mid(1) : tag).section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
        if (name == QLatin1String("B")) {
            bold += closing ? (bold > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("I")) {
            italic += closing ? (italic > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("U")) {
            underline += closing ? (underline > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("S")) {
            strikeOut += closing ? (strikeOut > 0 ? -1 : 0) : 1;
        } else if (name == QLatin1String("BR")) {
            pendingBreak = true;
        } else if (name == QLatin1String("FONT")) {
            if (closing) {
                if (!fonts.empty())
                    fonts.pop_back();
                continue;
            }
            Style s = fonts.empty() ? base : fonts.back();
            const auto a = Attributes(tag);
            if (a.contains(QStringLiteral("color"))) {
                const QColor c = MiniHtmlColor(a.value(QStringLiteral("color")));
                if (c.isValid())
                    s.color = c;
            }
            if (a.contains(QStringLiteral("bgcolor"))) {
                const QColor c = MiniHtmlColor(a.value(QStringLiteral("bgcolor")));
                if (c.isValid())
                    s.background = c;
            }
            bool ok = false;
            const int size = a.value(QStringLiteral("size")).toInt(&ok);
            if (ok && size > 0 && size < 200)
                s.pointSize = size;
            if (a.contains(QStringLiteral("face")))
                s.face = a.value(QStringLiteral("face"));
            fonts.push_back(s);
        } else if (name == QLatin1String("P") && !closing) {
            const QString align = Attributes(tag).value(QStringLiteral("align")).toLower();
            doc.alignSet = !align.isEmpty();
            doc.align = align == QLatin1String("center")  ? Qt::AlignHCenter
                        : align == QLatin1String("right") ? Qt::AlignRight
                                                          : Qt::AlignLeft;
        }
    }
    return doc;
}

QString MiniHtmlToRichText(const QString& text) {
    const MiniHtmlDocument doc = ParseMiniHtml(text);
    QString out;
    if (doc.alignSet)
        out += QStringLiteral("<p align=\"%1\">")
                   .arg(doc.align == Qt::AlignHCenter ? QStringLiteral("center")
                        : doc.align == Qt::AlignRight ? QStringLiteral("right")
                                                      : QStringLiteral("left"));
    for (const MiniHtmlRun& r : doc.runs) {
        if (r.lineBreak)
            out += QStringLiteral("<br>");
        // Blanks are kept as written: the texts align with them.
        QString style = QStringLiteral("white-space:pre;");
        if (r.color.isValid())
            style += QStringLiteral("color:%1;").arg(r.color.name());
        if (r.background.isValid())
            style += QStringLiteral("background-color:%1;").arg(r.background.name());
        if (r.bold)
            style += QStringLiteral("font-weight:bold;");
        if (r.italic)
            style += QStringLiteral("font-style:italic;");
        if (r.underline || r.strikeOut)
            style += QStringLiteral("text-decoration:%1;")
                         .arg(r.underline && r.strikeOut ? QStringLiteral("underline line-through")
                              : r.underline              ? QStringLiteral("underline")
                                                         : QStringLiteral("line-through"));
        if (r.pointSize > 0)
            style += QStringLiteral("font-size:%1pt;").arg(r.pointSize);
        out += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, r.text.toHtmlEscaped());
    }
    if (doc.alignSet)
        out += QStringLiteral("</p>");
    return out;
}

} // namespace kvl::ui
