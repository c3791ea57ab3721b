#pragma once
// The frame in which the logged user chooses the default crop, season and agreement that
// the working screens start from. "Confirma" writes the three choices to the user's row in
// one transaction and waits for the commit: only then does the application user take the
// new defaults (the main window's status bar follows) and the frame close. A failed update
// or commit is shown with the server's text; the transaction is rolled back, the user
// keeps the previous defaults and the frame stays open.
#include <QPushButton>
#include <QStringList>
#include "TFCulturaSafraConvenioCombo.h"
#include "TFXFrameSession.h"

class TFDefaultsSelect : public TFXFrameSession {
    Q_OBJECT
public:
    explicit TFDefaultsSelect(QWidget* parent = nullptr);

    TFCulturaSafraConvenioCombo* CSCC = nullptr;
    QPushButton* BConfirma = nullptr;
    QPushButton* BCancela = nullptr;

    // The updates or their commit have not all been answered yet.
    bool saveInProgress() const { return !pending_.isEmpty(); }

protected:
    void sessionReady() override;
    void sessionCommand(const QString& id) override;
    void sessionSQLError(const QString& id, const QString& error) override;

private:
    // What "Confirma" writes, taken from the combo when it was pressed.
    struct Choice {
        XVariant crop;
        QString cropName;
        XVariant season;
        QString seasonCode;
        XVariant agreement;
        QString agreementName;
    };

    void confirm();
    void sendUpdate(const QString& id, const QString& column, const XVariant& value,
                    const QString& code);
    // One answer of the save arrived; the last one ends it.
    void answered(const QString& id, bool failed, const QString& error);
    void finishSave();

    Choice choice_;
    QStringList pending_;
    bool failed_ = false;
    QString failure_;
};
