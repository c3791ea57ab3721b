/*
 * Registers three frames with TXFrameClass under the header's names, each with its kind and a
 * factory that builds it on the given parent; no frame exists until a factory runs.
 */
#include "MasterDataFrames.h"

#include "TFCulturaCad.h"
#include "TFCulturaSel.h"
#include "TFDefaultsSelect.h"
#include "TXFrameClass.h"

void MasterDataFrames::registerAll() {
    TXFrameClass::add({kCulturaSel, TXFrameBase::Kind::Selection,
                       [](QWidget* parent) -> TXFrameBase* { return new TFCulturaSel(parent); }});
    TXFrameClass::add({kCulturaCad, TXFrameBase::Kind::RecordEditing,
                       [](QWidget* parent) -> TXFrameBase* { return new TFCulturaCad(parent); }});
    TXFrameClass::add(
        {kDefaultsSelect, TXFrameBase::Kind::Plain,
         [](QWidget* parent) -> TXFrameBase* { return new TFDefaultsSelect(parent); }});
}
