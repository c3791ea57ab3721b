#pragma once
// What the main window needs of its login window: while the login window is open the main
// window passes it the connection and data-client events it receives. The login window of
// the security library implements it; the main window creates it through its login-form
// factory and shows it modally.
#include <QDialog>
#include <QString>
#include "TXVersion.h"

class TXLoginForm : public QDialog {
public:
    using QDialog::QDialog;

    virtual void connected() = 0;
    virtual void connectError(const QString& message) = 0;
    virtual void disconnected() = 0;
    virtual void idReceived() = 0;
    virtual void authCheck(const QString& cfg, bool ok, int authLeft) = 0;
    virtual void cfgVersion(const QString& cfg, const TXVersion& version) = 0;
    virtual void lockResult(const QString& cfg, const QString& lockOrUnlock, bool success) = 0;
    virtual void lockExclusive(const QString& cfg) = 0;
    virtual void upgradeMessage(const QString& cfg, const QString& message) = 0;
    virtual void upgradeBeginCompleted(const QString& cfg, bool updated) = 0;
    virtual void upgradeEndCompleted(const QString& cfg, TXVersion& version) = 0;
    virtual void upgradedVersion(const QString& cfg, bool ok) = 0;
    // Sends the configuration checks again (the configuration page's "Login" button).
    virtual void recheckConfigurations() = 0;
};
