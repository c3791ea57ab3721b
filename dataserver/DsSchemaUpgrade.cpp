#include "DsSchemaUpgrade.h"

#include "XException.h"

namespace DsSchemaUpgrade {

bool apply(FbAttachment&, const QString&, const std::function<void(const QString&)>&) {
    throw XException(QStringLiteral("The schema manager is not available in this build"));
}

}  // namespace DsSchemaUpgrade
