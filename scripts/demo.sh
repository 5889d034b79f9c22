#!/usr/bin/env bash
# The whole road of the demo game: packs the demo's Lua scripts and server content with qrva-pack,
# starts qrva-devserver on 127.0.0.1 (init server, content server, failure reports, game server),
# runs qrva-client on the demo package through the init request, the content update, the Lua start,
# the SDK login, the game-server exchange and the quit, prints the trace and checks every step.
# Exits non-zero when a step is missing or the client fails. The dev server takes a free port
# (QRVA_DEVSERVER_PORT picks one instead).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default
out=$bin/demo
port=${QRVA_DEVSERVER_PORT:-0}
rm -rf "$out"
mkdir -p "$out/content/version" "$out/content/ui"
content=$out/content
step() { echo "== demo: $*"; }

step "packing the server content"
$bin/qrva-pack lua demo/lua -o "$content/luascript.assetbundle" >/dev/null
$bin/qrva-pack bundle demo/content/ui/login.txt demo/content/ui/notice.txt -o "$content/ui/login.assetbundle" >/dev/null
$bin/qrva-pack manifest luascript.assetbundle ui/login.assetbundle -o "$content/AssetBundles" >/dev/null
$bin/qrva-pack packlist "$content" --rule 1-15=ui/ --rule 16-39= -o "$content/version" >/dev/null
$bin/qrva-pack version --code 1.0.0.1 --packs "1-15;16-39" -o "$content/version/VersionInfo.json" >/dev/null
$bin/qrva-pack assetlist "$content" -o "$content/version/AssetInfo.json" >/dev/null
(cd "$content" && find . -type f | sort | sed 's#^\./#   #')

step "starting qrva-devserver on 127.0.0.1"
$bin/qrva-devserver --content "$content" --port "$port" 2>"$out/devserver.log" &
server=$!
trap 'kill $server 2>/dev/null || true; wait $server 2>/dev/null || true' EXIT
# The port is known once the server prints that it listens (10 s at most).
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$out/devserver.log" 2>/dev/null)
  [ -n "$port" ] && break
  kill -0 $server 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  cat "$out/devserver.log"
  echo "== demo: FAILED: qrva-devserver did not start"
  exit 1
fi
sed 's#^#   #' "$out/devserver.log"

step "packing the application package (init address 127.0.0.1:$port)"
cp -r demo/package "$out/package"
sed -i "s#127.0.0.1:8460#127.0.0.1:$port#g" "$out/package/assets/config.txt"
$bin/qrva-pack package "$out/package" -o "$out/app.zip" >/dev/null

step "running qrva-client (stops by itself when the demo quits; 30 s at most)"
set +e
timeout 45 $bin/qrva-client --package "$out/app.zip" --data "$out/data" --seconds 30 --dialog ok >"$out/client.log" 2>&1
status=$?
set -e

# The trace, in the order it happened: the client's start-up lines, the update's progress (first
# and last line), the Lua game's steps; then what the game server saw.
progress=$(grep -c "正在为您下载" "$out/client.log" || true)
grep -E "\] \[(Log|Error|Exception)\] (postURL|isDone:\\{.code|TabChange|_serverVersionInfo|_updateResCount|Plugin LoadClientMain|loginSucc)|\] \[(Error|Exception)\]|^demo: |正在为您下载" "$out/client.log" |
  grep -v "VersionInfo.json: no entry" |
  awk -v n="$progress" '/正在为您下载/ { seen++; if (seen != 1 && seen != n) next; print "   update  " $0; next } { print "   client  " $0 }' |
  cut -c1-160
grep -E "^[0-9:.]+ gameserver:" "$out/devserver.log" | sed 's/^/   server  /' || true
echo "   ($(grep -c "devserver: GET" "$out/devserver.log" || true) content requests served; the update showed $progress progress lines)"

step "checks"
failed=0
check() {
  local what=$1 file=$2 pattern=$3
  if grep -qE -- "$pattern" "$file"; then echo "   ok      $what"; else echo "   MISSING $what"; failed=1; fi
}
check "init request answered" "$out/client.log" 'isDone:\{"code":"200"'
check "content update with progress" "$out/client.log" '100%'
check "hand-over to the client main loop" "$out/client.log" 'Plugin LoadClientMain'
check "Lua Main ran" "$out/client.log" '^demo: Lua Main ran'
check "LoginStart reached Lua" "$out/client.log" '^demo: LoginStart reached'
check "SDK login" "$out/client.log" '^demo: SDK login ok'
check "game-server connection" "$out/client.log" '^demo: connected to the game server'
check "game-server login" "$out/client.log" '^demo: 2001 login result'
check "loading view removed" "$out/client.log" '^demo: the loading view is gone'
check "messages exchanged" "$out/client.log" '^demo: 2003 pong'
check "logout and quit" "$out/client.log" '^demo: 2004 logged out'
check "Lua shutdown" "$out/client.log" '^demo: OnApplicationQuit'
check "game server saw the logout" "$out/devserver.log" '1004 logout'
if grep -q "^demo: FAILED" "$out/client.log"; then failed=1; fi
if [ $status -ne 0 ]; then echo "   qrva-client exited with status $status"; failed=1; fi
if [ $failed -ne 0 ]; then
  echo "== demo: FAILED (logs in $out: client.log, devserver.log)"
  exit 1
fi
echo "== demo: OK: qrva-client exited with status 0 (logs in $out)"
