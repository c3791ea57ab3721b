#pragma once
// Binds the typed parameter entries of a statement body to the ":name" parameters of its
// SQL text. An entry's name is a type letter and the parameter name: "S" string, "I"
// integer, "C" currency, "D" date-time, "E" float, "B" blob, "*" null ("Sorbwkey_ID" is
// the parameter ":orbwkey_ID"). Names match without regard to case. When one name has both
// a null entry and a typed one, the typed value is bound; two different typed entries for
// one name are refused, as is a parameter of the text that has no entry.
//
// A statement sent without any entry is taken as it stands: PSQL bodies (EXECUTE BLOCK,
// CREATE PROCEDURE, triggers) use ":variable" for their own variables.

#include "FbNamedSql.h"
#include "TXDataList.h"

class FbStatement;

namespace DsParameters {

// The statement text with its ":name" parameters made positional, or unchanged when the
// statement carries no parameter entries.
FbNamedSql prepare(const QString& sql, const TXDataList& entries);

// Raises XException naming the parameter on a missing, ambiguous or mistyped entry.
void bind(FbStatement& statement, const FbNamedSql& sql, const TXDataList& entries);

}  // namespace DsParameters
