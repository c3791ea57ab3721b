#pragma once
// The program's upgrade window: both upgrade options are asked for databases from version
// 1.0.0 on, and population step A fills what each schema version added, starting from the
// database's old version: the system rights (1.0.2), the genotyping user flag (1.0.3), the
// plate digit (1.0.8), the sample type and the API model row (1.0.10), the production and
// merge statuses (1.0.11). Each stage's commands are sent together; the next stage starts
// when the last command of the stage has completed. Step B has nothing to fill; the
// recorded version is the schema script's.
#include "TFXDBUpdate.h"

class TFDBUpdate : public TFXDBUpdate {
    Q_OBJECT
public:
    using TFXDBUpdate::TFXDBUpdate;

    // Major * 10000 + Minor * 100 + Release.
    static int versionNumber(const TXVersion& version);

    void UpgradeEndCompleted(const QString& cfg, TXVersion& version) override;

protected:
    void DecideOptions(const TXVersion& oldVersion, const TXVersion& newVersion, bool& firstOption,
                       bool& secondOption) override;
    void SessionEvent(const QString& requestId, TXSQL* sql) override;
    void PopulateA(const TXVersion& oldVersion, const TXVersion& newVersion) override;

private:
    // Sends the commands of stage index; past the last stage the step is done.
    void runStage(size_t index);
};
