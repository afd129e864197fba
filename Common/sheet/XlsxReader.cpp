// .xlsx: the zip package through QuaZip, each XML part streamed into its parser (XlsxParts.h).

#include "WorkbookSource.h"
#include "XlsxParts.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <QDir>

#include <functional>

namespace kvl {

namespace {

// Entries up to this size may compress at any ratio: small XML parts often pack very well.
constexpr qint64 FreeRatioBytes = 1024 * 1024;

// A leading slash counts from the package root, otherwise from the folder of the part that holds
// the relation: "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml". Cleaning
// resolves "..", since entries are looked up by their plain path.
QString resolveTarget(const QString& base, const QString& target) {
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(base.isEmpty() ? target : base + u'/' + target);
}

// Empty for a part at the package root, which resolveTarget and the constructor both handle.
QString folderOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash);
}

// Opening reads the workbook, its relations and the styles; sheets are parsed on request by
// read(). The package has one current entry, which has() and readPart() both move, so parts are
// read one after another.
class XlsxSource : public Workbook::Source {
public:
    XlsxSource(const QString& file, const SheetLimits& limits) : Source(file, limits), zip_(file) {
        if (!zip_.open(QuaZip::mdUnzip))
            throw SheetError(
                QStringLiteral(
                    "%1: not an .xlsx workbook (the zip package cannot be read, error %2)")
                    .arg(file)
                    .arg(zip_.getZipError()));
        if (zip_.getEntriesCount() > 100000)
            throw SheetError(QStringLiteral("%1: the package has too many entries").arg(file));

        // The usual place, kept when the root relations are absent or name no main document.
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        if (has(QStringLiteral("_rels/.rels"))) {
            QList<xlsx::Relation> root;
            readPart(QStringLiteral("_rels/.rels"),
                     [&](QIODevice& in, const QString& place, qint64 max) {
                         root = xlsx::ParseRelations(in, place, max);
                     });
            // Comparing only the end of the type accepts both the transitional and the strict form
            // of the URI. If several match, the last one wins.
            for (const xlsx::Relation& r : std::as_const(root))
                if (r.type.endsWith(QLatin1String("/officeDocument")))
                    workbookPart = resolveTarget(QString(), r.target);
        }
        if (!has(workbookPart))
            throw SheetError(
                QStringLiteral("%1: not an .xlsx workbook (no %2)").arg(file, workbookPart));
        readPart(workbookPart, [&](QIODevice& in, const QString& place, qint64 max) {
            book_ = xlsx::ParseWorkbook(in, place, max);
        });
        names = book_.names;
        active = book_.active;

        const QString base = folderOf(workbookPart);
        // The relations of a part lie in _rels beside it: "xl/workbook.xml" gives
        // "xl/_rels/workbook.xml.rels", and "workbook.xml" at the root gives
        // "_rels/workbook.xml.rels".
        const QString relsPart =
            (base.isEmpty() ? QString() : base + u'/') + QStringLiteral("_rels/") +
            workbookPart.mid(base.isEmpty() ? 0 : base.size() + 1) + QStringLiteral(".rels");
        QList<xlsx::Relation> rels;
        if (has(relsPart))
            readPart(relsPart, [&](QIODevice& in, const QString& place, qint64 max) {
                rels = xlsx::ParseRelations(in, place, max);
            });
        for (const xlsx::Relation& r : std::as_const(rels)) {
            const QString target = resolveTarget(base, r.target);
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                stringsPart_ = target;
            else if (r.type.endsWith(QLatin1String("/styles")))
                stylesPart_ = target;
            // Stored for relations of any type; read() picks the sheets out by their ids.
            targets_.insert(r.id, target);
        }
        // The conventional names stand in when no relation gives the part.
        if (stringsPart_.isEmpty() && has(QStringLiteral("xl/sharedStrings.xml")))
            stringsPart_ = QStringLiteral("xl/sharedStrings.xml");
        if (stylesPart_.isEmpty() && has(QStringLiteral("xl/styles.xml")))
            stylesPart_ = QStringLiteral("xl/styles.xml");
        // Styles are optional: without them the list stays empty and numeric cells are read as
        // plain numbers.
        if (!stylesPart_.isEmpty() && has(stylesPart_))
            readPart(stylesPart_, [&](QIODevice& in, const QString& place, qint64 max) {
                styles_ = xlsx::ParseStyles(in, place, max);
            });
    }

    Sheet read(int index) override {
        // A relation id without a target yields an empty part name, which the test below turns
        // into an error naming the sheet.
        const QString part = targets_.value(book_.relations.value(index));
        if (part.isEmpty() || !has(part))
            throw SheetError(QStringLiteral("%1: the part of sheet \"%2\" is missing")
                                 .arg(file, names.value(index)));
        // Shared strings are read with the first sheet that needs them, not at opening.
        if (!stringsRead_ && !stringsPart_.isEmpty() && has(stringsPart_)) {
            readPart(stringsPart_, [&](QIODevice& in, const QString& place, qint64 max) {
                strings_ = xlsx::ParseSharedStrings(in, place, max, limits);
            });
            // Set only after readPart() returns, so a failed read is tried again with the next
            // sheet.
            stringsRead_ = true;
        }
        xlsx::SheetContext context;
        // Points at members of this object, which outlive the context.
        context.sharedStrings = &strings_;
        context.styles = &styles_;
        context.date1904 = book_.date1904;
        context.limits = limits;
        Sheet sheet;
        readPart(part, [&](QIODevice& in, const QString& place, qint64 max) {
            xlsx::ParseSheet(in, place, max, context, sheet);
        });
        return sheet;
    }

private:
    // Besides answering, this makes the part the current entry of the package.
    bool has(const QString& part) { return zip_.setCurrentFile(part, QuaZip::csInsensitive); }

    void readPart(const QString& part,
                  const std::function<void(QIODevice&, const QString&, qint64)>& parse) {
        const QString place = QStringLiteral("%1: %2").arg(file, part);
        // Selects the entry again rather than relying on an earlier has(), which may have been
        // followed by a lookup of another part.
        if (!zip_.setCurrentFile(part, QuaZip::csInsensitive))
            throw SheetError(QStringLiteral("%1: missing from the package").arg(place));
        QuaZipFileInfo64 info;
        if (!zip_.getCurrentFileInfo(&info))
            throw SheetError(QStringLiteral("%1: the entry cannot be read").arg(place));
        const auto declared = qint64(std::min<quint64>(info.uncompressedSize, quint64(INT64_MAX)));
        // The sizes are unsigned in the header, so they are clamped before the cast. The smaller
        // cap here leaves room to multiply by a ratio of up to 1024 without overflow.
        const auto packed =
            qint64(std::min<quint64>(info.compressedSize, quint64(INT64_MAX / 1024)));
        // The bound holds for the bytes really unpacked too: a header may lie about the size.
        const qint64 max = std::min(limits.maxEntryBytes,
                                    std::max(FreeRatioBytes, packed * limits.maxCompressionRatio));
        if (declared > max)
            throw SheetError(QStringLiteral("%1: the entry unpacks to %2 bytes, more than the "
                                            "limit of %3 (a damaged file or a zip bomb)")
                                 .arg(place)
                                 .arg(declared)
                                 .arg(max));
        QuaZipFile entry(&zip_);
        if (!entry.open(QIODevice::ReadOnly))
            throw SheetError(QStringLiteral("%1: the entry cannot be opened (error %2)")
                                 .arg(place)
                                 .arg(entry.getZipError()));
        parse(entry, place, max);
        // Whatever the parser left unread still has to pass the checksum.
        while (!entry.atEnd()) {
            // Stops on an empty read, which would otherwise loop forever after a failure, and once
            // the position passes the bound.
            const QByteArray rest = entry.read(64 * 1024);
            if (rest.isEmpty() || entry.pos() > max)
                break;
        }
        entry.close();
        // Asked after close(), because closing the entry is what reports a checksum mismatch. The
        // parser's results are already stored by then, so the throw is what keeps them from being
        // used.
        if (entry.getZipError() != UNZ_OK)
            throw SheetError(QStringLiteral("%1: the entry is damaged (error %2)")
                                 .arg(place)
                                 .arg(entry.getZipError()));
    }

    QuaZip zip_;
    xlsx::WorkbookPart book_;
    QHash<QString, QString> targets_;
    QString stringsPart_;
    QString stylesPart_;
    // Filled by the first read() that finds the part and kept for the sheets after it.
    QStringList strings_;
    bool stringsRead_ = false;
    xlsx::StylesPart styles_;
};

} // namespace

// Does not return null: a package that cannot be opened or parsed throws SheetError from the
// constructor.
std::unique_ptr<Workbook::Source> OpenXlsx(const QString& file, const SheetLimits& limits) {
    return std::make_unique<XlsxSource>(file, limits);
}

} // namespace kvl
