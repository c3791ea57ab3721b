#pragma once
// A frame class as OpenFrame takes it: its name (the class name the menus refer to), its kind
// and how to create one inside a parent. The program registers the classes it has at start;
// a name without a registered class opens nothing.
#include <QString>
#include <functional>
#include "TXFrameBase.h"

struct TXFrameClass {
    QString name;
    TXFrameBase::Kind kind = TXFrameBase::Kind::Plain;
    std::function<TXFrameBase*(QWidget* parent)> create;

    // The registry of the process; a second registration of a name replaces the first.
    static void add(const TXFrameClass& frameClass);
    // The class of a name (without regard to case), or nullptr.
    static const TXFrameClass* find(const QString& name);
};
