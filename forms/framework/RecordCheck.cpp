/*
 * Gives the record checks a schema model and binds one statement parameter by the declared type of
 * a schema column. schema() prefers the main window's model and otherwise fills a function-local
 * static once; setTypedParam looks the table and column up there and picks the TXSQL setter from
 * the column type and its decimals.
 */
#include "RecordCheck.h"

#include "TFXMain.h"
#include "TXDBDataBaseStructure.h"
#include "TXSQL.h"
#include "ZovozavazizSchema.h"

namespace RecordCheck {

const TXDBDataBaseStructure& schema() {
    if (TFXMain* main = TFXMain::instance()) return main->DBase();
    static TXDBDataBaseStructure builtIn;
    // The comma expression runs the load exactly once, at the first call made without a main
    // window; builtIn keeps what was loaded for every later call.
    static const bool loaded = (ZovozavazizSchema::load(builtIn), true);
    Q_UNUSED(loaded);
    return builtIn;
}

QString setTypedParam(TXSQL& sql, const QString& table, const QString& column,
                      const XVariant& value, const QString& check) {
    const TXDBTable* t = schema().FindTable(table);
    if (!t)
        return QStringLiteral("debug - table ") + table + QStringLiteral(" nao encontrado para ") +
               check;
    const TXDBField* f = t->FindField(column);
    if (!f)
        return QStringLiteral("debug - field ") + column + QStringLiteral(" nao encontrado para ") +
               check;
    switch (f->fieldType()) {
        case dftChar:
        case dftVarchar:
            sql.setParamString(column, value);
            return QString();
        case dftNumber:
            // For example, decimals 0 bind as integer, 2 as currency and 6 as float.
            if (f->decimals() == 0)
                sql.setParamInteger(column, value);
            else if (f->decimals() > 4)
                sql.setParamFloat(column, value);
            else
                sql.setParamCurrency(column, value);
            return QString();
        case dftDate:
        case dftDateTime:
            sql.setParamDateTime(column, value);
            return QString();
        default:
            return QStringLiteral("debug - parâmetro inválido para ") + check;
    }
}

}  // namespace RecordCheck
