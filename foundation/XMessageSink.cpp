#include "XMessageSink.h"

#include <cstdio>
#include <mutex>

namespace {

struct SinkState {
    std::mutex lock;
    XMessageSink::Handler handler;
};

SinkState& state() {
    static SinkState s;
    return s;
}

const char* label(XMessageSink::Kind kind) {
    switch (kind) {
        case XMessageSink::Kind::Error:
            return "Erro";
        case XMessageSink::Kind::Information:
            return "Informação";
        case XMessageSink::Kind::Warning:
            return "Aviso";
        case XMessageSink::Kind::Confirmation:
            return "Confirmação";
    }
    return "";
}

bool writeToStderr(XMessageSink::Kind kind, const QString& text) {
    std::fprintf(stderr, "%s: %s\n", label(kind), text.toUtf8().constData());
    return false;
}

}  // namespace

namespace XMessageSink {

void setHandler(Handler handler) {
    SinkState& s = state();
    std::lock_guard guard(s.lock);
    s.handler = std::move(handler);
}

bool show(Kind kind, const QString& text) {
    Handler handler;
    {
        SinkState& s = state();
        std::lock_guard guard(s.lock);
        handler = s.handler;
    }
    // The handler runs outside the lock: a modal box may run the event loop, and code
    // running there may show further messages.
    return handler ? handler(kind, text) : writeToStderr(kind, text);
}

}  // namespace XMessageSink
