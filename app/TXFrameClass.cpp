/*
 * Keeps the process-wide list of frame classes in a function-local static and matches names
 * without regard to case, so add replaces a known entry in place and find answers a pointer into
 * the list.
 */
#include "TXFrameClass.h"

#include <vector>

namespace {
std::vector<TXFrameClass>& registry() {
    static std::vector<TXFrameClass> classes;
    return classes;
}
}  // namespace

void TXFrameClass::add(const TXFrameClass& frameClass) {
    for (TXFrameClass& known : registry()) {
        if (known.name.compare(frameClass.name, Qt::CaseInsensitive) == 0) {
            known = frameClass;
            return;
        }
    }
    registry().push_back(frameClass);
}

const TXFrameClass* TXFrameClass::find(const QString& name) {
    for (const TXFrameClass& known : registry())
        if (known.name.compare(name, Qt::CaseInsensitive) == 0) return &known;
    return nullptr;
}
