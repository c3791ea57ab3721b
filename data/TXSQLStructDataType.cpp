/*
 * Converts field types to and from their wire names through one table indexed by the enum value.
 */
#include "TXSQLStructDataType.h"

#include <array>

namespace {
const std::array<QString, 7> kNames = {
    QStringLiteral("sftUnknown"),  QStringLiteral("sftString"), QStringLiteral("sftInteger"),
    QStringLiteral("sftCurrency"), QStringLiteral("sftFloat"),  QStringLiteral("sftDateTime"),
    QStringLiteral("sftBlob"),
};
}  // namespace

namespace SQLStructDataType {

QString name(TXSQLStructDataType type) {
    const auto index = size_t(type);
    // A value outside the table falls back to "sftUnknown" rather than failing.
    return index < kNames.size() ? kNames[index] : kNames[0];
}

std::optional<TXSQLStructDataType> fromName(const QString& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i].compare(name, Qt::CaseInsensitive) == 0) return TXSQLStructDataType(i);
    return std::nullopt;
}

}  // namespace SQLStructDataType
