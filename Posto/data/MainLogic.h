#pragma once

// The post's main window without its widgets: it owns the race data, the timing-link server, the
// decoders and the replication thread, receives every window message of their threads (passings
// and status, connection counts, copy progress, the replication's reports) and keeps the texts
// the window shows in its status bar and header.

#include "PostDecoders.h"
#include "PostPrompts.h"
#include "TDM_gara.h"
#include "TDataB.h"
#include "TDataNet.h"
#include "ThCopiaDB.h"

#include "Common/util/WindowMessage.h"

#include <QObject>

#include <memory>

namespace kvlposto {

class MainLogic : public QObject {
    Q_OBJECT
public:
    struct Options {
        quint16 linkPort = kvl::LinkPortTiming; // 0: a free port
        ThCopiaConfig copy;
    };

    MainLogic(TDataB& dataB, PostPrompts& prompts, Options options);
    ~MainLogic() override;

    TDataB& dataB() { return dataB_; }
    TDM_gara& gara() { return *gara_; }
    TDataNet& net() { return *net_; }
    PostDecoders& decoders() { return *decoders_; }
    ThCopiaDB* copy() { return copy_.get(); }
    kvl::MessagePort* port() { return port_.get(); }

    // The first show: decoders, replication (with the post's database), the timing link, the
    // header's labels.
    void FormShow();
    // The decoders go; the link and the replication end with this object.
    void FormClose();

    // A command to the replication thread, when there is one.
    void PostCommand(int command);

    qintptr Dispatch(const kvl::WindowMessage& m);

    void ShowPostLabels();
    QString statusPanel(int panel) const;
    QString LAB_postazione, LAB_settore, LAB_evento;

signals:
    void statusChanged();
    void labelsChanged();
    void competitorsCopied();
    void heatsCopied(bool serverUnreachable);
    void passingsSent();
    void busy(bool on);

private:
    void WMPostStatus(const kvl::WindowMessage& m);
    void WMCopyProgress(const kvl::WindowMessage& m);
    void EventTitleCheck();

    TDataB& dataB_;
    PostPrompts& prompts_;
    Options options_;
    std::unique_ptr<kvl::MessagePort> port_;
    std::unique_ptr<TDM_gara> gara_;
    std::unique_ptr<TDataNet> net_;
    std::unique_ptr<PostDecoders> decoders_;
    std::unique_ptr<ThCopiaDB> copy_;
    QString status_[5];
    bool competitorsPending_ = false;
    bool settingsPending_ = false;
};

} // namespace kvlposto
