// The DataServer program; see DsCommandLine.h for its options.
#include <QCoreApplication>

#include "DsCommandLine.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dataserver"));
    return DsCommandLine::run();
}
