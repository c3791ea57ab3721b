#pragma once
// What the record checks of a frame (XRecordMustExist, XRecordCantExist) share: the schema
// model their parameters are typed by, and the typing itself.
#include <QString>
#include "XVariant.h"

class TXDBDataBaseStructure;
class TXSQL;

namespace RecordCheck {

// The main window's schema model; without a main window (tools, tests) the schema built into
// the program, read once.
const TXDBDataBaseStructure& schema();

// Sets the parameter named column of sql to value, typed by table.column of the schema:
// text columns as text, numbers without decimals as integers, with 1 to 4 decimals as
// currency, with more as floats, dates as date-times. Answers the message for a table or
// column missing from the schema or a column of another type (check names the check), empty
// when the parameter was set.
QString setTypedParam(TXSQL& sql, const QString& table, const QString& column,
                      const XVariant& value, const QString& check);

}  // namespace RecordCheck
