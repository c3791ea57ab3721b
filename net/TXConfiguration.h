#pragma once
// The application's identity: the configuration name ("ZOVOZAVAZIZ" in the main window, also
// the base name of the login configuration file) and the program version, held as a
// TXVersion (setting parses the text, reading formats it).

#include <QString>

#include "TXVersion.h"

class TXConfiguration {
public:
    const QString& Application() const { return application_; }
    void setApplication(const QString& name) { application_ = name; }

    QString ApplicationVersion() const { return version_.toString(); }
    void setApplicationVersion(const QString& text) { version_ = TXVersion::parse(text); }
    const TXVersion& version() const { return version_; }

private:
    QString application_;
    TXVersion version_;
};
