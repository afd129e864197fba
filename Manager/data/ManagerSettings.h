#pragma once

// The settings the management program works with, filled from the settings table `imposta` and
// the registry by TDataB::LoadSettings, and changed by the setup page when it saves.

#include <QString>

namespace kvlmanager {

struct ManagerSettings {
    // imposta
    QString eventTitle;                             // evnTitolo
    QString eventDate;                              // evnData
    QString eventTrack;                             // evnPista
    int eventTrackLength = 0;                       // evnLenPista
    QString eventOrganiser;                         // evnOrga
    QString eventDirector;                          // evnDir1
    QString eventTimekeeper;                        // evnDir2
    int minPitTime = 0;                             // minboxtime
    int pitPenaltyTime = 0;                         // penaltyBoxTime
    bool autoDriverChange = false;                  // flAutoCambioE
    bool dnxAtBottom = false;                       // flDNxFondo
    bool noStartLight = false;                      // flnoStartLight
    int highTimePercent = 0;                        // percBest
    int decoderHoldTime = 0;                        // hideDecoder
    int photocellHideTime = 0;                      // hideFC
    int pitSpeedLimit1 = 0;                         // maxSpeedBox1
    int pitSpeedLimit2 = 0;                         // maxSpeedBox2
    int hitsThreshold1 = 0;                         // hits1
    int hitsThreshold2 = 0;                         // hits2
    int strengthThreshold1 = 0;                     // strength1
    int strengthThreshold2 = 0;                     // strength2
    QString userCaption1 = QStringLiteral("User1"); // textUser1 .. textUser4
    QString userCaption2 = QStringLiteral("User2");
    QString userCaption3 = QStringLiteral("User3");
    QString userCaption4 = QStringLiteral("User4");
    QString headerLogo; // logoH
    QString footerLogo; // logoF

    // registry of this computer
    QString addrTime = QStringLiteral("127.0.0.1");
    QString addrServerP = QStringLiteral("127.0.0.1");
    QString reportPrinter;
    QString etichPrinter;
    QString bracciPrinter;
    QString dbServer;
    bool abDBServer = false;

    // The caption of user field 1 to 4; empty for any other number.
    QString userCaption(int n) const;
};

} // namespace kvlmanager
