/*
 * Puts one decoder line behind a single object: the constructor has the family reader created,
 * runs its start-up and only then gives it the owner to send records to. After that the object
 * keeps no decoder state besides family_, and the requests below pass straight through to it.
 * Since TDecoder inherits the same interface as the reader it wraps, an operation not overridden
 * here would run on this wrapper instead of on the family.
 */
#include "TDecoder.h"

#include "ComPorts.h"

namespace kvl::decoders {

TDecoder::TDecoder(kvl::MessagePort* owner, const QString& host, int port, int type, int number,
                   bool myWerFilterOff, bool myWerSlave, const QString& x2Loop,
                   const QString& x2User, const QString& x2Password)
    : TDecoder(owner, DecoderArgs{host, port, type, number, myWerFilterOff, myWerSlave, x2Loop,
                                  x2User, x2Password}) {}

// The login is replaced as a pair: a user given without a password, or a password without a user,
// is dropped in favour of the default login, so the two never come from different sources.
TDecoder::TDecoder(kvl::MessagePort* owner, DecoderArgs args) {
    if (args.x2User.isEmpty() || args.x2Password.isEmpty()) {
        args.x2User = DefaultDeviceUser();
        args.x2Password = DefaultDevicePassword();
    }
    // If creation or start-up throws, no TDecoder comes into being, and family_ frees whatever
    // reader it already holds.
    family_ = CreateDecoderFamily(args);
    // No owner yet: what the hand-shake produces never reaches the console.
    family_->StartUp();
    family_->SetOwnerWindow(owner);
}

// When a hand-over of this family is still on the call stack, deleting the reader here would pull
// it away from under its own running code. Ownership is therefore released and the reader deletes
// itself later; otherwise family_ frees it as usual.
TDecoder::~TDecoder() {
    if (family_ && family_->InHandOver())
        family_.release()->DeleteAfterHandOver();
}

void TDecoder::ListComPorts(QStringList& list) {
    ComPorts::List(list);
}

void TDecoder::SetManualTransponder(int32_t t) {
    family_->SetManualTransponder(t);
}
int64_t TDecoder::StartTiming() {
    return family_->StartTiming();
}
void TDecoder::StopTiming() {
    family_->StopTiming();
}
int64_t TDecoder::GetDecoderTime() {
    return family_->GetDecoderTime();
}
int32_t TDecoder::SetDecoderClockConfirmed(int64_t us) {
    return family_->SetDecoderClockConfirmed(us);
}
void TDecoder::SetDecoderClock(const QDateTime& local) {
    family_->SetDecoderClock(local);
}
void TDecoder::RestartDecoder() {
    family_->RestartDecoder();
}

void TDecoder::ContinueTimes(int64_t decoderUs, int64_t sinceMs) {
    family_->ContinueTimes(decoderUs, sinceMs);
}
void TDecoder::SendRawCommand(const QByteArray& text) {
    family_->SendRawCommand(text);
}
void TDecoder::ResendPassings(uint32_t first, uint32_t last, bool lastGiven, int64_t startUs,
                              QIODevice* stream) {
    family_->ResendPassings(first, last, lastGiven, startUs, stream);
}
QString TDecoder::ConnectionText() const {
    return family_->ConnectionText();
}
QString TDecoder::DescriptionText() const {
    return family_->DescriptionText();
}
QString TDecoder::VersionText() const {
    return family_->VersionText();
}
void TDecoder::StartDiscovery() {
    family_->StartDiscovery();
}
void TDecoder::SetDecoderAddress(const uint8_t id[3], const uint8_t address[4],
                                 const uint8_t mask[4]) {
    family_->SetDecoderAddress(id, address, mask);
}
void TDecoder::SetSensitivity(int32_t booster, int32_t level) {
    family_->SetSensitivity(booster, level);
}
void TDecoder::GetSensitivity(int32_t& booster, int32_t& level) {
    family_->GetSensitivity(booster, level);
}
void TDecoder::GetDeviceValues(int32_t& v1, int32_t& v2, int32_t& v3, int32_t& v4, int32_t& v5) {
    family_->GetDeviceValues(v1, v2, v3, v4, v5);
}
int32_t TDecoder::SetSquelch(int32_t level) {
    return family_->SetSquelch(level);
}
int32_t TDecoder::SetPhotocells(int32_t minInterruption, int32_t rearm, bool normallyClosed,
                                int32_t photocell) {
    return family_->SetPhotocells(minInterruption, rearm, normallyClosed, photocell);
}

} // namespace kvl::decoders
