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
#include "Web/publish/ServiceDocuments.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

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
    HeatHeader header;
    bool finisherSeen = false;

    void FillHeader(const RaceModel& model, const QDateTime& now);
    // The initialisation for a heat, the same on both pages: the results, the header's copies,
    // the header. The FTP page also forgets the best lap and the leader of the heat before.
    void Initialise(TDataB& dataB, RaceModel& model, const QDateTime& now);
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

// When a page is initialised for a heat: a heat was armed, a race runs while the page is idle,
// or the heat key changed.
bool PageNeedsInit(const TDatiGara& gara, int pageState, const QString& pageKey);

// What both pages do with a race-data message: initialise when due (state 1), refill the status
// and `save` while a heat is armed or running. When the race has just stopped the status is
// refilled once more ("Stop"), the state becomes 2 and the result is true.
bool FollowRaceData(ResultsPage& page, TDataB& dataB, RaceModel& model, int& pageState,
                    const std::function<void()>& save);

} // namespace kvlweb
