#pragma once
// The frame classes of the master-data registers, by the names menus and calls use.
#include <QString>

namespace MasterDataFrames {

inline const QString kCulturaSel = QStringLiteral("TFCulturaSel");
inline const QString kCulturaCad = QStringLiteral("TFCulturaCad");
inline const QString kDefaultsSelect = QStringLiteral("TFDefaultsSelect");

// Registers the classes with the program's frame registry; the program calls it at start.
void registerAll();

}  // namespace MasterDataFrames
