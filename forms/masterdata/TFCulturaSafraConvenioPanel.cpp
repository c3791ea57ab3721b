/*
 * Adds the agreement row after crop and season. Its text is convenio's nome for the id, asked
 * under the request id convenionome, and it starts from the user's agreement id and name.
 */
#include "TFCulturaSafraConvenioPanel.h"

#include "TAppUser.h"

TFCulturaSafraConvenioPanel::TFCulturaSafraConvenioPanel(QWidget* parent)
    : TFCulturaSafraPanel(parent) {
    setObjectName(QStringLiteral("FCulturaSafraConvenioPanel"));
    addLevel(
        {QString::fromUtf8("Convênio"), QStringLiteral("LConvenio"),
         QStringLiteral("LNome_Convenio"), QStringLiteral("select nome from convenio where id=:id"),
         QStringLiteral("nome"), QStringLiteral("convenionome"),
         [](const TAppUser& user) {
             return UserDefault{user.userConvenio(), user.nomeConvenio()};
         }},
        LConvenio, LNome_Convenio);
}
