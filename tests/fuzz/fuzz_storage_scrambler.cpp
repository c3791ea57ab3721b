// Feeds arbitrary bytes to the storage scrambler: as a stored text it must read back as data
// or as nothing, never crash; as data it must survive a write and a read, and its
// printable form must read back to it.
#include <cstdint>
#include <cstdlib>

#include "StorageScrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray key = "fuzzKey8";

    (void)StorageScrambler::tryRead(bytes, key);

    const auto body = StorageScrambler::fromPrintable(StorageScrambler::toPrintable(bytes));
    if (!body || *body != bytes) abort();

    const auto back = StorageScrambler::tryRead(StorageScrambler::write(bytes, key), key);
    if (!back || *back != bytes) abort();
    return 0;
}
