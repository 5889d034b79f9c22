#!/usr/bin/env bash
# The start-up update of the whole client process: 2,000 content files of 100,000 bytes plus the
# Lua bundle, the manifest, the library bundle and the records (2,006 downloads, 200 MB) from
# qrva-devserver on 127.0.0.1, timed from the client's start until the downloaded Lua bundle's Main
# prints its line; at the client's own 30 frames a second and unpaced (--dt 0.00001), beside curl
# fetching the same files three at a time. Median of QRVA_BENCH_RUNS runs (5) each. Then the
# frames the demo package needs until Lua's Main on a start with nothing to update.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/default
# QRVA_BENCH_DIR puts the run's folders elsewhere (e.g. /dev/shm, where a sync costs nothing).
out=${QRVA_BENCH_DIR:-$bin}/update-bench
runs=${QRVA_BENCH_RUNS:-5}
files=2000
rm -rf "$out"
mkdir -p "$out/lua" "$out/content/version"
content=$out/content

printf 'function Main()\n  print("bench main")\nend\n' >"$out/lua/Main.lua"
$bin/qrva-pack lua "$out/lua" -o "$content/luascript.assetbundle"
python3 - "$content" "$files" <<'PY'
import json, os, random, sys
root, n = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
names = []
for i in range(n):
    p = f"bundles/b{i // 100}/f{i}.assetbundle"
    os.makedirs(os.path.join(root, os.path.dirname(p)), exist_ok=True)
    with open(os.path.join(root, p), "wb") as f:
        f.write(rng.randbytes(100000))
    names.append(p)
with open(os.path.join(root, "version/1-15.json"), "w") as f:
    json.dump(names, f)
PY
echo "[]" >"$content/version/16-39.json"
$bin/qrva-pack manifest luascript.assetbundle -o "$content/AssetBundles"
cp "$content/luascript.assetbundle" "$content/main.assetbundle"
$bin/qrva-pack version --code 1.0.0.1 --packs "1-15;16-39" -o "$content/version/VersionInfo.json"
$bin/qrva-pack assetlist "$content" --exclude version/AssetInfo.json -o "$content/version/AssetInfo.json"

# A port nothing listens on now (the bench's own pick; the server reports the one it bound).
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
$bin/qrva-devserver --content "$content" --port "$port" 2>"$out/devserver.log" &
server=$!
client=
trap 'kill $server 2>/dev/null || true; [ -n "$client" ] && kill $client 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q listening "$out/devserver.log" 2>/dev/null && break
  sleep 0.05
done
grep -q listening "$out/devserver.log" || { echo "update-bench: the dev server did not start"; exit 1; }
cp -r demo/package "$out/package"
sed -i "s#127.0.0.1:8460#127.0.0.1:$port#g" "$out/package/assets/config.txt"
(cd "$out/package" && zip -q -r -X -D ../app.zip .)

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Before each timed run, untimed: the disk writes out what earlier runs left in memory (curl's files
# are never synced, and the folder just removed), so no run pays for another's write-back.
settle() { sync; }

# One start of the client on a fresh data folder; prints the seconds until Lua's Main ran.
client_run() {
  local log=$out/client.log
  rm -rf "$out/data"
  settle
  local t0
  t0=$(now)
  stdbuf -oL $bin/qrva-client --package "$out/app.zip" --data "$out/data" --dialog ok "$@" >"$log" 2>&1 &
  client=$!
  local limit=$(( $(date +%s) + 300 ))
  until grep -q "bench main" "$log" 2>/dev/null; do
    if [ "$(date +%s)" -gt $limit ] || ! kill -0 $client 2>/dev/null; then
      echo "update-bench: the client did not reach Main (log $log)" >&2
      kill $client 2>/dev/null || true
      return 1
    fi
    sleep 0.005
  done
  local t1
  t1=$(now)
  kill $client 2>/dev/null || true
  wait $client 2>/dev/null || true
  client=
  echo "$t1 - $t0" | bc -l
}

# curl fetching the same files at the updater's own addresses (path + "_" + MD5 + "?0"; the version
# record by its plain path), three at a time, so the server does the same work for both. With
# "sync" as argument its folder is synced too before the time is taken: the durable form the
# client's own runs end in.
curl_run() {
  local cfg=$out/curl.cfg
  rm -rf "$out/curl"
  mkdir -p "$out/curl"
  : >"$cfg"
  local i=0
  while read -r p; do
    echo "url = \"http://127.0.0.1:$port/cdn/AssetBundles/Android/$p\"" >>"$cfg"
    echo "output = \"$out/curl/$i\"" >>"$cfg"
    i=$((i + 1))
  done < <(python3 -c '
import json, sys
for e in json.load(open(sys.argv[1])):
    p = e["Path"]
    print(p if p == "version/VersionInfo.json" else p + "_" + e["Md5"] + "?0")' "$content/version/AssetInfo.json")
  settle
  local t0
  t0=$(now)
  curl -s --no-progress-meter -f --parallel --parallel-max 3 -K "$cfg"
  [ "${1:-}" = sync ] && sync -f "$out/curl"
  local t1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}

count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$content/version/AssetInfo.json")
paced=() unpaced=() curls=() synced=()
for r in $(seq "$runs"); do
  curls+=("$(curl_run)")
  synced+=("$(curl_run sync)")
  paced+=("$(client_run)")
  unpaced+=("$(client_run --dt 0.00001)")
done
c=$(printf '%s\n' "${curls[@]}" | median)
cs=$(printf '%s\n' "${synced[@]}" | median)
p=$(printf '%s\n' "${paced[@]}" | median)
u=$(printf '%s\n' "${unpaced[@]}" | median)
floor=$(echo "$count / 3 / 30 + $c" | bc -l)
printf 'update-bench: %d files, median of %d: curl %.2f s (synced %.2f s); client at 30 fps %.2f s (one-frame floor %.2f s, x%.2f); unpaced %.2f s (x%.2f curl, x%.2f synced curl)\n' \
  "$count" "$runs" "$c" "$cs" "$p" "$floor" "$(echo "$p / $floor" | bc -l)" "$u" "$(echo "$u / $c" | bc -l)" "$(echo "$u / $cs" | bc -l)"
echo "update-bench: curl ${curls[*]}; synced curl ${synced[*]}; 30 fps ${paced[*]}; unpaced ${unpaced[*]}"

# Frames until Main on a start that finds nothing to update: the fewest N for which --frames N
# reaches it.
stdbuf -oL $bin/qrva-client --package "$out/app.zip" --data "$out/data" --dialog ok --seconds 600 >"$out/first.log" 2>&1 &
client=$!
until grep -q "bench main" "$out/first.log" 2>/dev/null; do kill -0 $client 2>/dev/null || break; sleep 0.05; done
kill $client 2>/dev/null || true
wait $client 2>/dev/null || true
client=
main_frames=none
for n in $(seq 1 60); do
  stdbuf -oL $bin/qrva-client --package "$out/app.zip" --data "$out/data" --dialog ok --frames "$n" >"$out/frames.log" 2>&1 || true
  if grep -q "bench main" "$out/frames.log"; then
    main_frames=$n
    break
  fi
done
echo "update-bench: Lua's Main on a start with nothing to update within $main_frames frames"
