#!/usr/bin/env bash
# The start-up update end to end: builds a content folder with qrva-pack, serves it with
# qrva-devserver on 127.0.0.1, runs qrva-client on the demo package twice (the first start
# downloads the content, the second finds nothing to update) and checks both runs.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/devserver.sh
bin=build/default
out=$bin/update-demo
rm -rf "$out"
mkdir -p "$out/lua" "$out/content/version" "$out/content/ui"
content=$out/content

# Content: the Lua bundle, the manifest, a few UI bundles named by the first pack list, the records.
printf 'print("demo content")\n' >"$out/lua/main.lua"
$bin/qrva-pack lua "$out/lua" -o "$content/luascript.assetbundle"
panels=()
for i in 1 2 3 4 5 6; do
  head -c $((200000 + i * 4096)) /dev/urandom >"$out/panel$i.txt"
  $bin/qrva-pack bundle "$out/panel$i.txt" -o "$content/ui/panel$i.assetbundle"
  panels+=("\"ui/panel$i.assetbundle\"")
done
$bin/qrva-pack manifest luascript.assetbundle ui/panel1.assetbundle -o "$content/AssetBundles"
cp "$content/luascript.assetbundle" "$content/main.assetbundle"
(IFS=,; echo "[${panels[*]}]") >"$content/version/1-15.json"
echo "[]" >"$content/version/16-39.json"
$bin/qrva-pack version --code 1.0.0.1 --packs "1-15;16-39" -o "$content/version/VersionInfo.json"
$bin/qrva-pack assetlist "$content" --exclude version/AssetInfo.json -o "$content/version/AssetInfo.json"

# The server on a port the system picks, and the demo package with its init address on that port.
start_devserver "$out/devserver.log" --content "$content"
port=$devserver_port
cp -r demo/package "$out/package"
sed -i "s#127.0.0.1:8460#127.0.0.1:$port#g" "$out/package/assets/config.txt"
(cd "$out/package" && zip -q -r -X -D ../app.zip .)

run() {
  set +e
  $bin/qrva-client --package "$out/app.zip" --data "$out/data" --seconds 8 --dialog ok 2>"$out/client$1.log"
  local status=$?
  set -e
  echo "update-demo: start $1 exited with status $status"
}

run 1
grep -E "正在为您下载高清资源|_updateResCount" "$out/client1.log" | tail -n 3 || true
downloads1=$(grep -c "_[0-9a-f]\{32\}?[0-9]" "$out/devserver.log" || true)
lines_before=$(wc -l <"$out/devserver.log")
run 2
downloads2=$(tail -n +$((lines_before + 1)) "$out/devserver.log" | grep -c "_[0-9a-f]\{32\}?[0-9]" || true)
asked2=$(tail -n +$((lines_before + 1)) "$out/devserver.log" | grep -c "AssetInfo.json" || true)
echo "update-demo: first start downloaded $downloads1 content files; second start downloaded $downloads2 and asked for the asset list $asked2 times"
for f in ui/panel1.assetbundle ui/panel6.assetbundle luascript.assetbundle version/VersionInfo.json; do
  cmp -s "$content/$f" "$out/data/AssetBundles/Android/$f" || { echo "update-demo: $f differs from the server's"; exit 1; }
done
# The server's list is kept verbatim.
cmp -s "$content/version/AssetInfo.json" "$out/data/AssetBundles/Android/version/ServerAssetInfo.json" ||
  { echo "update-demo: the kept server list differs"; exit 1; }
if [ "$downloads1" -lt 8 ] || [ "$downloads2" -ne 0 ] || [ "$asked2" -ne 0 ]; then
  echo "update-demo: FAILED (logs in $out)"
  exit 1
fi
echo "update-demo: OK (logs in $out)"
