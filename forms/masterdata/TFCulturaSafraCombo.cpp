/*
 * Adds the season choice below the crop. Its list holds the seasons of the chosen crop, newest
 * code first, and it starts on the user's season.
 */
#include "TFCulturaSafraCombo.h"

#include "TAppUser.h"

TFCulturaSafraCombo::TFCulturaSafraCombo(QWidget* parent) : TFCulturaCombo(parent) {
    setObjectName(QStringLiteral("FCulturaSafraCombo"));
    ESafra = addChoice(
        QStringLiteral("Safra"), LSafra, QStringLiteral("ESafra"), QStringLiteral("safra"),
        {QStringLiteral("select id,codigo nome"), QStringLiteral("from safra"),
         QStringLiteral("where id_cultura=:id_cultura"), QStringLiteral("order by codigo desc")},
        [](const TAppUser& user) { return user.userSafra(); }, QStringLiteral("Selecione a safra"));
    // The null entry reads "Todas"; choosing it gives a season id of 0.
    ESafra->setDropDownNullText(QStringLiteral("Todas"));
}
