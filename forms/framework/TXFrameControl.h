#pragma once
// The settings a frame carries for its host and its callers: caption, first control, size
// rules, rights name and the frame's notifications. TXSelControl adds what a selection frame
// needs to open its record-editing frame; TXCadControl is the record-editing frame's.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include "TXFrameClass.h"

class TFXFrame;

struct TXFrameControl {
    virtual ~TXFrameControl() = default;

    QString name = QStringLiteral("FrameControl");
    QPointer<QWidget> FirstControl;
    QString FrameCaption;
    QString LocalRightsName;
    // The area in which the frames this one opens are hosted (it has a layout).
    QPointer<QWidget> SubScrollBox;
    int ClientHeight = 0;
    int ClientWidth = 0;
    bool ResizableHeight = true;
    bool ResizableWidth = true;

    std::function<void(TXFrameControl* sender, TFXFrame* call, const QString& pid)> OnCallCreated;
    std::function<void(TXFrameControl* sender, TFXFrame* called)> OnCalledClosed;
    std::function<void(TXFrameControl* sender, TFXFrame* call)> OnCalledFrom;
    std::function<void(TXFrameControl* sender)> OnConnected;
    std::function<void(TXFrameControl* sender, QString& cap)> OnFrameCaption;
};

// The operations of a record-editing frame, also the modes it opens in.
enum TCadOp { coInsert = 1, coUpdate = 2, coConsult = 3, coDelete = 4 };

struct TXSelControl : TXFrameControl {
    // Key field names separated by ";".
    QString PrimaryKey = QStringLiteral("id");
    std::function<void(TXSelControl* sender, const TXFrameClass*& cadclass)> OnCadClass;
    std::function<void(TXSelControl* sender, TFXFrame* cad)> OnCadCreated;
    std::function<void(TXSelControl* sender, TCadOp op, bool& Allow)> OnCadCreating;
};

struct TXCadControl : TXFrameControl {};
