// SQL texts from clients through the named-parameter scanner: any text must scan without
// reading out of bounds, and the scanned text must hold no parameter any more (quotes and
// comments are copied unchanged, so scanning it again finds none).
#include <cstdint>
#include <cstdlib>

#include "Cp1252.h"
#include "FbNamedSql.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = Cp1252::decode(reinterpret_cast<const char*>(data), qsizetype(size));
    const FbNamedSql named = FbNamedSql::parse(text);
    if (!FbNamedSql::parse(named.sql).names.isEmpty()) std::abort();
    if (named.sql.count(QLatin1Char('?')) < named.names.size()) std::abort();
    return 0;
}
