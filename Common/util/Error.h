#pragma once

#include <QString>
#include <stdexcept>

namespace kvl {

// Failure below the windows: code reports it by throwing this (or a subclass), never by silence.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};

} // namespace kvl
