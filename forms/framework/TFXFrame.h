#pragma once
// The library's base frame: its host and caption, the frames it called and the call data
// that travels between them, closing of related frames, counted blocking of input with the
// wait panel, the error queue shown in one box, the deferred save and the calls that fill a
// data entry from another frame.
//
// Controls go into client(), which sits in the frame's own scroll box. A frame is created
// blocked (one DenyEdits); attaching to its host (UpdateCaption, Connected) runs from the
// deferred-call queue once whoever opened it has set its caller and parameters.
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>
#include "TXCallData.h"
#include "TXFrameBase.h"
#include "TXFrameClass.h"
#include "TXFrameControl.h"

class QScrollArea;
class TXDataEntry;
class TXWait;

class TFXFrame : public TXFrameBase {
    Q_OBJECT
public:
    explicit TFXFrame(QWidget* parent = nullptr);
    ~TFXFrame() override;

    // The panel that holds the frame's controls.
    QWidget* client() const { return client_; }

    TXFrameControl* frameControl() const { return frameControl_.get(); }
    // Places the frame's control; a second one is refused with an error box.
    void setFrameControl(std::unique_ptr<TXFrameControl> control);

    TFXFrame* callerFrame() const { return qobject_cast<TFXFrame*>(caller()); }
    TXCallData& callData() { return callData_; }
    // The frames this one opened that are still open, oldest first.
    std::vector<TFXFrame*> calledFrames() const;
    bool closable() const { return closable_; }
    void setClosable(bool on) { closable_ = on; }
    bool result() const { return result_; }
    bool saving() const { return saving_; }
    bool isClosed() const { return closed_; }
    int denyCount() const { return denyCount_; }
    TXWait* waitPanel() const { return wait_.get(); }
    // The data entries bound to this frame's controls (registered by themselves).
    const std::vector<TXDataEntry*>& dataEntries() const { return dataEntries_; }
    void registerDataEntry(TXDataEntry* entry);
    void unregisterDataEntry(TXDataEntry* entry);

    // --- Overridable steps (see the class comment for the order they run in).
    virtual void AllowEdits();
    virtual void CallCreated(TFXFrame* called, const QString& callId);
    virtual void CallDataSet() {}
    virtual void CalledClosed(TFXFrame* called);
    virtual void Connected();
    virtual void DenyEdits();
    virtual void FocusCaller();
    virtual void GetCaption(QString& caption);
    virtual bool Validate() { return true; }
    virtual void AfterValidate(bool valid);
    virtual void Save();
    virtual QWidget* SubScrollBox();
    // Closes the called frames (asking unless force when one is not closable), stores the
    // result and leaves the host; false when the user declined.
    virtual bool Close(bool result, bool force);

    bool closeFrame(bool force) override { return Close(false, force); }
    QString frameCaption() const override;

    void UpdateCaption();
    // Queues message; the queue is shown in one error box after the current step, and the
    // control of the first message gets the focus.
    void ShowError(QWidget* control, const QString& message);
    bool Check(QWidget* control, bool ok, const QString& message);
    // "Informe o valor para o campo " + caption when value is null, empty or zero.
    bool RequireValue(QWidget* control, const XVariant& value, const QString& caption);

    // Opens frameClass as a frame called by this one for callId; the rows it leaves fill
    // entry through resultMap ("target=source;..."). Nothing happens while a call with the
    // same id is pending. Answers the called frame.
    TFXFrame* CallFrame(TXDataEntry* entry, const QString& callId, const TXFrameClass& frameClass,
                        bool autoInsert, bool multiSelect, const QString& resultMap,
                        QWidget* control);
    // A call made from a control (F9 or a call button): finds the class by name, the frame
    // and the data entry of the control; answers an error text, empty on success.
    static QString CallFromControl(QWidget* control, const QString& className,
                                   const QString& callId, bool autoInsert, bool multiSelect,
                                   const QString& resultMap);
    bool hasPendingCall(const QString& callId) const;

    // Opens a frame the way the program's main window does (OpenFrame); without a main
    // window (tests, tools) the frame goes into parent's layout or its own window.
    static TFXFrame* openFrame(const TXFrameClass& frameClass, TFXFrame* caller,
                               const TXDataList& parameters, QWidget* parent, int mode);
    // The frame that contains a widget, or nullptr.
    static TFXFrame* frameOf(QWidget* widget);

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    // Attaching to the host, run once from the deferred-call queue after creation.
    virtual void attached();

private:
    struct PendingCall {
        QString callId;
        TXDataEntry* entry;
        QPointer<QWidget> control;
        QString resultMap;
        QPointer<TFXFrame> called;
    };

    void showQueuedErrors();
    void detach();
    void fillFromCall(TFXFrame* called, const PendingCall& call);
    void applySizeRules();

    QScrollArea* scrollBox_ = nullptr;
    QWidget* client_ = nullptr;
    std::unique_ptr<TXFrameControl> frameControl_;
    TXCallData callData_;
    std::vector<QPointer<TFXFrame>> called_;
    std::vector<PendingCall> pendingCalls_;
    std::vector<TXDataEntry*> dataEntries_;
    std::unique_ptr<TXWait> wait_;
    QPointer<QWidget> focusToRestore_;
    bool firstDenial_ = true;
    QString errorQueue_;
    QPointer<QWidget> errorControl_;
    int denyCount_ = 0;
    bool closable_ = true;
    bool result_ = false;
    bool saving_ = false;
    bool closed_ = false;
};
