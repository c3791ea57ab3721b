#!/usr/bin/env bash
# Installs what the project needs, builds it and starts the system on its embedded default:
# the DataServer on a Firebird database in the user's data folder (created on first start,
# left running in the background), then the client.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${ZVZ_BUILD_DIR:-$root/build}"
echo "Build finished in $build."

data="${ZVZ_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zovozavaziz}"
port=59504
mkdir -p "$data"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

if listening; then
  echo "A DataServer already listens on 127.0.0.1:$port; using it."
else
  echo "Starting the DataServer (data folder $data, log $data/dataserver.out)."
  nohup "$build/dataserver/dataserver" --data "$data" >"$data/dataserver.out" 2>&1 &
  echo $! >"$data/dataserver.pid"
  for _ in $(seq 1 60); do
    listening && break
    sleep 1
  done
  if ! listening; then
    echo "The DataServer did not start; see $data/dataserver.out." >&2
    exit 1
  fi
fi
if [ -f "$data/dataserver.pid" ] && kill -0 "$(cat "$data/dataserver.pid")" 2>/dev/null; then
  stop_hint="To stop the DataServer: kill $(cat "$data/dataserver.pid")"
else
  stop_hint="It was not started by this script; stop it where it was started."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display is available (DISPLAY is empty), so the client is not started."
  echo "The DataServer keeps running on 127.0.0.1:$port. $stop_hint"
  exit 0
fi

echo "Starting the client. On a fresh database log in with any user and password."
"$build/client/zovozavaziz" "$@" || true
echo "The client has ended; the DataServer keeps running on 127.0.0.1:$port."
echo "$stop_hint"
