#pragma once
// The smallest common ground of the program's working screens (frames), as far as the main
// window needs it: the frame kind that decides how OpenFrame hosts it, the caller and the
// parameters handed over, the caption, registration in the main window's list of open
// frames and closing. The form framework's frames derive from it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include "TXDataList.h"

class TXFrameBase : public QWidget {
    Q_OBJECT
public:
    // How OpenFrame chooses the default hosting: selection frames and plain frames open as
    // tabs, record-editing frames inside the frame that called them.
    enum class Kind { Plain, Selection, RecordEditing };

    // Registers the frame with the program's main window (when there is one).
    explicit TXFrameBase(QWidget* parent = nullptr);
    // Leaves the main window's list.
    ~TXFrameBase() override;

    virtual Kind kind() const { return Kind::Plain; }
    // The caption of the frame's tab or form.
    virtual QString frameCaption() const { return windowTitle(); }

    TXFrameBase* caller() const { return caller_; }
    void setCaller(TXFrameBase* caller) { caller_ = caller; }
    // Named values handed over by whoever opened the frame.
    TXDataList& parameters() { return parameters_; }

    // The widget the frame lives in: a tab page, a floating form or a parent frame's area.
    // An owned container (the tab page or form made for the frame) goes with the frame.
    QWidget* container() const { return container_; }
    void setContainer(QWidget* container, bool owned) {
        container_ = container;
        ownsContainer_ = owned;
    }

    // Closes the frame and its container and frees them outside the caller's handler;
    // answers whether it closed (a derived frame may refuse unless force).
    virtual bool closeFrame(bool force);

private:
    QPointer<TXFrameBase> caller_;
    QPointer<QWidget> container_;
    TXDataList parameters_;
    bool ownsContainer_ = false;
    bool closed_ = false;
};
