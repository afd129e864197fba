#pragma once

// The post's main window without its widgets: it owns the race data, the timing-link server, the
// decoders and the replication thread, receives every window message of their threads (passings
// and status, connection counts, copy progress, the replication's reports) and keeps the texts
// the window shows in its status bar and header.

#include "PassingsModel.h"
#include "PostDecoders.h"
#include "PostPrompts.h"
#include "TDM_gara.h"
#include "TDataB.h"
#include "TDataNet.h"
#include "ThCopiaDB.h"

#include "Common/util/WindowMessage.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kvlposto {

// One root node of the heats tree: its column texts (mini-HTML) and the heat's id.
struct HeatNode {
    QString orario, oraFine, settore, piloti, descriz, id;
};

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
    // Tests: where the commands go instead of the thread's queue (still only with a thread).
    void SetCommandSink(std::function<void(int)> sink) { commandSink_ = std::move(sink); }

    qintptr Dispatch(const kvl::WindowMessage& m);

    void ShowPostLabels();
    QString statusPanel(int panel) const;
    QString LAB_postazione, LAB_settore, LAB_evento, LAB_batt;

    // ---- pages ----
    enum Page { PAG_gara, PAG_selezione, PAG_nomi };
    Page page() const { return page_; }
    void PGC_tuttiChange(Page page);
    // F5.
    void ACT_aggiornaExecute();
    // "Rinfresca": the competitors from the station.
    void ACT_nomiRefhExecute() { PostCommand(ThCopiaDB::CmdDrivers); }
    // After an OK of the settings dialog: the labels, the settings, the decoders, the station.
    void AfterSetup();
    // FormCloseQuery: false while a race runs or when the operator says No.
    bool FormCloseQuery();

    // ---- heats and race control ----
    // Q_gare of the stage races of the post's sector (and sector 0), without "result".
    QList<HeatNode> LoadHeatTree();
    // A double click or "Carica" on a node: checks, asks, loads and arms.
    bool LoadHeatNode(const HeatNode& node);
    bool LoadHeat(const QString& id);
    void ACT_bVerdeExecute();
    void ACT_stopExecute();
    bool bVerdeEnabled() const { return bVerdeEnabled_; }
    bool clockEnabled() const { return clockEnabled_; }
    // The race clock's text now.
    QString TIM_garaTimer() const;
    static QString ClockText(bool running, quint32 elapsedMs, QChar sep);

    // ---- passings grid ----
    PassingsModel& passings() { return *passings_; }
    // SetPassingsFilter: the loaded heat, with or without the invalid rows.
    void SetPassingsFilter(bool hideInvalid);

signals:
    void statusChanged();
    void labelsChanged();
    void competitorsCopied();
    void heatsCopied(bool serverUnreachable);
    void passingsSent();
    void busy(bool on);
    void heatLoaded();
    void pageWanted(int page);
    void competitorsRefreshWanted();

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
    std::unique_ptr<PassingsModel> passings_;
    Page page_ = PAG_gara;
    std::function<void(int)> commandSink_;
    bool bVerdeEnabled_ = false;
    bool clockEnabled_ = false;
};

} // namespace kvlposto
