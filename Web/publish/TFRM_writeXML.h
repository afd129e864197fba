#pragma once

// The local results page: the same triggers as the FTP page, its own template ("Currentl.xml"),
// saved to `outXml` at every race-data message while a heat is armed or running and once when it
// stops; with `univoco` every save is a new file with a 17-digit time stamp in its name. A save
// that fails is logged once (910) until one succeeds again.

#include "Web/data/TDataNet.h"
#include "Web/publish/ResultsPage.h"

#include <QDateTime>
#include <QObject>

namespace kvlweb {

class TDataB;

class TFRM_writeXML : public QObject, public RaceFeedReceiver {
    Q_OBJECT
public:
    TFRM_writeXML(TDataB& dataB, RaceModel& model, QObject* parent = nullptr);

    void FormCreate(const QString& templateFolder = QString());
    void RaceFeed(quintptr code, const QStringList* lines) override;
    void SaveFile();

    // The file a save at `now` writes (empty when `outXml` is empty).
    static QString OutputPath(const QString& outXml, bool univoco, const QDateTime& now);

    int pageState() const { return pageState_; }
    ResultsPage& page() { return page_; }

private:
    TDataB& dataB_;
    RaceModel& model_;
    ResultsPage page_{PageKind::Local};
    QString outXml_;
    bool univoco_ = false;
    int pageState_ = 0;
    bool saveFailureLogged_ = false;
};

} // namespace kvlweb
