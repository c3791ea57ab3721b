/*
 * Adds the season row beneath the crop. Its text is the season's codigo for an id, asked as
 * safracodigo, and it starts from the user's season id and code.
 */
#include "TFCulturaSafraPanel.h"

#include "TAppUser.h"

TFCulturaSafraPanel::TFCulturaSafraPanel(QWidget* parent) : TFCulturaPanel(parent) {
    setObjectName(QStringLiteral("FCulturaSafraPanel"));
    addLevel({QStringLiteral("Safra"), QStringLiteral("LSafra"), QStringLiteral("Lcodigo_safra"),
              QStringLiteral("select codigo from safra where id=:id"), QStringLiteral("codigo"),
              QStringLiteral("safracodigo"),
              [](const TAppUser& user) {
                  return UserDefault{user.userSafra(), user.codigoSafra()};
              }},
             LSafra, Lcodigo_safra);
}
