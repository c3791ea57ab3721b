#pragma once
// The program's login window: the database part of the login. It registers the program's
// schema for the configuration "Zovozavaziz", checks the typed code and password against
// the user table (stored passwords are storage-scrambler texts under the installation's
// password key) and loads the user's rights from the groups the user belongs to.
//
// While the user table is empty any code and password log in, with a warning, and the
// user holds the global rights needed to register the first administrator
// (kBootstrapRights); as soon as one user exists the normal rules hold.
#include "TFXLogin.h"

class TXSQL;

class TFLogin : public TFXLogin {
    Q_OBJECT
public:
    static inline const QString kSchemaConfiguration = QStringLiteral("Zovozavaziz");
    static inline const QString kBootstrapRights =
        QStringLiteral("MEN;PRO;INC;ALT;CON;EXC;ADM;GCU");

    using TFXLogin::TFXLogin;

    // Whether the password typed matches a stored (scrambled) password under key.
    static bool passwordMatches(const QByteArray& stored, const QString& typed,
                                const QByteArray& key);

protected:
    void ApplicationLogin() override;
    void sessionOutcome(TXSQLSession& session) override;
    bool registerSchemas() override;

private:
    void countDone(TXSQL& sql);
    void userDone(TXSQL& sql);
    void rightsDone(TXSQL& sql);
    void rejected(const QString& message);
};
