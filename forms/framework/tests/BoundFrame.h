#pragma once
// A frame whose widgets are bound by a data entry to one local record, and helpers that
// drive widgets offscreen the way a user does: keys into the focused widget, focus moves
// and the deferred steps that follow them.
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "TFXFrame.h"
#include "TXDataEntry.h"
#include "TXDataSource.h"
#include "TXMainExec.h"

inline void runDeferred() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        TXMainExec::instance().runDue();
    }
}

// Presses and releases one key in widget.
inline void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// Types text into widget, one key per character.
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : c.toUpper().unicode();
        pressKey(widget, key, Qt::NoModifier, QString(c));
    }
}

class BoundFrame : public TFXFrame {
public:
    // script declares the structure "item", e.g. "ID item (valor sftFloat, data sftDateTime);"
    explicit BoundFrame(const QString& script) {
        new QVBoxLayout(client());
        ds.setScript(script);
        de = new TXDataEntry(this, QStringLiteral("DE"));
        de->setDataSource(&ds);
        de->setId(QStringLiteral("item"));
    }
    // The bindings go before the data source does (the window closes after both).
    ~BoundFrame() override { de->setEditList(QString()); }

    template <class Widget>
    Widget* add(const QString& name) {
        auto* widget = new Widget(client());
        widget->setObjectName(name);
        client()->layout()->addWidget(widget);
        return widget;
    }

    // Binds the widgets, shows the frame as the active window and starts editing one new
    // record.
    void start(const QString& editList) {
        de->setEditList(editList);
        show();
        QApplication::setActiveWindow(this);
        runDeferred();  // attached; the frame is still blocked once
        AllowEdits();
        de->SetActive(true);
        de->InsertRecord(-1);
    }

    XVariant value(const QString& field) { return ds.value(QStringLiteral("item"), field); }

    TXDataSource ds{QStringLiteral("DS")};
    TXDataEntry* de;
};
