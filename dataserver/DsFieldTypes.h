#pragma once
// How the columns of a Firebird result are described to clients in the field list:
// text as strings (size in characters), integers as integers (NUMERIC and DECIMAL with
// scale 0 too), scaled numbers as currency up to four decimals and as floats beyond,
// floating types as floats, dates, times and timestamps as date-times, text blobs as
// strings and other blobs as blobs, booleans as integers. Arrays have no field type.

#include "FbColumn.h"
#include "TXSQLStruct.h"

class FbStatement;

namespace DsFieldTypes {

TXSQLStructDataType typeOf(const FbColumn& column);
// The size the field list gives: characters of text, decimals of scaled numbers, else 0.
qint32 sizeOf(const FbColumn& column);
// The field list of a statement's columns, named by their aliases.
void describe(const FbStatement& statement, TXSQLStruct& structure);

}  // namespace DsFieldTypes
