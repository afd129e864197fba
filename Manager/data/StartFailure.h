#pragma once

// What the management program does when its data module cannot start: on a remote database it
// asks for another server address (empty = the local database next time), otherwise it shows the
// error. The program then ends.

#include <QString>

#include <functional>
#include <optional>

namespace kvlmanager {

class TDataB;

struct StartFailureUi {
    // Asks for a text; nullopt when the operator cancels.
    std::function<std::optional<QString>(const QString& title, const QString& prompt,
                                         const QString& text)>
        ask;
    std::function<void(const QString& text)> warn;
    std::function<void(const QString& text)> error;
};

void HandleStartFailure(TDataB& dataB, const QString& message, const StartFailureUi& ui);

} // namespace kvlmanager
