#pragma once
// A prepared statement of one transaction, with typed positional parameters ("?") and a
// streaming cursor: execute() opens it, fetch() moves to the next row, and only the
// current row is held, however large the result.
//
//     FbStatement select(transaction, "SELECT NOME FROM PESSOA WHERE ID > ?");
//     select.setInt(0, 10);
//     select.execute();
//     while (select.fetch()) use(select.text(0));
//
// Text parameters and columns are WIN1252 (QString values are converted with Cp1252);
// byte parameters go to blob parameters as blobs and to other parameters as text.

#include <ibase.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

#include "FbColumn.h"
#include "XVariant.h"

class FbTransaction;

class FbStatement {
public:
    enum class Kind {
        Select,     // returns rows through the cursor
        Singleton,  // returns at most one row at execution (EXECUTE PROCEDURE, RETURNING)
        Command     // returns nothing (DML, DDL)
    };

    // Prepares sql in the transaction; raises FbError for bad SQL, XException for text
    // that WIN1252 cannot hold.
    FbStatement(FbTransaction& transaction, const QString& sql);
    ~FbStatement();
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    Kind kind() const { return kind_; }
    int parameterCount() const { return int(parameters_.size()); }
    const FbColumn& parameter(int index) const;
    int columnCount() const { return int(columns_.size()); }
    const FbColumn& column(int index) const;

    // Parameter values, by 0-based position; they stay set for later executions.
    void setNull(int index);
    void setInt(int index, qint32 value) { setScaled(index, value, 0); }
    void setInt64(int index, qint64 value) { setScaled(index, value, 0); }
    // An exact decimal: unscaled / 10^decimals (currency is setScaled(i, v, 4)).
    void setScaled(int index, qint64 unscaled, int decimals);
    void setDouble(int index, double value);
    void setBool(int index, bool value);
    void setDate(int index, const QDate& value);
    void setTime(int index, const QTime& value);
    void setTimestamp(int index, const QDateTime& value);
    void setString(int index, const QString& value);
    void setBytes(int index, const QByteArray& value);
    // A value of the wire's variant: null/empty, integers, floats, currency, dates
    // (as timestamps), strings (their bytes) and booleans.
    void setVariant(int index, const XVariant& value);

    // Runs the statement with the current parameters. A select opens its cursor (an open
    // cursor of an earlier execution is closed first). Raises FbError when a parameter
    // has no value or the database refuses.
    void execute();
    // Moves to the next row; false at the end, when the cursor is closed.
    bool fetch();
    // Closes the cursor before the end of the result.
    void close();
    // Rows inserted, updated and deleted by the last execution.
    qint64 rowsAffected();

    // Values of the current row, by 0-based column.
    bool isNull(int index) const;
    // Integers keep their width (SmallInt, Integer, Int64); decimals of up to four digits
    // become Currency, longer ones Double; dates, times and timestamps become Date day
    // numbers; text and blobs become strings of their bytes; null becomes null.
    XVariant value(int index);
    // Text and blob columns decoded from WIN1252; other types in their text form.
    QString text(int index);
    // Raw bytes of a text or blob column.
    QByteArray bytes(int index);

private:
    struct Parameter;

    XSQLDA* inputArea() { return reinterpret_cast<XSQLDA*>(inputArea_.get()); }
    XSQLDA* outputArea() { return reinterpret_cast<XSQLDA*>(outputArea_.get()); }
    Parameter& parameterSlot(int index);
    const XSQLVAR& cell(int index) const;
    void describe();
    void bindOutput();
    void bindInput();
    void readKind();

    FbTransaction& transaction_;
    isc_stmt_handle handle_ = 0;
    Kind kind_ = Kind::Command;
    std::unique_ptr<char[]> inputArea_;
    std::unique_ptr<char[]> outputArea_;
    std::vector<FbColumn> parameters_;
    std::vector<FbColumn> columns_;
    std::vector<Parameter> values_;
    std::vector<QByteArray> inputData_;
    std::vector<short> inputNulls_;
    std::vector<qint64> outputData_;
    std::vector<short> outputNulls_;
    bool cursorOpen_ = false;
    bool singletonPending_ = false;
    bool rowValid_ = false;
};
