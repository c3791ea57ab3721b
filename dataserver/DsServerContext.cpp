/*
 * Builds one state for each configured name, stored under the upper-cased name; find upper-cases
 * its argument in the same way.
 */
#include "DsServerContext.h"

DsServerContext::DsServerContext(const DsSettings& settings, DsLog& log)
    : settings_(settings), log_(log) {
    for (const DsConfiguration& cfg : settings_.configurations())
        states_.emplace(cfg.name.toUpper(), std::make_unique<DsConfigurationState>(cfg));
}

DsConfigurationState* DsServerContext::find(const QString& cfg) const {
    const auto it = states_.find(cfg.toUpper());
    return it == states_.end() ? nullptr : it->second.get();
}

void DsServerContext::setOnExclusive(
    const std::function<void(quint16 holder, const QString& cfg)>& notify) {
    // The same callback is copied into every configuration's state.
    for (auto& [name, state] : states_) state->onExclusive = notify;
}
