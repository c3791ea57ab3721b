#include "TXFrameBase.h"

#include <QTabWidget>

#include "TFXMain.h"
#include "TXMainExec.h"

TXFrameBase::TXFrameBase(QWidget* parent) : QWidget(parent) {
    if (TFXMain* main = TFXMain::instance()) main->registerFrame(this);
}

TXFrameBase::~TXFrameBase() {
    if (TFXMain* main = TFXMain::instance()) main->unregisterFrame(this);
}

bool TXFrameBase::closeFrame(bool /*force*/) {
    if (closed_) return true;
    closed_ = true;
    if (TFXMain* main = TFXMain::instance()) main->unregisterFrame(this);
    QWidget* host = ownsContainer_ && container_ ? container_.data() : this;
    // A tab page leaves its page control at once; the widgets go once the event handlers
    // that may still be inside them have returned.
    for (QWidget* w = host->parentWidget(); w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            const int index = tabs->indexOf(host);
            if (index >= 0) tabs->removeTab(index);
            break;
        }
    }
    host->hide();
    TXMainExec::instance().freeLater(host);
    return true;
}
