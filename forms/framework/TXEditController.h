#pragma once
// Moves a value between one bound control and its data entry's field. The controller class
// is chosen by the control's kind; a control of no known kind transfers nothing. Each
// controller hooks the control's change (or click) signal so that the entry sees changes.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include "XVariant.h"

class TXEditController {
public:
    virtual ~TXEditController() = default;

    // The controller for control's kind; onChange runs after every user change.
    static std::unique_ptr<TXEditController> create(QWidget* control,
                                                    std::function<void()> onChange);

    QWidget* control() const { return control_; }
    virtual void clear() {}
    virtual XVariant read() const { return XVariant::null(); }
    virtual void write(const XVariant& /*value*/) {}
    void focus();

protected:
    explicit TXEditController(QWidget* control) : control_(control) {}
    QPointer<QWidget> control_;
};
