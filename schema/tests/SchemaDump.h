#pragma once
// A compact text of a structure model for comparing parse results in tests:
//   tables alphabetically, separated by " / "; per table NAME{fields} then its keys:
//   field NAME:type(size[,decimals]) with "!" when not null and "#n" for its key position;
//   pk=NAME(cols) when it has columns, uk=NAME(cols), fk=NAME(cols)>TABLE, ix=[u:]NAME(cols).

#include <QString>

class TXDBDataBaseStructure;

QString dumpStructure(const TXDBDataBaseStructure& structure);
