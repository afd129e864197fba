/*
 * Keeps one process-wide SDK pointer under a mutex; callers receive their own shared reference,
 * which stays valid after another SDK is installed.
 */
#include "IX2Sdk.h"

#include <mutex>

namespace kvl::decoders {

namespace {
std::mutex installMutex;
std::shared_ptr<IX2Sdk> installed;
} // namespace

std::shared_ptr<IX2Sdk> InstalledX2Sdk() {
    std::lock_guard<std::mutex> lock(installMutex);
    return installed;
}

void InstallX2Sdk(std::shared_ptr<IX2Sdk> sdk) {
    std::lock_guard<std::mutex> lock(installMutex);
    installed = std::move(sdk);
}

} // namespace kvl::decoders
