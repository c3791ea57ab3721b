// Feeds arbitrary bytes to one DataServer connection, as a client would send them, in
// chunks whose size the first input byte picks: framing, pack numbers, body decoding and
// the dispatch of every service must answer, refuse or close, never crash or read out of
// bounds. The configuration's database cannot be created, so no SQL runs and every input
// is handled quickly.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

#include "DsLog.h"
#include "DsPeer.h"
#include "DsServerContext.h"
#include "DsSettings.h"

namespace {

DsServerContext& context() {
    static QTemporaryDir folder;
    static const DsSettings settings = [] {
        const QString path = folder.filePath(QStringLiteral("dataserver.ini"));
        QFile ini(path);
        if (!ini.open(QIODevice::WriteOnly)) abort();
        ini.write("[Configuration.ZOVOZAVAZIZ]\nDatabase=/nonexistent/folder/z.fdb\n");
        ini.close();
        return DsSettings::load(path);
    }();
    static DsLog log(QStringLiteral("/dev/null"));
    static DsServerContext shared(settings, log);
    return shared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static int argc = 1;
    static char name[] = "fuzz_ds_connection";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const size_t chunk = size_t(data[0] % 64) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const size_t total = size - 1;
    DsPeer peer(
        context(), 7, [](const QByteArray&) {}, 1 << 16);
    peer.greet();
    for (size_t offset = 0; offset < total; offset += chunk)
        if (!peer.receive(bytes + offset, qsizetype(std::min(chunk, total - offset)))) break;
    return 0;
}
