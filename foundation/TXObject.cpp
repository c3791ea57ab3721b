/*
 * Tracks every live TXObject in a mutex-guarded set: each constructor inserts the object's address
 * and the destructor erases it. The registry is a function-local static, so at process end its
 * destructor prints the leak report to stderr.
 */
#include "TXObject.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include <cxxabi.h>

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_set<const TXObject*> live;

    // At process end, whatever is still registered is reported on stderr.
    ~Registry() {
        const QString report = TXObject::leakReport();
        if (!report.isEmpty())
            std::fprintf(stderr, "Objetos não liberados ao terminar:\n%s", report.toUtf8().constData());
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// Demangles the dynamic type name; if that fails, the mangled name is used. The buffer comes from
// malloc, hence std::free.
QString className(const TXObject* o) {
    const char* mangled = typeid(*o).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

}  // namespace

TXObject::TXObject() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.live.insert(this);
}

TXObject::TXObject(const TXObject&) : TXObject() {}

TXObject::~TXObject() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.live.erase(this);
}

int TXObject::liveCount() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return int(r.live.size());
}

QString TXObject::leakReport() {
    Registry& r = registry();
    // std::map sorts by class name: two TXFile objects and one TXLogFile give "TXFile: 2" before
    // "TXLogFile: 1".
    std::map<QString, int> perClass;
    {
        std::lock_guard guard(r.lock);
        for (const TXObject* o : r.live) ++perClass[className(o)];
    }
    QString report;
    for (const auto& [name, count] : perClass)
        report += name + QStringLiteral(": ") + QString::number(count) + QStringLiteral("\r\n");
    return report;
}
