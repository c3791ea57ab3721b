#pragma once
// The structure script of a data source: one declaration per record structure that a frame
// edits, for example
//
//   ID pessoa TABLE pessoa (id sftInteger /key, nome sftString /nosave, usuario sftString);
//   ID usuario TABLE usuario = pessoa (id = id sftInteger /key, codigo sftString);
//
// "ID" and the structure id, then "(" or "TABLE" with the table name, optionally "=" and the
// father (the master structure's id, which is also its table name), then "(" and the fields
// separated by ",": name, optionally "=" and the master field it takes its value from
// (father link), optionally a type name, then parameters "/KEY" and "/NOSAVE"; ")" and ";"
// end the structure. Keywords and type names are compared without regard to case; names are
// stored upper-cased.
//
// A mistake skips to the next ";" (header errors, a missing field name) or to the next ","
// of the field list (errors inside a field; to the ";" when no "," comes first) and reading
// goes on from there. Each mistake is reported as the line, a blank, the token in double
// quotes, ": " and the message; at the end of the text the token is empty.

#include <QString>
#include <QStringList>
#include <vector>

#include "TXSQLStruct.h"

namespace DataSourceScript {

// One declared structure: its id, table name, father name and fields with their declared
// type, key and savable flags and father link.
struct Declaration {
    QString id;
    TXSQLStruct structure;
};

struct Result {
    std::vector<Declaration> declarations;  // in script order
    QStringList errors;
};

Result read(const QString& script);

}  // namespace DataSourceScript
