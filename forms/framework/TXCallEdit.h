#pragma once
// An edit that calls a selection frame with F9 or its "..." button. The rows chosen there come
// back into the data entry that binds the edit, through CallResult ("target=source;...").
//
// The button lives in the edit's right margin: the edit's box ends 3 pixels before it and the
// button is as wide and as high as the edit is high, so edit and button lay out as one widget.
// The button is enabled while the edit is a tab stop (the data entry takes the tab stop away
// from fields that may not be entered). A tab stop change sends no event, so the button
// follows it at the edit's next event: at the latest when the mouse enters the edit to reach
// the button.
#include <QLineEdit>

class QToolButton;

class TXCallEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TXCallEdit(QWidget* parent = nullptr);

    // The registered class name of the frame to call.
    const QString& CallClass() const { return callClass_; }
    void setCallClass(const QString& name) { callClass_ = name; }
    const QString& CallId() const { return callId_; }
    void setCallId(const QString& id) { callId_ = id; }
    const QString& CallResult() const { return callResult_; }
    void setCallResult(const QString& map) { callResult_ = map; }
    bool CallAutoInsert() const { return callAutoInsert_; }
    void setCallAutoInsert(bool on) { callAutoInsert_ = on; }
    bool CallMultiSelect() const { return callMultiSelect_; }
    void setCallMultiSelect(bool on) { callMultiSelect_ = on; }
    bool CallShowButton() const { return callShowButton_; }
    void setCallShowButton(bool on);

    QToolButton* callButton() const { return button_; }
    // Calls CallClass from this edit; a call that cannot be made is reported in an error box.
    void call();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeButton();

    QToolButton* button_ = nullptr;
    QString callClass_;
    QString callId_;
    QString callResult_;
    bool callAutoInsert_ = true;
    bool callMultiSelect_ = false;
    bool callShowButton_ = true;
};
