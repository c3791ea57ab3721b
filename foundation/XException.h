#pragma once
// The library's exception: its text is the message shown or logged.

#include <QString>
#include <stdexcept>

class XException : public std::runtime_error {
public:
    explicit XException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const noexcept { return message_; }

private:
    QString message_;
};
