/*
 * Carries out the program's own login steps on the login session that the generic login window
 * opens. Three selects run one after another, each under its own statement id: the user count, the
 * user with its person and defaults, and the user's rights. sessionOutcome sends each finished
 * select to its handler by that id, and each handler frees its statement before it starts the next
 * one or finishes. An error or a refused login goes through rejected, which logs the user out and
 * enables the inputs again; the last handler calls logIn.
 */
#include "TFLogin.h"

#include "Cp1252.h"
#include "StorageScrambler.h"
#include "TAppUser.h"
#include "TFXMain.h"
#include "TXDataClient.h"
#include "TXSQL.h"
#include "TXSQLSession.h"
#include "TXUserRights.h"
#include "XException.h"
#include "XInstallSettings.h"
#include "XMessageSink.h"

namespace {
// Statement ids tag each select so that its reply can be routed in sessionOutcome.
const QString kCountId = QStringLiteral("count");
const QString kLoginId = QStringLiteral("login");
const QString kRightsId = QStringLiteral("direitos");

// Returns whenNull for a null or empty value, otherwise the value as an integer.
qint32 intOr(const XVariant& value, qint32 whenNull) {
    return value.isNullOrEmpty() ? whenNull : value.toInt();
}
}  // namespace

// Returning true makes the generic window wait in the schema-check state for the version answer
// that requestVersion asks for.
bool TFLogin::registerSchemas() {
    registerSchema(kSchemaConfiguration, &mainWindow().DBase());
    dataClient().requestVersion(kSchemaConfiguration);
    return true;
}

void TFLogin::ApplicationLogin() {
    // Runs once the login session is ready; the first step only counts the users.
    TXSQL& sql = loginSession()->currentSQL();
    sql.setSQL(QStringLiteral("SELECT COUNT(*) RC\r\nFROM USUARIO"));
    loginSession()->execSelect(kCountId);
}

bool TFLogin::passwordMatches(const QByteArray& stored, const QString& typed,
                              const QByteArray& key) {
    // An unreadable stored text yields no value, and the match then fails; otherwise the CP1252
    // decoding must equal the typed text exactly, case included.
    const std::optional<QByteArray> plain = StorageScrambler::tryRead(stored, key);
    return plain && Cp1252::decode(*plain) == typed;
}

// Shared end of every failed step.
void TFLogin::rejected(const QString& message) {
    XMessageSink::error(message);
    appUser().setLogged(false);
    enableInputs();
}

void TFLogin::sessionOutcome(TXSQLSession& session) {
    // The base class runs first, so a newly ready session starts ApplicationLogin and a failed
    // creation is reported there.
    TFXLogin::sessionOutcome(session);
    // Replies from any other session are left to the base class.
    if (&session != loginSession()) return;
    const QString id = session.statementId();
    try {
        if (session.state() == ssSQLError) {
            session.freeSQL(id);
            XMessageSink::error(session.errorText());
            enableInputs();
        } else if (session.state() == ssSelectDone) {
            TXSQL* sql = session.findSQL(id);
            // A reply whose statement is gone or whose id is unknown is treated as a failed login.
            if (sql && id == kCountId)
                countDone(*sql);
            else if (sql && id == kLoginId)
                userDone(*sql);
            else if (sql && id == kRightsId)
                rightsDone(*sql);
            else
                rejected(QStringLiteral("Resposta com id incorreto ") + id);
        }
    } catch (const XException& e) {
        // A reply that lacks the expected columns or rows leaves the user logged out.
        session.freeSQL(id);
        rejected(e.message());
    }
}

void TFLogin::countDone(TXSQL& sql) {
    sql.first();
    // No row counts as zero users.
    const qint64 users = sql.isEOF() ? 0 : sql.value(QStringLiteral("rc")).toInt64();
    loginSession()->freeSQL(&sql);
    // With no user registered, the login goes through with only the bootstrap rights, so that the
    // first administrator can be created.
    if (users == 0) {
        XMessageSink::warning(
            QStringLiteral("Login permitido devido à falta de usuários cadastrados"));
        TXUserRights::instance().Clear();
        TXUserRights::instance().AddGlobal(kBootstrapRights);
        return logIn();
    }
    TXSQL& user = loginSession()->currentSQL();
    user.addSelect(QStringLiteral("usuario.*, pessoa.nome"));
    user.addSelect(QStringLiteral("cultura.nome nome_cultura"));
    user.addSelect(QStringLiteral("safra.codigo codigo_safra"));
    user.addSelect(QStringLiteral("convenio.nome nome_convenio"));
    user.addFrom(QStringLiteral("pessoa"));
    // The left joins keep a user whose cultura, safra or convenio is unset; those names then come
    // back null.
    user.addFrom(
        QStringLiteral("((usuario left join cultura on cultura.id=usuario.usercultura)"
                       "                 left join safra on safra.id=usuario.usersafra)"
                       "                 left join convenio on convenio.id=usuario.userconvenio "));
    user.addWhere(QStringLiteral("usuario.codigo=:codigo"));
    user.addWhere(QStringLiteral("pessoa.id=usuario.id"));
    // Only people flagged 'S' can log in.
    user.addWhere(QStringLiteral("pessoa.usuario='S'"));
    user.setParamString(QStringLiteral("CODIGO"), appUser().code());
    loginSession()->execSelect(kLoginId);
}

void TFLogin::userDone(TXSQL& sql) {
    sql.first();
    const QByteArray key = XInstallSettings::current().passwordKey().toLatin1();
    // An unknown code and a wrong password give the same message.
    if (sql.isEOF() ||
        !passwordMatches(sql.value(QStringLiteral("senha")).toBytes(), appUser().password(), key)) {
        loginSession()->freeSQL(&sql);
        return rejected(QStringLiteral("Login rejeitado"));
    }
    TXAppUser& user = appUser();
    user.setId(intOr(sql.value(QStringLiteral("id")), 0));
    user.setName(sql.value(QStringLiteral("nome")).isNullOrEmpty()
                     ? QString()
                     : sql.value(QStringLiteral("nome")).toString());
    // Only a TAppUser holds the program's defaults; -1 marks a default that is unset.
    if (auto* program = dynamic_cast<TAppUser*>(&user)) {
        const auto text = [&sql](const char* field) {
            const XVariant& v = sql.value(QLatin1String(field));
            return v.isNullOrEmpty() ? QString() : v.toString();
        };
        program->setUserCultura(intOr(sql.value(QStringLiteral("usercultura")), -1));
        program->setNomeCultura(text("nome_cultura"));
        program->setUserSafra(intOr(sql.value(QStringLiteral("usersafra")), -1));
        program->setCodigoSafra(text("codigo_safra"));
        program->setUserConvenio(intOr(sql.value(QStringLiteral("userconvenio")), -1));
        program->setNomeConvenio(text("nome_convenio"));
        const XVariant& favourites = sql.value(QStringLiteral("favoritos"));
        program->setFavoritos(favourites.isNullOrEmpty() ? QByteArray() : favourites.toBytes());
    }
    loginSession()->freeSQL(&sql);

    TXSQL& rights = loginSession()->currentSQL();
    rights.addSelect(QStringLiteral("grusuariodireito.opcao,grusuariodireito.direitos"));
    rights.addFrom(QStringLiteral("usuariogrusuario,grusuariodireito"));
    // Rights come from every group the user belongs to, through usuariogrusuario.
    rights.addWhere(QStringLiteral("usuariogrusuario.id_usuario=:id_usuario"));
    rights.addWhere(QStringLiteral("grusuariodireito.id_grusuario=usuariogrusuario.id_grusuario"));
    rights.setParamInteger(QStringLiteral("id_usuario"), user.id());
    loginSession()->execSelect(kRightsId);
}

void TFLogin::rightsDone(TXSQL& sql) {
    TXUserRights& rights = TXUserRights::instance();
    // Rights from an earlier login are dropped before the new ones are added.
    rights.Clear();
    for (sql.first(); !sql.isEOF(); sql.next()) {
        const QString option = sql.value(QStringLiteral("opcao")).toString();
        const QString codes = sql.value(QStringLiteral("direitos")).toString();
        // An option of "*" carries rights for the whole program; any other option gets its own
        // codes.
        if (option == QLatin1String("*"))
            rights.AddGlobal(codes);
        else
            rights.AddOption(option, codes);
    }
    loginSession()->freeSQL(&sql);
    logIn();
}
