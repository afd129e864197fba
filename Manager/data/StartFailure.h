#pragma once

// What the management program does when its data module cannot start: on a remote database it
// asks for another server address (empty = the local database next time; at the secretary's desk
// the prompt is empty, for there is no local database), otherwise it shows the error. The program
// then ends.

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

// The secretary's first start, without a server address: asks for one and stores it (an empty
// one too); the program then ends and the next start uses it.
void AskServerAddress(TDataB& dataB, const StartFailureUi& ui);

} // namespace kvlmanager
