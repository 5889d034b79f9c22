#!/usr/bin/env bash
# End to end through the native-library patch: qrva-pack builds a patch for the server, qrva-devserver
# serves it, and qrva-client --restart-loop patches on its first start, restarts, and on its second
# start runs on the patched folder, finds equal patch versions and goes on to the content update.
# Exit status 0 when the client's log shows all of that.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/devserver.sh
bin=build/default
out=$bin/patch-demo
engine=1.0.0   # the engine version text the client reports (the server's patch folder is named by it)
rm -rf "$out"
mkdir -p "$out/pkg" "$out/content/version" "$out/content/ui" "$out/lib" "$out/data/Data"

# The server: one content file, its pack lists and records, and patch p2 for the engine version.
printf 'content a' >"$out/content/ui/a.assetbundle"
printf '["ui/a.assetbundle"]' >"$out/content/version/1-15.json"
printf '[]' >"$out/content/version/16-39.json"
$bin/qrva-pack version --code 1.0.0.2 --packs '1-15;16-39' -o "$out/content/version/VersionInfo.json" >/dev/null
$bin/qrva-pack assetlist "$out/content" -o "$out/AssetInfo.json" >/dev/null
mv "$out/AssetInfo.json" "$out/content/version/AssetInfo.json"
printf 'patched library' >"$out/lib/libqrva.so.new"
printf 'engine data' >"$out/data/Data/level0"
$bin/qrva-pack patcharchive "$out/lib" -o "$out/so_x86.zip" >/dev/null
$bin/qrva-pack patcharchive "$out/data" -o "$out/data.zip" >/dev/null
$bin/qrva-pack patchversion --patch-version p2 --data "$out/data.zip" --abi "$out/so_x86.zip" \
  -o "$out/content/newupdateso/$engine"

# The server, on a port the system picks.
start_devserver "$out/devserver.log" --content "$out/content"
port=$devserver_port

# The package: the demo's, with the patch step on (isMonoBuild 0), the init server on our port and
# the patch version it ships.
cp -r demo/package/. "$out/pkg/"
python3 - "$out/pkg/assets" "$port" <<'PY'
import json, sys
assets, port = sys.argv[1], sys.argv[2]
launch = json.load(open(f"{assets}/launchConfig.txt"))
launch["isMonoBuild"] = "0"
json.dump(launch, open(f"{assets}/launchConfig.txt", "w"), ensure_ascii=False, indent=2)
cfg = json.load(open(f"{assets}/config.txt"))
cfg["init"] = cfg["initIP"] = f"http://127.0.0.1:{port}/init"
json.dump(cfg, open(f"{assets}/config.txt", "w"), ensure_ascii=False, indent=2)
PY
mkdir -p "$out/pkg/assets/AssetBundles/Android/newupdateso"
printf 'p1' >"$out/pkg/assets/AssetBundles/Android/newupdateso/patchsoversion.txt"
$bin/qrva-pack package "$out/pkg" -o "$out/app.zip" >/dev/null

set +e
timeout 120 $bin/qrva-client --restart-loop --package "$out/app.zip" --data "$out/client-data" \
  --seconds 12 --dialog ok 2>"$out/client.log"
status=$?
set -e
log="$out/client.log"
ok=1
check() {
  if grep -qF -- "$2" "$log"; then echo "patch-demo: ok: $1"; else echo "patch-demo: MISSING: $1 ($2)"; ok=0; fi
}
check "first start on the packaged library" "native library libqrva.so (packaged)"
check "the archive for this processor" "updateSo: so_x86.zip"
check "the restart" "qrva-client: restarting"
check "second start on the patched folder" "native library $PWD/$out/client-data/AssetBundles/Android/newupdateso/unZipPatch/p2/libqrva.so.new"
check "content update after the patch" "_serverVersionInfo.VersionCode = 1.0.0.2"
if [ "$(grep -c 'curCupArchABI:' "$log")" != 1 ]; then echo "patch-demo: the patch did not run exactly once"; ok=0; fi
if [ "$(cat "$out/client-data/AssetBundles/Android/ui/a.assetbundle" 2>/dev/null)" = "content a" ]; then
  echo "patch-demo: ok: content downloaded"
else
  echo "patch-demo: MISSING: content downloaded"; ok=0
fi
echo "patch-demo: qrva-client exited with status $status (log in $log)"
[ "$ok" = 1 ]
