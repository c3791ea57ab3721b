#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the system on its embedded default.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${ZVZ_BUILD_DIR:-$root/build}"
echo "Build finished in $build."
echo "Next: the DataServer on an embedded Firebird database, then the client."
echo "Neither program is built yet; this script will start them once they exist."
