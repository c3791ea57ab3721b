#pragma once
// The record-editing frame: one record (DE on the data source DS) shown in a mode chosen by
// whoever opened it (TCadOp), loaded through the session, checked field by field and again
// before saving, given new ids from the DataServer's sequences and written back in one
// request ("orbw.saving"). Granted ids not saved are given back when the frame goes.
#include <QLabel>
#include <QPushButton>
#include <vector>
#include "TFXFrameSession.h"
#include "TXDataEntry.h"
#include "TXDataSource.h"

class TFXCad : public TFXFrameSession {
    Q_OBJECT
public:
    explicit TFXCad(QWidget* parent = nullptr);
    ~TFXCad() override;

    Kind kind() const override { return Kind::RecordEditing; }
    TCadOp mode() const { return mode_; }
    void SetMode(TCadOp op);
    int confirmDenyCount() const { return confirmDenies_; }

    virtual void AllowConfirm();
    virtual void DenyConfirm();
    virtual void SequenceAssigned(TXDataEntry* /*entry*/, int /*index*/, qint64 /*value*/,
                                  const QString& /*table*/, const QString& /*field*/,
                                  const QString& /*boundField*/) {}
    void RequestSequence(TXDataEntry* entry, const QString& field, const QString& sequenceField,
                         const QString& table);

    bool Validate() override;
    void AfterValidate(bool valid) override;
    void Save() override;

    QPushButton* BConfirm = nullptr;
    QPushButton* BCancel = nullptr;
    QLabel* PCadOp = nullptr;
    QWidget* PDE = nullptr;
    TXDataSource DS{QStringLiteral("DS")};
    TXDataEntry* DE = nullptr;

protected:
    void sessionReady() override;
    void sessionCommand(const QString& id) override;
    void sessionSelect(const QString& id, TXSQL* sql) override;
    void sessionSQLError(const QString& id, const QString& error) override;
    void sessionSequence(const QString& id, const QString& table, const QString& field,
                         qint64 value) override;
    void sessionSequenceError(const QString& id, const QString& table, const QString& field,
                              const QString& error) override;
    // Activates the entries, allows edits and confirmation once the opening loads are done.
    void finishOpening();

private:
    struct SequenceRequest {
        TXDataEntry* entry;
        QString field;
        QString table;
        QString sequenceField;
    };
    struct Granted {
        QString table;
        QString field;
        qint64 value;
    };

    TCadOp mode_ = coConsult;
    int confirmDenies_ = 0;
    std::vector<SequenceRequest> sequenceRequests_;
    std::vector<Granted> granted_;
    bool opening_ = true;
    bool editsDeniedBySave_ = false;
    QString savingCommitId_;
};
