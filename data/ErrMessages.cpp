/*
 * Writes and reads CfgText as two strings, configuration first. read() must follow write()'s
 * order.
 */
#include "ErrMessages.h"

#include "TXData.h"

namespace ErrMessages {

void CfgText::write(TXData& out) const {
    out.putString(cfg);
    out.putString(text);
}

CfgText CfgText::read(TXData& in) {
    CfgText r;
    r.cfg = in.getString();
    r.text = in.getString();
    return r;
}

}  // namespace ErrMessages
