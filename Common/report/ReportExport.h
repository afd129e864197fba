#pragma once

// Exports of a prepared report. Each file is written whole or not at all; a failure throws
// ReportError naming the file.

#include "PreparedReport.h"

#include <QStringList>

namespace kvl::report {

// PDF 1.6 with the fonts embedded; creator "Korvalin", author "Tarnwick" (XMP metadata).
void ExportPdf(const PreparedReport& doc, const QString& path);
// One HTML file: absolutely placed texts, pictures inside the file, lines and bar codes as SVG.
void ExportHtml(const PreparedReport& doc, const QString& path);
// One line per row of a master or detail band, the texts of its objects separated by ';'.
void ExportCsv(const PreparedReport& doc, const QString& path);
// One PNG file per page: `path` itself for a single page, else "<base>_<n>.png" from 1. Returns
// the files written.
QStringList ExportPng(const PreparedReport& doc, const QString& path, int dotsPerInch = 150);
// By the extension of `path`: .pdf, .html/.htm, .csv or .png. Returns the files written.
QStringList ExportByExtension(const PreparedReport& doc, const QString& path);

// A page as a picture on white.
QImage RenderPageImage(const PreparedReport& doc, int page, int dotsPerInch);

} // namespace kvl::report
