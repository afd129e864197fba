#pragma once
// The console's handle on one decoder line: picks the family from the DecoderType code and the
// port and host settings, creates its reader, runs its start-up hand-shake, then lets it hand
// records to the owner. Every console request goes through the operations forwarded here.

#include "DecoderSettings.h"
#include "TThSeriale.h"

#include <QStringList>

#include <memory>

namespace kvl::decoders {

// Everything a family constructor may need; a family takes what it uses.
struct DecoderArgs {
    QString host; // address (network families), "usb" (USB variant), otherwise empty
    int port = 0; // COM port number; 0 or -1 with the meanings of the network families
    int decoderType = 0;
    int decoderNumber = 0;
    bool myWerFilterOff = false;
    bool myWerSlave = false;
    QString x2Loop;
    QString x2User;
    QString x2Password;
    // The timing post's library: MyWER's older clock command, its duplicate filter on every code,
    // no photocell command; a smaller X2 table.
    bool post = false;
};

// Creates the family reader for `args` (DecoderFamilies.cpp: one case per family).
// Throws kvl::Error "Invalid port number (0)!" for a serial family without a port.
std::unique_ptr<TThSeriale> CreateDecoderFamily(const DecoderArgs& args);

class TDecoder : public TThSeriale {
public:
    // Blocks while the family's start-up hand-shake runs (the owner's messages keep flowing).
    // Empty user and password mean the default device login.
    TDecoder(kvl::MessagePort* ownerWindow, const QString& host, int port, int decoderType,
             int decoderNumber, bool myWerFilterOff = false, bool myWerSlave = false,
             const QString& x2Loop = {}, const QString& x2User = {},
             const QString& x2Password = {});
    // The same from a whole set of arguments (the post's library sets `post`).
    TDecoder(kvl::MessagePort* ownerWindow, DecoderArgs args);
    // Frees the family and its reader; from inside this decoder's own hand-over the family is
    // freed as soon as that hand-over returned.
    ~TDecoder() override;

    // Forwarded to the family, also when reached through a TThSeriale pointer.
    bool IsReady() const override { return family_->IsReady(); }
    bool IsConnected() const override { return family_->IsConnected(); }
    int DecoderTypeCode() const override { return family_->DecoderTypeCode(); }
    int DecoderType() const { return DecoderTypeCode(); }
    int32_t LastError() const override { return family_->LastError(); }
    // The port-opening failure to show the user; empty when there was none.
    QString LastErrorText() const override { return family_->LastErrorText(); }
    int ReadFailures() const override { return family_->ReadFailures(); }
    TThSeriale* Family() const { return family_.get(); }

    static void ListComPorts(QStringList& list);

    void SetManualTransponder(int32_t transponder) override;
    int64_t StartTiming() override;
    void StopTiming() override;
    int64_t GetDecoderTime() override;
    int32_t SetDecoderClockConfirmed(int64_t usSince1970Local) override;
    void SetDecoderClock(const QDateTime& local) override;
    void RestartDecoder() override;
    void ContinueTimes(int64_t decoderUs, int64_t sinceMs) override;
    void SendRawCommand(const QByteArray& text) override;
    void ResendPassings(uint32_t first, uint32_t last, bool lastGiven, int64_t startUs,
                        QIODevice* stream) override;
    QString ConnectionText() const override;
    QString DescriptionText() const override;
    QString VersionText() const override;
    void StartDiscovery() override;
    void SetDecoderAddress(const uint8_t id[3], const uint8_t address[4],
                           const uint8_t mask[4]) override;
    void SetSensitivity(int32_t booster, int32_t level) override;
    void GetSensitivity(int32_t& booster, int32_t& level) override;
    void GetDeviceValues(int32_t& v1, int32_t& v2, int32_t& v3, int32_t& v4, int32_t& v5) override;
    int32_t SetSquelch(int32_t level) override;
    int32_t SetPhotocells(int32_t minInterruption, int32_t rearm, bool normallyClosed,
                          int32_t photocell) override;

private:
    std::unique_ptr<TThSeriale> family_;
};

} // namespace kvl::decoders
