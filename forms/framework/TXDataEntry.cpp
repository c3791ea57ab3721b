#include "TXDataEntry.h"

#include <QEvent>
#include <QLabel>

#include "TFXFrame.h"
#include "TXDataSource.h"
#include "XException.h"
#include "XMessageSink.h"

TXDataEntry::TXDataEntry(TFXFrame* frame, const QString& name) : QObject(frame), frame_(frame) {
    setObjectName(name);
    if (frame) frame->registerDataEntry(this);
}

TXDataEntry::~TXDataEntry() {
    if (frame_) frame_->unregisterDataEntry(this);
}

TXDataSource& TXDataEntry::source() const {
    if (!dataSource_)
        throw XException(QStringLiteral("DataSource not defined in DataEntry ") + objectName());
    return *dataSource_;
}

void TXDataEntry::setEditList(const QString& list) {
    editList_ = list;
    for (Binding& b : bindings_)
        if (b.controller && b.controller->control())
            b.controller->control()->removeEventFilter(this);
    bindings_.clear();
    current_ = nullptr;
    QStringList errors;
    for (QString line : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        line.remove(QLatin1Char(' '));
        line = line.trimmed();
        if (line.isEmpty()) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString controlName = eq < 0 ? line : line.left(eq);
        const QString field = eq < 0 ? line : line.mid(eq + 1);
        if (controlName == QLatin1String("/")) {
            bindings_.push_back({field, nullptr});
            continue;
        }
        QWidget* control = frame_ ? frame_->findChild<QWidget*>(controlName) : nullptr;
        if (!control) {
            errors << line;
            continue;
        }
        control->installEventFilter(this);
        bindings_.push_back({field, TXEditController::create(control, [this, control] {
                                 // a change is written into the record at once
                                 Binding* b = bindingOf(control);
                                 if (!b || !editing_ || RecordCount() == 0) return;
                                 XVariant v = readControl(*b);
                                 source().setValue(id_, b->field, v);
                                 changed();
                             })});
    }
    editListErrors_ = errors.join(QLatin1Char(';'));
}

TXDataEntry::Binding* TXDataEntry::bindingOf(QWidget* control) {
    for (Binding& b : bindings_)
        if (b.controller && b.controller->control() == control) return &b;
    return nullptr;
}

const TXDataEntry::Binding* TXDataEntry::bindingOfField(const QString& field) const {
    for (const Binding& b : bindings_)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

bool TXDataEntry::hasControl(QWidget* control) const {
    return const_cast<TXDataEntry*>(this)->bindingOf(control) != nullptr;
}

QWidget* TXDataEntry::controlOf(const QString& field) const {
    const Binding* b = bindingOfField(field);
    return b && b->controller ? b->controller->control() : nullptr;
}

void TXDataEntry::changed() {
    if (OnRecordsChanged) OnRecordsChanged(this);
}

// --- Moving values

XVariant TXDataEntry::readControl(Binding& b) {
    XVariant v = b.controller ? b.controller->read() : XVariant::null();
    if (OnEditRead && b.controller) OnEditRead(this, b.controller->control(), v);
    return v;
}

void TXDataEntry::writeIntoControl(Binding& b, XVariant value) {
    if (!b.controller) return;
    QWidget* control = b.controller->control();
    try {
        if (OnEditWrite) OnEditWrite(this, control, value);
        const QSignalBlocker block(control);
        b.controller->write(value);
    } catch (const XException& e) {
        XMessageSink::error(QStringLiteral("Error writing value to Control \"%1\"\r\n%2")
                                .arg(control->objectName(), e.message()));
    }
}

void TXDataEntry::clearControls() {
    for (Binding& b : bindings_) {
        if (!b.controller) continue;
        const QSignalBlocker block(b.controller->control());
        b.controller->clear();
    }
}

void TXDataEntry::LoadRecord() {
    if (!editing_ || RecordCount() == 0) {
        clearControls();
    } else {
        for (Binding& b : bindings_) writeIntoControl(b, source().value(id_, b.field));
        if (current_) enterValue_ = current_->controller->read();
    }
    if (OnEditsLoaded) OnEditsLoaded(this);
    changed();
}

bool TXDataEntry::WriteCurrent(bool check) {
    if (!current_ || !editing_ || RecordCount() == 0) return true;
    const XVariant v = readControl(*current_);
    if (v == source().value(id_, current_->field)) return true;
    source().setValue(id_, current_->field, v);
    changed();
    return check ? exitCheck(current_->controller->control()) : true;
}

XVariant TXDataEntry::FieldValue(const QString& field) const {
    if (!bindingOfField(field))
        throw XException(
            QStringLiteral("Edit %1 not registered in DataEntry %2").arg(field, objectName()));
    return source().value(id_, field);
}

void TXDataEntry::SetFieldValue(const QString& field, const XVariant& value) {
    auto* b = const_cast<Binding*>(bindingOfField(field));
    if (!b)
        throw XException(
            QStringLiteral("Edit %1 not registered in DataEntry %2").arg(field, objectName()));
    source().setValue(id_, field, value);
    if (editing_) writeIntoControl(*b, value);
    changed();
}

// --- States

void TXDataEntry::SetActive(bool on) {
    if (on != active_) {
        active_ = on;
        if (on && RecordCount() > 0 && RecordIndex() < 0) source().setCursor(id_, 0);
        SetEditing(on);
        if (on && OnRecordsLoaded) OnRecordsLoaded(this);
        changed();
    }
    RefreshTabStops();
}

void TXDataEntry::SetEditing(bool on) {
    const bool now = on && active_ && RecordCount() > 0;
    if (now == editing_) return;
    WriteCurrent(false);
    editing_ = now;
    for (Binding& b : bindings_)
        if (b.controller && b.controller->control()) b.controller->control()->setEnabled(now);
    LoadRecord();
}

// --- Records

int TXDataEntry::RecordCount() const {
    return source().recordCount(id_);
}

int TXDataEntry::RecordIndex() const {
    return source().cursor(id_);
}

void TXDataEntry::SetRecordIndex(int index) {
    const int old = RecordIndex();
    if (index == old) return;
    bool allow = true;
    if (OnRecordChanging) OnRecordChanging(this, index, allow);
    if (!allow) return;
    source().setCursor(id_, index);
    LoadRecord();
    if (OnRecordChanged) OnRecordChanged(this, old);
}

void TXDataEntry::Next() {
    if (RecordIndex() + 1 < RecordCount()) SetRecordIndex(RecordIndex() + 1);
}

bool TXDataEntry::InsertRecord(int position) {
    if (!WriteCurrent(true)) return false;
    if (position < 0 || position > RecordCount()) position = RecordCount();
    source().insertRows(id_, position);
    if (OnRecordInserted) OnRecordInserted(this);
    if (!editing_) SetEditing(true);
    LoadRecord();
    return true;
}

void TXDataEntry::DeleteRecord() {
    if (RecordCount() == 0) return;
    if (OnRecordDeleting) OnRecordDeleting(this);
    const int index = RecordIndex();
    source().deleteRow(id_, index);
    if (RecordCount() == 0) {
        clearControls();
        SetEditing(false);
    } else {
        source().setCursor(id_, std::min(index, RecordCount() - 1));
        LoadRecord();
    }
    changed();
}

void TXDataEntry::DeleteAll() {
    if (RecordCount() > 0) source().setCursor(id_, 0);
    while (RecordCount() > 0) DeleteRecord();
}

// --- Focus and checks

bool TXDataEntry::canEnter(QWidget* control) {
    bool canfocus = true;
    if (OnEditEnter) OnEditEnter(this, control, canfocus);
    return canfocus;
}

bool TXDataEntry::exitCheck(QWidget* control) {
    bool valid = true;
    if (OnEditExit) OnEditExit(this, control, valid);
    return valid;
}

void TXDataEntry::RefreshTabStops() {
    for (Binding& b : bindings_) {
        if (!b.controller || !b.controller->control()) continue;
        QWidget* control = b.controller->control();
        if (qobject_cast<QLabel*>(control)) continue;
        control->setFocusPolicy(canEnter(control) ? Qt::StrongFocus : Qt::NoFocus);
    }
}

bool TXDataEntry::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    Binding* b = control ? bindingOf(control) : nullptr;
    if (!b) return false;
    if (event->type() == QEvent::FocusIn) {
        RefreshTabStops();
        if (canEnter(control)) {
            current_ = b;
            enterValue_ = b->controller->read();
        } else {
            control->nextInFocusChain()->setFocus();
        }
    } else if (event->type() == QEvent::FocusOut && current_ == b) {
        const bool enabled = control->isEnabled();
        current_ = nullptr;
        if (enabled && editing_ && RecordCount() > 0) {
            const XVariant v = readControl(*b);
            if (!(v == enterValue_)) {
                source().setValue(id_, b->field, v);
                changed();
                if (!exitCheck(control)) control->setFocus();
            }
        }
    }
    return false;
}

bool TXDataEntry::Valid() {
    validating_ = true;
    WriteCurrent(false);
    const int was = RecordIndex();
    bool valid = true;
    for (int r = 0; r < RecordCount() && valid; ++r) {
        SetRecordIndex(r);
        for (Binding& b : bindings_) {
            QWidget* control = b.controller ? b.controller->control() : nullptr;
            if (!control || qobject_cast<QLabel*>(control) || control->isHidden()) continue;
            if (canEnter(control) && !exitCheck(control)) {
                valid = false;
                break;
            }
        }
    }
    if (valid) {
        SetRecordIndex(was);
        if (OnValid) OnValid(this, valid);
    }
    validating_ = false;
    return valid;
}
