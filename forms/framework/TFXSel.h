#pragma once
// The selection frame: lists the rows of a search in its grid while they arrive, checks the
// size of a search (over 1,000 rows asks, over 30,000 refuses), opens the register's
// record-editing frame to insert, edit, view or delete, refreshes the listed row when that
// frame saves, and hands the chosen rows to the frame that called it.
#include <QDateTime>
#include <QPushButton>
#include "TFXFrameSession.h"
#include "TXSQLGrid.h"

class TFXCad;
class TFOrderRadioGroup;
class TFSearchPageControl;

class TFXSel : public TFXFrameSession {
    Q_OBJECT
public:
    static constexpr int kAskAbove = 1000;
    static constexpr int kRefuseAbove = 30000;
    static inline const QString kGridId = QStringLiteral("grid");

    explicit TFXSel(QWidget* parent = nullptr);

    Kind kind() const override { return Kind::Selection; }

    virtual void AllowSearch();
    virtual void AllowSelect();
    virtual const TXFrameClass* CadClass();
    virtual void CadCreated(TFXFrame* cad, TCadOp op);
    virtual bool CheckOp(TCadOp op);
    virtual int CadDisplayMode() { return 2; }
    virtual void DenySearch();
    virtual void DenySelect();

    void CallDataSet() override;
    void CalledClosed(TFXFrame* called) override;
    void Connected() override;
    void GetCaption(QString& caption) override;
    QWidget* SubScrollBox() override;

    void RunSearch();
    // Adds the search page's condition and the chosen order (either helper may be absent) to
    // the statement composed in the session and runs it; when a helper refuses, the statement
    // is cleared and no search runs.
    bool RunSearchWith(TFSearchPageControl* search, TFOrderRadioGroup* order);
    void MarkSearch();
    bool searchMarked() const { return searchMarked_; }
    TFXFrame* OpenCad(TCadOp op);
    void Select();

    QPushButton* BSearch = nullptr;
    QPushButton* BSelect = nullptr;
    QPushButton* BInsert = nullptr;
    QPushButton* BUpdate = nullptr;
    QPushButton* BConsult = nullptr;
    QPushButton* BDelete = nullptr;
    QPushButton* BExit = nullptr;
    TXSQLGrid* SG = nullptr;
    // The area right of the grid in which record-editing frames open (has a layout).
    QWidget* SubArea = nullptr;

protected:
    // "Procurar": raises "Trying to search while denied" when disabled, else focuses the
    // grid. Derived frames compose the statement after it and call RunSearch.
    virtual void searchClicked();
    void sessionReady() override;
    void sessionFetchStruct(const QString& id, TXSQL* sql, int count, bool& abort) override;
    void sessionFetch(const QString& id, TXSQL* sql, int start, int count) override;
    void sessionSelect(const QString& id, TXSQL* sql) override;
    void sessionSQLError(const QString& id, const QString& error) override;

private:
    TXSelControl* selControl() const { return dynamic_cast<TXSelControl*>(frameControl()); }
    void applyRights();

    int searchDenies_ = 0;
    int selectDenies_ = 0;
    bool searchMarked_ = false;
    QDateTime lastCaptionRefresh_;
};
