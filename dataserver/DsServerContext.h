#pragma once
// What every connection of one DataServer shares: the settings, the log and the state of
// each configuration. The map of configurations is fixed when the context is made, so it
// is read from every thread without a lock; each state guards itself.

#include <QString>
#include <map>
#include <memory>

#include "DsConfigurationState.h"
#include "DsLog.h"
#include "DsSettings.h"

class DsServerContext {
public:
    // log: where events go (not owned; it outlives the context).
    DsServerContext(const DsSettings& settings, DsLog& log);
    DsServerContext(const DsServerContext&) = delete;
    DsServerContext& operator=(const DsServerContext&) = delete;

    const DsSettings& settings() const { return settings_; }
    DsLog& log() { return log_; }
    // The state of a configuration name (without regard to case), or nullptr.
    DsConfigurationState* find(const QString& cfg) const;
    // Installs the notification of a lock holder that has become exclusive.
    void setOnExclusive(const std::function<void(quint16 holder, const QString& cfg)>& notify);

private:
    const DsSettings settings_;
    DsLog& log_;
    std::map<QString, std::unique_ptr<DsConfigurationState>> states_;  // by upper-case name
};
