/*
 * The scan starts at index 1, so the program name never matches and 0 can mean absent.
 */
#include "XCommandLine.h"

#include <QCoreApplication>

namespace XCommandLine {

int parameterIndex(const QString& parameter, const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i)
        if (arguments[i].compare(parameter, Qt::CaseInsensitive) == 0) return int(i);
    return 0;
}

int parameterIndex(const QString& parameter) {
    return parameterIndex(parameter, QCoreApplication::arguments());
}

}  // namespace XCommandLine
