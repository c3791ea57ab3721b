#pragma once
// The one hook through which widget-free library code shows a message box. The user
// interface installs a handler that shows the real boxes; until then, and in headless
// programs, messages go to stderr and confirmations are answered "no".

#include <QString>
#include <functional>

namespace XMessageSink {

enum class Kind { Error, Information, Warning, Confirmation };

// Shows text as a box of the given kind; answers true for "yes" to a confirmation
// (the answer of the other kinds is meaningless).
using Handler = std::function<bool(Kind kind, const QString& text)>;

// Installs the process-wide handler; an empty handler restores the stderr default.
void setHandler(Handler handler);

bool show(Kind kind, const QString& text);
inline void error(const QString& text) {
    show(Kind::Error, text);
}
inline void information(const QString& text) {
    show(Kind::Information, text);
}
inline void warning(const QString& text) {
    show(Kind::Warning, text);
}
inline bool confirm(const QString& text) {
    return show(Kind::Confirmation, text);
}

}  // namespace XMessageSink
