#pragma once
// The message of the XException a piece of code raises, for tests that check error texts.

#include <QString>
#include <functional>

#include "XException.h"

namespace XExceptionText {

// The message f raised, or "<no error>" when it returned normally.
inline QString of(const std::function<void()>& f) {
    try {
        f();
    } catch (const XException& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace XExceptionText
