#pragma once
// Set-up of the embedded engine (firebird3.0-server-core, plugin Engine12), which runs
// inside the process that opens a database file.
//
// What it needs here: the client library finds the engine through its compiled-in root
// (/usr/lib/x86_64-linux-gnu/firebird/3.0) and the plugin list "Providers=Engine12",
// which FbAttachment passes in the attach block (isc_dpb_config) so that a plain path
// never falls through to a local server. The engine keeps its lock tables in the folder
// named by FIREBIRD_LOCK (default /tmp/firebird, which belongs to the firebird group and
// is shared with any server on the machine); a private, writable folder keeps a program
// or a test independent of any system-wide service. Only one process may hold a database
// file open through the embedded engine at a time.

#include <QString>

namespace FbEmbedded {

// Points the engine's lock tables at folder (created when missing). Takes effect only
// when called before the first database is attached in this process.
void useLockFolder(const QString& folder);

}  // namespace FbEmbedded
