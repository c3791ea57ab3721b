#pragma once
// Root of the library's plain objects. Every instance registers itself in a process-wide
// registry while it lives, so that objects still alive at process end can be reported
// (one line per class: "ClassName: count" + CRLF).

#include <QString>

class TXObject {
public:
    TXObject();
    TXObject(const TXObject&);
    TXObject& operator=(const TXObject&) = default;
    virtual ~TXObject();

    // Number of live instances.
    static int liveCount();
    // The report of live instances, one line per class ("Name: n\r\n"), classes in
    // alphabetical order; empty when none is alive.
    static QString leakReport();
};
