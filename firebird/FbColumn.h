#pragma once
// Description of one column of a statement's result (or of one of its parameters), as
// the database describes it: enough for a server to tell its clients what a select
// returns.

#include <QString>

struct FbColumn {
    // Firebird's SQL type codes (the SQL_* values of ibase.h, without the null bit).
    enum Type : int {
        Text = 452,     // CHAR
        Varying = 448,  // VARCHAR
        Short = 500,    // SMALLINT, or NUMERIC/DECIMAL stored in 16 bits
        Long = 496,     // INTEGER, or NUMERIC/DECIMAL stored in 32 bits
        Int64 = 580,    // BIGINT, or NUMERIC/DECIMAL stored in 64 bits
        Float = 482,
        Double = 480,
        DFloat = 530,
        Timestamp = 510,
        Blob = 520,
        Array = 540,
        Quad = 550,
        Time = 560,
        Date = 570,
        Boolean = 32764,
        Null = 32766,
    };

    QString name;      // the column's field name
    QString alias;     // the name the select gives it
    QString relation;  // the table it comes from (empty for expressions)
    QString owner;     // the owner of that table
    Type type = Null;
    int subType = 0;  // blob sub-type, or the character set of text
    int length = 0;   // bytes of the value (characters of WIN1252 text)
    int scale = 0;    // decimal digits of a scaled integer, as a positive number
    bool nullable = true;

    bool isText() const { return type == Text || type == Varying; }
    // An integer type with decimals: NUMERIC(p, s) with s > 0.
    bool isScaled() const { return (type == Short || type == Long || type == Int64) && scale > 0; }
};
