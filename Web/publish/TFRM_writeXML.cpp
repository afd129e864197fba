/*
 * Fills the local results page from race-feed messages and writes it to disk. FormCreate loads the
 * template and copies the output settings; RaceFeed then refills the table on lap data and saves
 * on race data, both through the callback given to FollowRaceData and once more when that returns
 * true. SaveFile asks OutputPath for the name at each save.
 */
#include "TFRM_writeXML.h"

#include "Web/data/TDataB.h"
#include "Web/publish/PageFiles.h"

#include <QDir>
#include <QFileInfo>

namespace kvlweb {

TFRM_writeXML::TFRM_writeXML(TDataB& dataB, RaceModel& model, QObject* parent)
    : QObject(parent), dataB_(dataB), model_(model) {}

void TFRM_writeXML::FormCreate(const QString& templateFolder) {
    const QString folder = templateFolder.isEmpty() ? dataB_.programFolder : templateFolder;
    if (!page_.LoadFile(QDir(folder).filePath(QStringLiteral("Currentl.xml"))))
        dataB_.ShowError(QStringLiteral("Error loading Currentl.xml"));
    pageState_ = 0;
    page_.header.trackLength = 0;
    // Copied once, so a later change in dataB_ has no effect until FormCreate runs again.
    univoco_ = dataB_.univoco;
    outXml_ = dataB_.outXml;
}

QString TFRM_writeXML::OutputPath(const QString& outXml, bool univoco, const QDateTime& now) {
    if (outXml.isEmpty() || !univoco)
        return outXml;
    // A name without a folder stays in the working folder.
    const QFileInfo info(outXml);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // QFileInfo::path() gives "." for a plain name, so the folder is added only when the name has
    // a slash.
    const QString folder =
        outXml.contains(QLatin1Char('/')) ? info.path() + QLatin1Char('/') : QString();
    // Only the last suffix is split off: "a.b.xml" becomes "a.b", the stamp, then ".xml".
    return folder + info.completeBaseName() + now.toString(QStringLiteral("yyyyMMddhhmmsszzz")) +
           suffix;
}

void TFRM_writeXML::SaveFile() {
    const QString path = OutputPath(outXml_, univoco_, QDateTime::currentDateTime());
    if (path.isEmpty())
        return;
    QString error;
    if (WriteWhole(path, page_.Serialize(), &error)) {
        saveFailureLogged_ = false;
    } else if (!saveFailureLogged_) {
        saveFailureLogged_ = true;
        dataB_.AddLog(910, QStringLiteral("Local XML file not written: ") + error);
    }
}

void TFRM_writeXML::RaceFeed(quintptr code, const QStringList*) {
    if (code == FeedLapData) {
        page_.FillResults(model_);
        return;
    }
    if (code != FeedRaceData)
        return;
    // The local page is saved whole after the race stops, once.
    if (FollowRaceData(page_, dataB_, model_, pageState_, [this] { SaveFile(); }))
        SaveFile();
}

} // namespace kvlweb
