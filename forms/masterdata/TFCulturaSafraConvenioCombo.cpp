/*
 * Adds the agreement choice after the season. It lists the agreements linked through
 * convenioculturausuario to both the chosen crop and the logged user, ordered by name, and starts
 * on the user's agreement.
 */
#include "TFCulturaSafraConvenioCombo.h"

#include "TAppUser.h"

TFCulturaSafraConvenioCombo::TFCulturaSafraConvenioCombo(QWidget* parent)
    : TFCulturaSafraCombo(parent) {
    setObjectName(QStringLiteral("FCulturaSafraConvenioCombo"));
    // The base binds id_cultura; the last function binds the logged user's id as id_pessoa, so
    // both parameters of the query are set.
    EConvenio = addChoice(
        QString::fromUtf8("Convênio"), LConvenio, QStringLiteral("EConvenio"),
        QStringLiteral("convenio"),
        {QStringLiteral("select convenio.id,"), QStringLiteral("       convenio.nome"), QString(),
         QStringLiteral("from convenio,"), QStringLiteral("     convenioculturausuario"), QString(),
         QStringLiteral("where convenioculturausuario.id_cultura=:id_cultura"),
         QStringLiteral("  and convenioculturausuario.id_pessoa=:id_pessoa"),
         QStringLiteral("  and convenio.id=convenioculturausuario.id_convenio"),
         QStringLiteral("  "), QStringLiteral("order by nome")},
        [](const TAppUser& user) { return user.userConvenio(); },
        QString::fromUtf8("Selecione o convênio"),
        [](TXSQL& sql) { setUserParameter(sql, QStringLiteral("id_pessoa")); });
    // The null entry reads "Todas", as the season's does.
    EConvenio->setDropDownNullText(QStringLiteral("Todas"));
}
