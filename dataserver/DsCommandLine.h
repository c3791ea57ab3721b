#pragma once
// The dataserver program's command line:
//
//   dataserver [--config FILE] [--data DIR] [--listen ADDR:PORT]
//   dataserver [--config FILE] [--data DIR] --set-password CFG   (new password on stdin)
//   dataserver [--config FILE] [--data DIR] --backup CFG FILE
//
// The settings file is --config FILE, else DIR/dataserver.ini with --data DIR, else
// dataserver.ini in the user's application data folder. A missing settings file is
// created for the configuration "ZOVOZAVAZIZ" with an embedded database in the data
// folder (--data DIR, else the settings file's folder).

namespace DsCommandLine {

// Runs the program inside an existing QCoreApplication; returns the exit code.
int run();

}  // namespace DsCommandLine
