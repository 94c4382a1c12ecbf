#!/usr/bin/env bash
# Register, verify from the mailed link (handed to the client as a tavro://
# start link), sign in, quit, start again signed in, sign out: three client
# processes against one tavro-server on 127.0.0.1 with a fresh data folder.
#
# usage: auth_e2e.sh TAVRO_SERVER AUTH_E2E
set -euo pipefail
server=$1
client=$2

data=$(mktemp -d "${TMPDIR:-/tmp}/tavro-auth-e2e.XXXXXX")
server_pid=
cleanup() {
  if [[ -n $server_pid ]]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$data"
}
trap cleanup EXIT

"$server" --listen 127.0.0.1:0 --data "$data/server" >"$data/server.out" 2>"$data/server.err" &
server_pid=$!
address=
for _ in $(seq 100); do
  address=$(sed -n '1s/^listening on //p' "$data/server.out")
  [[ -n $address ]] && break
  sleep 0.1
done
if [[ -z $address ]]; then
  echo "tavro-server did not start:" >&2
  cat "$data/server.err" >&2
  exit 1
fi
origin=http://$address

"$client" register "$origin"

# The verification mail in the outbox carries the server's landing link; the
# desktop hands the same route to the program as a tavro:// link.
query=$(grep -rhoE '/verify-email\?token=[A-Za-z0-9_-]+' "$data/server/outbox" | head -n 1)
if [[ -z $query ]]; then
  echo "no verification link in the outbox" >&2
  exit 1
fi
"$client" verify "$origin" "tavro:/$query"

"$client" restart "$origin"
