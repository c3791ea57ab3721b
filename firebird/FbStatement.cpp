/*
 * Prepares one statement through the client library's XSQLDA descriptors and converts values
 * between Qt types and the database's formats. The constructor prepares the handle, describe()
 * sizes both descriptor areas and records columns and parameters, bindOutput() points each column
 * at a slot of one word block, and readKind() sorts the statement into Select, Singleton or
 * Command. Setters only store values; execute() has bindInput() turn them into per-parameter
 * buffers before running. fetch() fills the output slots one row at a time, and isNull(), value(),
 * text() and bytes() read that row, so they raise until a fetch succeeds.
 */
#include "FbStatement.h"

#include <cmath>
#include <cstring>

#include "Cp1252.h"
#include "FbAttachment.h"
#include "FbBlob.h"
#include "FbError.h"
#include "FbSqlText.h"
#include "FbTransaction.h"

namespace {

// Day 0 of the database's dates, and its distance to day 0 of the wire's day numbers.
const QDate kDatabaseEpoch(1858, 11, 17);
// Example: 1899-12-30 is 15018 days after 1858-11-17, so a stored date of 15018 is day 0 of the
// wire's numbering and 15019 is day 1.
constexpr int kDaysFromDatabaseEpochToWireEpoch = 15018;  // 1858-11-17 .. 1899-12-30
// 86400 seconds times 10000 units per second; a stored time of 432000000 is half a day, 0.5.
constexpr double kTimeUnitsPerDay = 864000000.0;          // ISC_TIME counts 1/10000 s
constexpr int kWin1252CharsetId = 53;

// Allocates a zeroed area with room for count variables but never fewer than one, so an area
// exists even for zero columns or parameters; zeroing leaves every sqldata and sqlind null until
// something binds them.
std::unique_ptr<char[]> newArea(int count) {
    const size_t size = XSQLDA_LENGTH(std::max(count, 1));
    auto area = std::make_unique<char[]>(size);
    std::memset(area.get(), 0, size);
    auto* da = reinterpret_cast<XSQLDA*>(area.get());
    da->version = SQLDA_VERSION1;
    da->sqln = short(std::max(count, 1));
    return area;
}

// The reported length is clamped to 0..31 so a bad length never reads past the name field;
// trailing blanks are trimmed.
QString nameOf(const char* text, short length) {
    return Cp1252::decode(text, std::clamp<qsizetype>(length, 0, 31)).trimmed();
}

// The low bit of sqltype marks a nullable value, so it is masked off for the type and kept as
// nullable; the scale is negated, so NUMERIC(9,2) with sqlscale -2 gives scale 2.
FbColumn describeVar(const XSQLVAR& var) {
    FbColumn column;
    column.name = nameOf(var.sqlname, var.sqlname_length);
    column.alias = nameOf(var.aliasname, var.aliasname_length);
    column.relation = nameOf(var.relname, var.relname_length);
    column.owner = nameOf(var.ownname, var.ownname_length);
    column.type = FbColumn::Type(var.sqltype & ~1);
    column.subType = var.sqlsubtype;
    column.length = var.sqllen;
    column.scale = -var.sqlscale;
    column.nullable = (var.sqltype & 1) != 0;
    return column;
}

// Returns 1 for zero or negative exponents; 10^18 is the largest power that fits in qint64.
qint64 powerOfTen(int exponent) {
    qint64 result = 1;
    while (exponent-- > 0) result *= 10;
    return result;
}

// memcpy reads a T from any address without alignment or aliasing concerns.
template <typename T>
T readAs(const char* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Copies the value's native in-memory bytes, the form the client library reads through sqldata.
template <typename T>
QByteArray bytesOf(T value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// Any type other than SHORT and LONG takes the 8-byte read; value() only calls this for the three
// integer types.
qint64 readInteger(const XSQLVAR& var) {
    switch (var.sqltype & ~1) {
        case SQL_SHORT:
            return readAs<qint16>(var.sqldata);
        case SQL_LONG:
            return readAs<qint32>(var.sqldata);
        default:
            return readAs<qint64>(var.sqldata);
    }
}

// Scale 0 keeps the integer width. Up to four decimals are rescaled to the currency's four:
// NUMERIC(9,2) raw 12345 (123.45) times 100 is 1234500, read as 123.4500. If that product
// overflows, or there are more than four decimals, the value becomes a long double quotient, 12345
// / 100.
XVariant integerValue(const XSQLVAR& var) {
    const qint64 raw = readInteger(var);
    const int decimals = -var.sqlscale;
    if (decimals == 0) {
        const int type = var.sqltype & ~1;
        return XVariant::fromInteger(type == SQL_SHORT  ? XVariant::SmallInt
                                     : type == SQL_LONG ? XVariant::Integer
                                                        : XVariant::Int64,
                                     raw);
    }
    if (decimals <= 4) {
        const qint64 factor = powerOfTen(4 - decimals);
        qint64 scaled = 0;
        if (!__builtin_mul_overflow(raw, factor, &scaled))
            return XVariant::fromCurrencyScaled(scaled);
    }
    return XVariant::fromDouble((long double)raw / powerOfTen(decimals));
}

}  // namespace

// A parameter value as set by the caller; converted to the database's form at execution.
struct FbStatement::Parameter {
    enum class Kind { Unset, Null, Integer, Double, Bool, Date, Time, Timestamp, Bytes };
    Kind kind = Kind::Unset;
    qint64 integer = 0;
    int decimals = 0;
    double real = 0;
    QDateTime moment;
    QByteArray bytes;
};

// The text is encoded before the handle is allocated, so an encoding error leaves nothing to free.
FbStatement::FbStatement(FbTransaction& transaction, const QString& sql)
    : transaction_(transaction) {
    const QByteArray text = FbSqlText::encode(sql);
    ISC_STATUS_ARRAY status;
    isc_dsql_allocate_statement(status, transaction.attachment().handle(), &handle_);
    FbError::raiseIfFailed(status);

    // Prepare describes the output into an area with room for one column; describe() enlarges it
    // when the statement has more.
    outputArea_ = newArea(1);
    isc_dsql_prepare(status, transaction.handle(), &handle_, 0, text.constData(), SQL_DIALECT_V6,
                     outputArea());
    // A failed prepare drops the handle here because the destructor never runs when the
    // constructor throws; the prepare error is the one raised, not any error of the drop.
    if (status[0] == 1 && status[1] != 0) {
        ISC_STATUS_ARRAY ignored;
        isc_dsql_free_statement(ignored, &handle_, DSQL_drop);
        FbError::raiseIfFailed(status);
    }
    // readKind() must follow describe(), since it needs columns_ to tell Singleton from Command.
    describe();
    readKind();
}

// DSQL_drop frees the handle along with any open cursor; its status is ignored so the destructor
// never throws.
FbStatement::~FbStatement() {
    ISC_STATUS_ARRAY status;
    if (handle_ != 0) isc_dsql_free_statement(status, &handle_, DSQL_drop);
}

// When prepare found more columns than the one-slot area holds (sqld > sqln), a larger area is
// allocated and described again; parameters, which prepare did not describe, get the same two-pass
// sizing. values_, inputData_ and inputNulls_ get one entry per parameter, all Unset, so
// bindInput() can index them directly.
void FbStatement::describe() {
    ISC_STATUS_ARRAY status;
    if (outputArea()->sqld > outputArea()->sqln) {
        outputArea_ = newArea(outputArea()->sqld);
        isc_dsql_describe(status, &handle_, SQL_DIALECT_V6, outputArea());
        FbError::raiseIfFailed(status);
    }
    const int columnTotal = outputArea()->sqld;
    for (int i = 0; i < columnTotal; ++i) columns_.push_back(describeVar(outputArea()->sqlvar[i]));
    bindOutput();

    inputArea_ = newArea(1);
    isc_dsql_describe_bind(status, &handle_, SQL_DIALECT_V6, inputArea());
    FbError::raiseIfFailed(status);
    if (inputArea()->sqld > inputArea()->sqln) {
        inputArea_ = newArea(inputArea()->sqld);
        isc_dsql_describe_bind(status, &handle_, SQL_DIALECT_V6, inputArea());
        FbError::raiseIfFailed(status);
    }
    const int parameterTotal = inputArea()->sqld;
    for (int i = 0; i < parameterTotal; ++i)
        parameters_.push_back(describeVar(inputArea()->sqlvar[i]));
    values_.resize(parameters_.size());
    inputData_.resize(parameters_.size());
    inputNulls_.resize(parameters_.size());
}

// Gives every result column a buffer in one block, each slot aligned to 8 bytes.
void FbStatement::bindOutput() {
    XSQLDA* da = outputArea();
    std::vector<size_t> offsets;
    size_t words = 0;
    for (int i = 0; i < da->sqld; ++i) {
        XSQLVAR& var = da->sqlvar[i];
        if ((var.sqltype & ~1) == SQL_ARRAY)
            throw FbError(
                QStringLiteral("Array columns are not supported: %1").arg(columns_[i].name), 0, {});
        // VARYING data carries a two-byte length before its text, so it needs sqllen + 2 bytes.
        const size_t bytes = size_t(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        offsets.push_back(words);
        // Sizes round up to whole 8-byte words plus one spare word: a VARCHAR(10) needs 12 bytes,
        // takes 2 + 1 = 3 words, and the next slot starts 24 bytes on.
        words += (bytes + 7) / 8 + 1;
    }
    // Both vectors reach full size before any address is taken, so no later growth moves them
    // while the area points into them.
    outputData_.assign(words, 0);
    outputNulls_.assign(size_t(da->sqld), 0);
    for (int i = 0; i < da->sqld; ++i) {
        da->sqlvar[i].sqldata = reinterpret_cast<char*>(outputData_.data() + offsets[size_t(i)]);
        da->sqlvar[i].sqlind = &outputNulls_[size_t(i)];
    }
}

void FbStatement::readKind() {
    // The answer is the tag, a two-byte length and an integer of that length; a missing tag leaves
    // kind_ as Command.
    const char request[] = {isc_info_sql_stmt_type};
    char answer[16] = {};
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &handle_, sizeof request, request, sizeof answer, answer);
    FbError::raiseIfFailed(status);
    if (answer[0] != isc_info_sql_stmt_type) return;
    const short length = short(isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(answer + 1), 2));
    const ISC_INT64 type = isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(answer + 3), length);
    // Anything else with columns returns its row at execution, so it is a Singleton; with no
    // columns it stays Command.
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd)
        kind_ = Kind::Select;
    else if (!columns_.empty())
        kind_ = Kind::Singleton;
}

const FbColumn& FbStatement::parameter(int index) const {
    if (index < 0 || index >= parameterCount())
        throw FbError(QStringLiteral("No parameter %1 in the statement").arg(index + 1), 0, {});
    return parameters_[size_t(index)];
}

const FbColumn& FbStatement::column(int index) const {
    if (index < 0 || index >= columnCount())
        throw FbError(QStringLiteral("No column %1 in the statement").arg(index + 1), 0, {});
    return columns_[size_t(index)];
}

// Resets the slot to a fresh Parameter so no field of an earlier value leaks into the new one,
// such as decimals left by setScaled when setDouble follows.
FbStatement::Parameter& FbStatement::parameterSlot(int index) {
    parameter(index);  // range check
    Parameter& slot = values_[size_t(index)];
    slot = Parameter();
    return slot;
}

void FbStatement::setNull(int index) {
    parameterSlot(index).kind = Parameter::Kind::Null;
}

// Decimals are limited to 0..18; setScaled(i, 12345, 2) stores 123.45.
void FbStatement::setScaled(int index, qint64 unscaled, int decimals) {
    if (decimals < 0 || decimals > 18)
        throw FbError(QStringLiteral("Invalid number of decimals: %1").arg(decimals), 0, {});
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Integer;
    slot.integer = unscaled;
    slot.decimals = decimals;
}

void FbStatement::setDouble(int index, double value) {
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Double;
    slot.real = value;
}

void FbStatement::setBool(int index, bool value) {
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Bool;
    slot.integer = value ? 1 : 0;
}

void FbStatement::setDate(int index, const QDate& value) {
    // An invalid date is stored as null rather than raising; the time and timestamp setters do the
    // same.
    if (!value.isValid()) return setNull(index);
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Date;
    slot.moment = QDateTime(value, QTime(0, 0));
}

void FbStatement::setTime(int index, const QTime& value) {
    if (!value.isValid()) return setNull(index);
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Time;
    // A time is held on the database's day 0; bindInput() reads only its time part.
    slot.moment = QDateTime(kDatabaseEpoch, value);
}

void FbStatement::setTimestamp(int index, const QDateTime& value) {
    if (!value.isValid()) return setNull(index);
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Timestamp;
    slot.moment = value;
}

void FbStatement::setString(int index, const QString& value) {
    setBytes(index, Cp1252::encode(value));
}

void FbStatement::setBytes(int index, const QByteArray& value) {
    Parameter& slot = parameterSlot(index);
    slot.kind = Parameter::Kind::Bytes;
    slot.bytes = value;
}

// Every date variant is set as a timestamp, with its time of day; strings pass their raw bytes
// without being encoded again.
void FbStatement::setVariant(int index, const XVariant& value) {
    switch (value.kind()) {
        case XVariant::Kind::Empty:
        case XVariant::Kind::Null:
            return setNull(index);
        case XVariant::Kind::Integer:
            return setInt64(index, value.toInt64());
        case XVariant::Kind::Float:
            return setDouble(index, value.toDouble());
        case XVariant::Kind::Currency:
            return setScaled(index, value.toCurrencyScaled(), 4);
        case XVariant::Kind::Date:
            return setTimestamp(index, value.toDateTime());
        case XVariant::Kind::String:
            return setBytes(index, value.rawBytes());
        case XVariant::Kind::Boolean:
            return setBool(index, value.toBool());
    }
}

// Points every parameter of the statement at its value in the form the database takes;
// the database converts it to the parameter's own type.
void FbStatement::bindInput() {
    XSQLDA* da = inputArea();
    for (int i = 0; i < parameterCount(); ++i) {
        const Parameter& value = values_[size_t(i)];
        const FbColumn& described = parameters_[size_t(i)];
        XSQLVAR& var = da->sqlvar[i];
        // Each buffer and null flag lives in a member, not a local, because the area keeps their
        // addresses until the execution reads them.
        QByteArray& data = inputData_[size_t(i)];
        short& nullFlag = inputNulls_[size_t(i)];
        nullFlag = 0;
        var.sqlind = &nullFlag;
        // Scale and subtype are reset because the area is reused across executions and an earlier
        // value's settings would otherwise remain.
        var.sqlscale = 0;
        var.sqlsubtype = 0;
        switch (value.kind) {
            case Parameter::Kind::Unset:
                throw FbError(QStringLiteral("Parameter %1 has no value").arg(i + 1), 0, {});
            case Parameter::Kind::Null:
                // A null keeps the described type, scale and subtype, so the database has nothing
                // to convert; nullFlag -1 marks it null.
                var.sqltype = short(described.type | 1);
                var.sqlscale = short(-described.scale);
                var.sqlsubtype = short(described.subType);
                // The two extra bytes cover the length prefix of a VARYING parameter.
                data = QByteArray(described.length + 2, '\0');
                nullFlag = -1;
                break;
            case Parameter::Kind::Integer:
                // Every exact number goes as INT64 with a negative scale: setScaled(i, 12345, 2)
                // sends 12345 with sqlscale -2, which the database reads as 123.45 and converts to
                // the parameter's type.
                var.sqltype = SQL_INT64 | 1;
                var.sqlscale = short(-value.decimals);
                data = bytesOf<qint64>(value.integer);
                break;
            case Parameter::Kind::Double:
                var.sqltype = SQL_DOUBLE | 1;
                data = bytesOf<double>(value.real);
                break;
            case Parameter::Kind::Bool:
                var.sqltype = SQL_BOOLEAN | 1;
                data = QByteArray(1, char(value.integer));
                break;
            case Parameter::Kind::Date:
                var.sqltype = SQL_TYPE_DATE | 1;
                // Days since 1858-11-17, so 1858-11-18 is 1.
                data = bytesOf<ISC_DATE>(ISC_DATE(kDatabaseEpoch.daysTo(value.moment.date())));
                break;
            case Parameter::Kind::Time:
                var.sqltype = SQL_TYPE_TIME | 1;
                // Milliseconds times 10 give the 1/10000 s units, so 00:00:01 is 10000.
                data = bytesOf<ISC_TIME>(ISC_TIME(value.moment.time().msecsSinceStartOfDay() * 10));
                break;
            case Parameter::Kind::Timestamp: {
                var.sqltype = SQL_TIMESTAMP | 1;
                const ISC_TIMESTAMP stamp{
                    ISC_DATE(kDatabaseEpoch.daysTo(value.moment.date())),
                    ISC_TIME(value.moment.time().msecsSinceStartOfDay() * 10)};
                data = bytesOf<ISC_TIMESTAMP>(stamp);
                break;
            }
            case Parameter::Kind::Bytes:
                // Bytes for a blob parameter are first written into a new blob in this
                // transaction, and only the blob's id is sent.
                if (described.type == FbColumn::Blob) {
                    var.sqltype = SQL_BLOB | 1;
                    var.sqlsubtype = short(described.subType);
                    data = bytesOf<ISC_QUAD>(FbBlob::create(transaction_, value.bytes));
                } else {
                    // 32767 is the largest length that sqllen, a short, can carry.
                    if (value.bytes.size() > 32767)
                        throw FbError(QStringLiteral("Parameter %1 is too long: %2 bytes")
                                          .arg(i + 1)
                                          .arg(value.bytes.size()),
                                      0, {});
                    var.sqltype = SQL_TEXT | 1;
                    var.sqlsubtype = kWin1252CharsetId;
                    data = value.bytes;
                }
                break;
        }
        // A null keeps the described length; its buffer is never read.
        var.sqllen = short(value.kind == Parameter::Kind::Null ? described.length : data.size());
        // An empty text still needs a valid address.
        if (data.isEmpty()) data.reserve(1);
        var.sqldata = data.data();
    }
}

// Closing first lets a select run again without an explicit close; the pending singleton row and
// the current row are dropped as well.
void FbStatement::execute() {
    if (cursorOpen_) close();
    singletonPending_ = false;
    rowValid_ = false;
    bindInput();
    // No input area is passed when the statement has no parameters.
    XSQLDA* input = parameterCount() > 0 ? inputArea() : nullptr;
    ISC_STATUS_ARRAY status;
    // A Singleton gets its one row straight into the output area at execution; fetch() then only
    // reveals it, once.
    if (kind_ == Kind::Singleton) {
        isc_dsql_execute2(status, transaction_.handle(), &handle_, SQL_DIALECT_V6, input,
                          outputArea());
        FbError::raiseIfFailed(status);
        singletonPending_ = true;
        return;
    }
    isc_dsql_execute(status, transaction_.handle(), &handle_, SQL_DIALECT_V6, input);
    FbError::raiseIfFailed(status);
    // A Command leaves cursorOpen_ false, so fetch() returns false at once.
    cursorOpen_ = kind_ == Kind::Select;
}

// The first fetch after a Singleton execution returns the row execute2 already filled, without
// calling the library; the next returns false since no cursor is open.
bool FbStatement::fetch() {
    if (singletonPending_) {
        singletonPending_ = false;
        rowValid_ = true;
        return true;
    }
    rowValid_ = false;
    if (!cursorOpen_) return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS rc = isc_dsql_fetch(status, &handle_, SQL_DIALECT_V6, outputArea());
    // 100 marks the end of the result; the cursor is closed so the next execute starts from a
    // clean state.
    if (rc == 100) {
        close();
        return false;
    }
    if (rc != 0) {
        // The cursor is closed before the fetch error is raised, so the statement can be executed
        // again.
        close();
        FbError::raiseIfFailed(status);
    }
    rowValid_ = true;
    return true;
}

// With no open cursor it only clears the current row and the pending singleton row; DSQL_close
// keeps the prepared statement for later executions.
void FbStatement::close() {
    rowValid_ = false;
    singletonPending_ = false;
    if (!cursorOpen_) return;
    cursorOpen_ = false;
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &handle_, DSQL_close);
    FbError::raiseIfFailed(status);
}

// The counts come back as one isc_info_sql_records item holding a sub-item per kind of count;
// insert, update and delete counts are summed and any other code is skipped.
qint64 FbStatement::rowsAffected() {
    const char request[] = {isc_info_sql_records};
    char answer[64] = {};
    ISC_STATUS_ARRAY status;
    isc_dsql_sql_info(status, &handle_, sizeof request, request, sizeof answer, answer);
    FbError::raiseIfFailed(status);
    if (answer[0] != isc_info_sql_records) return 0;
    qint64 total = 0;
    // Items after the tag and its two-byte length: code, two-byte length, value.
    for (int pos = 3; pos + 3 <= int(sizeof answer) && answer[pos] != isc_info_end;) {
        const char code = answer[pos];
        const int length =
            int(isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(answer + pos + 1), 2));
        // A sub-item whose value would run past the 64-byte answer stops the walk, so a cut answer
        // yields a partial total instead of a read out of range.
        if (pos + 3 + length > int(sizeof answer)) break;
        const qint64 count =
            isc_portable_integer(reinterpret_cast<ISC_UCHAR*>(answer + pos + 3), short(length));
        if (code == isc_info_req_insert_count || code == isc_info_req_update_count ||
            code == isc_info_req_delete_count)
            total += count;
        pos += 3 + length;
    }
    return total;
}

const XSQLVAR& FbStatement::cell(int index) const {
    // The range check comes first, so a bad index raises "No column" even when there is no current
    // row.
    column(index);  // range check
    if (!rowValid_) throw FbError(QStringLiteral("No current row"), 0, {});
    return reinterpret_cast<const XSQLDA*>(outputArea_.get())->sqlvar[index];
}

bool FbStatement::isNull(int index) const {
    const XSQLVAR& var = cell(index);
    // The indicator counts only when the low type bit marks the column nullable.
    return (var.sqltype & 1) != 0 && *var.sqlind < 0;
}

QByteArray FbStatement::bytes(int index) {
    if (isNull(index)) return {};
    const XSQLVAR& var = cell(index);
    switch (var.sqltype & ~1) {
        case SQL_TEXT:
            // CHAR text comes back at its full sqllen, padding included.
            return QByteArray(var.sqldata, var.sqllen);
        case SQL_VARYING: {
            // The stored length is clamped to 0..sqllen so a bad prefix never reads past the slot.
            const qint16 length = std::clamp<qint16>(readAs<qint16>(var.sqldata), 0, var.sqllen);
            return QByteArray(var.sqldata + 2, length);
        }
        case SQL_BLOB:
            // The column holds only the blob's id; readAll fetches the whole content within this
            // transaction.
            return FbBlob::readAll(transaction_, readAs<ISC_QUAD>(var.sqldata));
        default:
            // Other types go through value() and its conversion to bytes.
            return value(index).toBytes();
    }
}

QString FbStatement::text(int index) {
    const FbColumn& described = column(index);
    // Text and blob bytes are decoded directly; every other type uses the variant's text form.
    if (described.isText() || described.type == FbColumn::Blob) return Cp1252::decode(bytes(index));
    return value(index).toString();
}

XVariant FbStatement::value(int index) {
    if (isNull(index)) return XVariant::null();
    const XSQLVAR& var = cell(index);
    switch (var.sqltype & ~1) {
        case SQL_TEXT:
        case SQL_VARYING:
        case SQL_BLOB:
            return XVariant::fromBytes(bytes(index));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            return integerValue(var);
        case SQL_FLOAT:
            return XVariant::fromDouble(readAs<float>(var.sqldata), XVariant::Single);
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return XVariant::fromDouble(readAs<double>(var.sqldata));
        // Subtracting 15018 moves the day numbers to the wire's epoch: 2000-01-01, stored as
        // 51544, becomes 36526.
        case SQL_TYPE_DATE:
            return XVariant::fromDate(readAs<ISC_DATE>(var.sqldata) -
                                      kDaysFromDatabaseEpochToWireEpoch);
        case SQL_TYPE_TIME:
            // A time becomes a fraction of a day: 06:00 is 216000000 units, 0.25.
            return XVariant::fromDate(readAs<ISC_TIME>(var.sqldata) / kTimeUnitsPerDay);
        case SQL_TIMESTAMP: {
            // Day numbers before the wire's epoch carry the time of day as a negative
            // fraction (-1.25 is 1899-12-29 06:00).
            const auto stamp = readAs<ISC_TIMESTAMP>(var.sqldata);
            const long double days = stamp.timestamp_date - kDaysFromDatabaseEpochToWireEpoch;
            const long double fraction = stamp.timestamp_time / (long double)kTimeUnitsPerDay;
            return XVariant::fromDate(days >= 0 ? days + fraction : days - fraction);
        }
        case SQL_BOOLEAN:
            // Any nonzero byte is true.
            return XVariant::fromBool(var.sqldata[0] != 0);
        default:
            throw FbError(QStringLiteral("Unsupported type %1 of column %2")
                              .arg(var.sqltype & ~1)
                              .arg(columns_[size_t(index)].name),
                          0, {});
    }
}
