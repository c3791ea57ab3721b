#pragma once
// Types of the fields of a result. On the wire a type travels as its name ("sftInteger").

#include <QString>
#include <optional>

enum TXSQLStructDataType {
    sftUnknown = 0,
    sftString = 1,
    sftInteger = 2,
    sftCurrency = 3,
    sftFloat = 4,
    sftDateTime = 5,
    sftBlob = 6,
};

namespace SQLStructDataType {

// The wire name of a type ("sftString").
QString name(TXSQLStructDataType type);

// The type of a wire name, compared without regard to case; nothing for an unknown name.
std::optional<TXSQLStructDataType> fromName(const QString& name);

}  // namespace SQLStructDataType
