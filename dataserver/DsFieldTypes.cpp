/*
 * Maps each Firebird result column to the field type and size that the client's field list
 * carries. describe rebuilds the list from scratch with one field per column, in column order.
 * Each field takes the column's alias, or its name when the alias is empty.
 */
#include "DsFieldTypes.h"

#include "FbStatement.h"

namespace {
constexpr int kTextBlobSubType = 1;
constexpr int kCurrencyDecimals = 4;
}  // namespace

namespace DsFieldTypes {

TXSQLStructDataType typeOf(const FbColumn& column) {
    switch (column.type) {
        case FbColumn::Text:
        case FbColumn::Varying:
        case FbColumn::Null:
            return sftString;
        case FbColumn::Short:
        case FbColumn::Long:
        case FbColumn::Int64:
            // Exact numerics are split by scale: scale 0 gives an integer, scale 2 gives currency,
            // and scale 6 is beyond kCurrencyDecimals, so it gives a float.
            if (column.scale == 0) return sftInteger;
            return column.scale <= kCurrencyDecimals ? sftCurrency : sftFloat;
        case FbColumn::Float:
        case FbColumn::Double:
        case FbColumn::DFloat:
            return sftFloat;
        case FbColumn::Date:
        case FbColumn::Time:
        case FbColumn::Timestamp:
            return sftDateTime;
        case FbColumn::Blob:
            // In Firebird, blob subtype 1 holds text; every other subtype is sent as binary.
            return column.subType == kTextBlobSubType ? sftString : sftBlob;
        case FbColumn::Boolean:
            return sftInteger;
        case FbColumn::Array:
        case FbColumn::Quad:
            return sftUnknown;
    }
    // This is reached only for a type value outside the listed cases.
    return sftUnknown;
}

qint32 sizeOf(const FbColumn& column) {
    if (column.isText()) return column.length;
    if (column.isScaled()) return column.scale;
    return 0;
}

void describe(const FbStatement& statement, TXSQLStruct& structure) {
    // Clearing first means that describing again replaces the old list instead of appending to it.
    structure.clearFields();
    for (int i = 0; i < statement.columnCount(); ++i) {
        const FbColumn& column = statement.column(i);
        structure.addField(column.alias.isEmpty() ? column.name : column.alias, typeOf(column),
                           sizeOf(column));
    }
}

}  // namespace DsFieldTypes
