/*
 * Hosts a frame's client area inside a scroll box and carries the behaviour all frames share.
 * Edits are locked by a counter: the constructor takes the first lock, showing a wait overlay and
 * disabling the client until a matching AllowEdits, after which focus is restored. Frames open
 * others with CallFrame, keeping them in called_ with a pending call per call id; when a called
 * frame closes, CalledClosed copies its chosen records into the calling entry through a result
 * map. Saving posts Validate then AfterValidate, and error messages are queued and shown together
 * after the current event.
 */
#include "TFXFrame.h"

#include <QApplication>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "FieldMap.h"
#include "TFXMain.h"
#include "TXDataEntry.h"
#include "TXMainExec.h"
#include "TXWait.h"
#include "XException.h"
#include "XMessageSink.h"

namespace {

// The page of a tab widget that holds widget, with its tab widget.
QTabWidget* tabOf(QWidget* widget, QWidget*& page) {
    // Walks up from widget; a tab page's parent is the tab widget's internal stack, so the tab
    // widget is the grandparent, and indexOf confirms w is really one of its pages.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(
                w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
            if (tabs->indexOf(w) >= 0) {
                page = w;
                return tabs;
            }
        }
    }
    return nullptr;
}

}  // namespace

TFXFrame::TFXFrame(QWidget* parent) : TXFrameBase(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    scrollBox_->setWidgetResizable(true);
    // Made without a parent; setWidget gives the scroll area ownership of it.
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("Client"));
    scrollBox_->setWidget(client_);
    layout->addWidget(scrollBox_);
    // The frame starts locked; some later AllowEdits, such as the record frame's finishOpening,
    // must release this first denial.
    DenyEdits();
    // Posted so attached runs after every constructor has finished, and caption and OnConnected
    // see the complete frame.
    TXMainExec::instance().post(this, [this] { attached(); });
}

TFXFrame::~TFXFrame() {
    if (!closed_) {
        closed_ = true;
        // A frame destroyed without Close still force-closes its called frames, newest first, and
        // tells its caller.
        for (auto it = called_.rbegin(); it != called_.rend(); ++it)
            if (*it) (*it)->Close(false, true);
        if (TFXFrame* caller = callerFrame()) caller->CalledClosed(this);
    }
    for (TXDataEntry* entry : dataEntries_) entry->frameGone();
}

void TFXFrame::setFrameControl(std::unique_ptr<TXFrameControl> control) {
    if (frameControl_) {
        // A second control is reported and dropped; the first one stays in place.
        XMessageSink::error(QStringLiteral("There is another TXFrameControl (%1) in this TFXFrame")
                                .arg(control->name));
        return;
    }
    frameControl_ = std::move(control);
}

std::vector<TFXFrame*> TFXFrame::calledFrames() const {
    std::vector<TFXFrame*> frames;
    for (const auto& f : called_)
        if (f && !f->isClosed()) frames.push_back(f);
    return frames;
}

void TFXFrame::registerDataEntry(TXDataEntry* entry) {
    dataEntries_.push_back(entry);
}

void TFXFrame::unregisterDataEntry(TXDataEntry* entry) {
    std::erase(dataEntries_, entry);
}

void TFXFrame::attached() {
    if (closed_) return;
    UpdateCaption();
    Connected();
}

// --- Denying and allowing edits

void TFXFrame::DenyEdits() {
    if (denyCount_ == 0) {
        wait_ = std::make_unique<TXWait>();
        wait_->showOver(this);
        client_->setEnabled(false);
        // On the first denial the focus to bring back is the control's FirstControl; later denials
        // remember the focused widget if it lies inside this frame.
        if (firstDenial_) {
            firstDenial_ = false;
            focusToRestore_ = frameControl_ ? frameControl_->FirstControl.data() : nullptr;
        } else {
            QWidget* focused = QApplication::focusWidget();
            focusToRestore_ = focused && isAncestorOf(focused) ? focused : nullptr;
        }
    }
    ++denyCount_;
}

void TFXFrame::AllowEdits() {
    // An unmatched AllowEdits throws rather than drive the count negative.
    if (denyCount_ <= 0) throw XException(QStringLiteral("AllowEdit out of DenyEdits"));
    if (--denyCount_ > 0) return;
    wait_.reset();
    client_->setEnabled(true);
    // Falls back to FirstControl when nothing was remembered; the target is scrolled into view and
    // focused only if it can take focus.
    QWidget* target = focusToRestore_
                          ? focusToRestore_.data()
                          : (frameControl_ ? frameControl_->FirstControl.data() : nullptr);
    if (target) {
        scrollBox_->ensureWidgetVisible(target);
        if (target->isEnabled() && target->focusPolicy() != Qt::NoFocus) target->setFocus();
    }
}

void TFXFrame::resizeEvent(QResizeEvent* event) {
    TXFrameBase::resizeEvent(event);
    if (wait_) wait_->showOver(this);
    // Only a frame that is its own window records its size back into the control.
    if (frameControl_ && window() == this) {
        frameControl_->ClientHeight = height();
        frameControl_->ClientWidth = width();
    }
}

// --- Host and caption

QString TFXFrame::frameCaption() const {
    QString caption;
    const_cast<TFXFrame*>(this)->GetCaption(caption);
    return caption;
}

void TFXFrame::GetCaption(QString& caption) {
    caption.clear();
    if (!frameControl_) return;
    caption = frameControl_->FrameCaption;
    if (frameControl_->OnFrameCaption) frameControl_->OnFrameCaption(frameControl_.get(), caption);
}

void TFXFrame::UpdateCaption() {
    const QString caption = frameCaption();
    QWidget* page = nullptr;
    if (QTabWidget* tabs = tabOf(this, page)) {
        // the frame's own tab page, not one of a frame that hosts this one
        if (!page->isAncestorOf(this) || frameOf(page) == nullptr) {
            tabs->setTabText(tabs->indexOf(page), caption);
            return;
        }
    }
    // A host that is a window takes the caption as its title; otherwise a frame that is itself a
    // window titles itself.
    if (QWidget* host = container(); host && host->isWindow()) {
        host->setWindowTitle(caption);
    } else if (isWindow()) {
        setWindowTitle(caption);
    }
    // inside another frame's area: nothing to set
}

void TFXFrame::applySizeRules() {
    if (!frameControl_) return;
    QWidget* form = window();
    // When the enclosing window is the frame itself, the main window or absent, only a frame that
    // is a window sizes itself; otherwise nothing is sized.
    if (form == this || !form || form == TFXMain::instance()) form = isWindow() ? this : nullptr;
    if (!form || frameControl_->ClientHeight <= 0 || frameControl_->ClientWidth <= 0) return;
    const QSize size(frameControl_->ClientWidth, frameControl_->ClientHeight);
    form->resize(size);
    // A fixed side gets equal minimum and maximum, so height 400 pins it at 400; a resizable side
    // gets 0 to QWIDGETSIZE_MAX.
    form->setMinimumHeight(frameControl_->ResizableHeight ? 0 : size.height());
    form->setMaximumHeight(frameControl_->ResizableHeight ? QWIDGETSIZE_MAX : size.height());
    form->setMinimumWidth(frameControl_->ResizableWidth ? 0 : size.width());
    form->setMaximumWidth(frameControl_->ResizableWidth ? QWIDGETSIZE_MAX : size.width());
}

void TFXFrame::Connected() {
    applySizeRules();
    if (frameControl_ && frameControl_->OnConnected)
        frameControl_->OnConnected(frameControl_.get());
}

void TFXFrame::FocusCaller() {
    TFXFrame* caller = callerFrame();
    if (!caller) return;
    QWidget* page = nullptr;
    // Brings the caller's tab page forward when the caller lives in a tab widget.
    if (QTabWidget* tabs = tabOf(caller, page)) tabs->setCurrentWidget(page);
}

QWidget* TFXFrame::SubScrollBox() {
    return frameControl_ ? frameControl_->SubScrollBox.data() : nullptr;
}

// --- Errors

void TFXFrame::ShowError(QWidget* control, const QString& message) {
    // Messages arriving before the posted call runs are joined by line breaks and shown in one
    // box; only the first message's control is kept to focus.
    const bool first = errorQueue_.isEmpty();
    errorQueue_ += (first ? QString() : QStringLiteral("\r\n")) + message;
    if (!first) return;
    errorControl_ = control;
    // Posted, so every check of a validation pass can add its message before the box appears.
    TXMainExec::instance().post(this, [this] { showQueuedErrors(); });
}

void TFXFrame::showQueuedErrors() {
    const QString text = errorQueue_;
    errorQueue_.clear();
    QWidget* control = errorControl_;
    if (control) scrollBox_->ensureWidgetVisible(control);
    XMessageSink::error(text);
    if (control && control->isEnabled() && control->isVisible()) control->setFocus();
}

bool TFXFrame::Check(QWidget* control, bool ok, const QString& message) {
    if (!ok) ShowError(control, message);
    return ok;
}

bool TFXFrame::RequireValue(QWidget* control, const XVariant& value, const QString& caption) {
    bool missing = value.isNullOrEmpty();
    if (!missing) {
        switch (value.kind()) {
            case XVariant::Kind::String:
                missing = value.toString().isEmpty();
                break;
            case XVariant::Kind::Integer:
            case XVariant::Kind::Float:
            case XVariant::Kind::Currency:
            case XVariant::Kind::Date:
                // Numbers and dates count as missing when zero, so 0 or 0.00 in a required field
                // is refused like a blank.
                missing = value.toDouble() == 0.0;
                break;
            default:
                break;
        }
    }
    if (missing) ShowError(control, QStringLiteral("Informe o valor para o campo ") + caption);
    return !missing;
}

// --- Saving

void TFXFrame::Save() {
    saving_ = true;
    // Posted so Validate runs after the current event; AfterValidate always follows with its
    // result.
    TXMainExec::instance().post(this, [this] { AfterValidate(Validate()); });
}

void TFXFrame::AfterValidate(bool /*valid*/) {
    saving_ = false;
}

// --- Closing

bool TFXFrame::Close(bool result, bool force) {
    if (closed_) return true;
    QWidget* page = nullptr;
    if (QTabWidget* tabs = tabOf(this, page)) tabs->setCurrentWidget(page);
    const std::vector<TFXFrame*> open = calledFrames();
    // The user is asked only when some open called frame is not closable, and force skips the
    // question.
    const bool ask =
        std::any_of(open.begin(), open.end(), [](TFXFrame* f) { return !f->closable(); });
    if (!force && ask &&
        !XMessageSink::confirm(
            QStringLiteral("Isto fechará todas as telas relacionadas a esta.\r\nConfirma?")))
        return false;
    // Called frames are closed newest first and forced, so none of them asks again.
    for (auto it = open.rbegin(); it != open.rend(); ++it) (*it)->Close(false, true);
    result_ = result;
    detach();
    return true;
}

void TFXFrame::detach() {
    closed_ = true;
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    TXFrameBase::closeFrame(true);
    FocusCaller();
    if (TFXFrame* caller = callerFrame()) caller->CalledClosed(this);
}

// --- Calls

bool TFXFrame::hasPendingCall(const QString& callId) const {
    return std::any_of(pendingCalls_.begin(), pendingCalls_.end(),
                       [&](const PendingCall& c) { return c.callId == callId; });
}

TFXFrame* TFXFrame::CallFrame(TXDataEntry* entry, const QString& callId,
                              const TXFrameClass& frameClass, bool autoInsert, bool multiSelect,
                              const QString& resultMap, QWidget* control) {
    // Only one call per id may be pending; a repeat while the called frame is still open yields
    // nullptr.
    if (hasPendingCall(callId)) return nullptr;
    TFXFrame* called = openFrame(frameClass, this, TXDataList(), nullptr, 0);
    if (!called) return nullptr;
    called->callData_.setCallId(callId);
    called->callData_.setMultiSelect(multiSelect);
    called->callData_.setAutoInsert(autoInsert);
    // The called frame gets its call data before either side's OnCallCreated or OnCalledFrom hook
    // runs.
    called->CallDataSet();
    CallCreated(called, callId);
    pendingCalls_.push_back({callId, entry, control, resultMap, called});
    return called;
}

QString TFXFrame::CallFromControl(QWidget* control, const QString& className, const QString& callId,
                                  bool autoInsert, bool multiSelect, const QString& resultMap) {
    const TXFrameClass* frameClass = TXFrameClass::find(className);
    if (!frameClass)
        return QStringLiteral("Classe ") + className + QStringLiteral(" não encontrada");
    TFXFrame* frame = frameOf(control);
    if (!frame) return QStringLiteral("Frame pai não encontrado");
    TXDataEntry* entry = nullptr;
    for (TXDataEntry* e : frame->dataEntries_)
        if (e->hasControl(control)) entry = e;
    if (!entry) return QStringLiteral("DataEntry não encontrado");
    entry->WriteCurrent(false);
    entry->RefreshTabStops();
    // The entry's value is written and tab stops refreshed first; a control that takes no focus
    // stops here without opening a frame yet still answers with no error.
    if (control->focusPolicy() == Qt::NoFocus) return QString();
    frame->CallFrame(entry, callId, *frameClass, autoInsert, multiSelect, resultMap, control);
    return QString();
}

void TFXFrame::CallCreated(TFXFrame* called, const QString& callId) {
    called_.push_back(called);
    if (frameControl_ && frameControl_->OnCallCreated)
        frameControl_->OnCallCreated(frameControl_.get(), called, callId);
    if (TXFrameControl* fc = called->frameControl(); fc && fc->OnCalledFrom)
        fc->OnCalledFrom(fc, this);
}

void TFXFrame::CalledClosed(TFXFrame* called) {
    std::erase_if(called_, [called](const QPointer<TFXFrame>& f) { return !f || f == called; });
    if (frameControl_ && frameControl_->OnCalledClosed)
        frameControl_->OnCalledClosed(frameControl_.get(), called);
    const QString callId = called->callData_.callId();
    auto it = std::find_if(pendingCalls_.begin(), pendingCalls_.end(), [&](const PendingCall& c) {
        // Matched by id and frame; a close with no pending call, such as a frame opened without
        // CallFrame, ends here.
        return c.callId == callId && c.called == called;
    });
    if (it == pendingCalls_.end()) return;
    const PendingCall call = *it;
    pendingCalls_.erase(it);
    called->callData_.rewind();
    // Records are copied only when the called frame chose some, it was asked to auto-insert, a
    // result map was given and an entry was named.
    if (called->callData_.count() > 0 && called->callData_.autoInsert() &&
        !call.resultMap.trimmed().isEmpty() && call.entry)
        fillFromCall(called, call);
}

void TFXFrame::fillFromCall(TFXFrame* called, const PendingCall& call) {
    TXDataEntry* entry = call.entry;
    const auto refused = [&] {
        XMessageSink::error(QStringLiteral("problema ao inserir linha no DE ") + entry->Id());
    };
    // With no control, or an empty entry, a new row is appended for the first record; a call from
    // a control fills the current row instead.
    if ((entry->RecordCount() == 0 || !call.control) && !entry->InsertRecord(-1)) return refused();
    if (call.control) {
        scrollBox_->ensureWidgetVisible(call.control);
        call.control->setFocus();
    }
    const int current = entry->RecordIndex();
    const auto pairs = FieldMap::split(call.resultMap);
    TXCallData& callRecords = called->callData_;
    while (!callRecords.atEnd()) {
        // Each pair copies the called record's source field into the entry's target field, so map
        // "cliente=id" puts the record's id into cliente.
        for (const auto& [target, source] : pairs)
            entry->SetFieldValue(target, callRecords.value(source));
        if (entry->OnCalledDataLoaded) entry->OnCalledDataLoaded(entry, callRecords.callId());
        callRecords.next();
        // Each further record gets its own new row; a refused insert stops with an error, leaving
        // the rows made so far.
        if (!callRecords.atEnd() && !entry->InsertRecord(-1)) return refused();
    }
    entry->SetRecordIndex(current);
}

bool TFXFrame::focusNextPrevChild(bool next) {
    for (TXDataEntry* entry : dataEntries_) {
        // Pending edits are written before Tab moves focus, so the next control sees current
        // values.
        entry->WriteCurrent(false);
        entry->RefreshTabStops();
    }
    return TXFrameBase::focusNextPrevChild(next);
}

// --- Hosting

TFXFrame* TFXFrame::frameOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<TFXFrame*>(w)) return frame;
    return nullptr;
}

TFXFrame* TFXFrame::openFrame(const TXFrameClass& frameClass, TFXFrame* caller,
                              const TXDataList& parameters, QWidget* parent, int mode) {
    // With a main window, opening goes through the global OpenFrame; without one the class is
    // created and placed here.
    if (TFXMain::instance())
        return qobject_cast<TFXFrame*>(::OpenFrame(frameClass, caller, parameters, parent, mode));
    TXFrameBase* base = frameClass.create(parent);
    auto* frame = qobject_cast<TFXFrame*>(base);
    // A class whose product is not a TFXFrame is deleted and answered with nullptr.
    if (!frame) {
        delete base;
        return nullptr;
    }
    frame->setCaller(caller);
    frame->parameters() = parameters;
    if (parent) {
        frame->setContainer(parent, false);
        if (parent->layout()) parent->layout()->addWidget(frame);
    }
    frame->show();
    return frame;
}
