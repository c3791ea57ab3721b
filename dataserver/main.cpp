// The DataServer program; see DsCommandLine.h for its options.
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

#include "DsCommandLine.h"

int main(int argc, char* argv[]) {
    int code = 0;
    {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("dataserver"));
        code = DsCommandLine::run();
    }
    // The embedded engine keeps a thread of its own while another process shares the
    // database's lock tables, and that thread crashes in the library's exit handlers: once
    // our work is done and flushed, the process ends without running them.
    std::fflush(nullptr);
    std::_Exit(code);
}
