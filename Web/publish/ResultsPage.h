#pragma once

// The XML results page made from a template: header and status labels, and one `result` element
// per used driver slot. One class serves the FTP page ("Current.xml") and the local page
// ("Currentl.xml"); their differences are its `PageKind`.
//
// A label is bound to the first key of a fill, in the fill's order, that its raw XML holds in
// double quotes; a fill replaces its text and keeps its attributes. The template is loaded once;
// a save keeps its declaration and encoding. A template that is missing or not well-formed leaves
// the page empty: no fill finds a root, and a save gives an empty file.

#include "Web/data/RaceModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

namespace kvlweb {

enum class PageKind {
    Ftp,   // run name kept apart from the last run's, date stamp as group, runtype "Q"
    Local, // eventid, group or "-", runtype Q/F/P, wetrace, nickname/user1/user2 in the results
};

class ResultsPage {
public:
    explicit ResultsPage(PageKind kind);

    // False (the page stays empty) when the file is missing or not well-formed XML.
    bool LoadFile(const QString& path);
    bool LoadBytes(const QByteArray& xml);
    bool hasRoot() const;

    // The header's copies of the heat, renewed at each initialisation.
    struct Header {
        float trackLength = 0;
        QString trackName;
        QString eventTitle;
        QString descriz;
        QString gruppo;
        QString idbatt;
    } header;
    bool finisherSeen = false;

    void FillHeader(const RaceModel& model, const QDateTime& now);
    // False when the page has no root (nothing filled).
    bool FillStatus(const RaceModel& model, const QDateTime& now);
    void FillResults(const RaceModel& model);

    QByteArray Serialize() const;
    int attributeCount() const;

    // The run name of the FTP page from the stored last one: never the name of the run before.
    static QString UniqueRunName(const QString& name, const QString& last);

private:
    template <typename Value> void fillLabels(const char* const* keys, int count, Value value);

    PageKind kind_;
    pugi::xml_document doc_;
    pugi::xml_encoding encoding_ = pugi::encoding_utf8;
    bool declaration_ = false;
};

} // namespace kvlweb
