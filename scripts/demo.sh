#!/usr/bin/env bash
# Builds the demo package from demo/package and runs the client on it for a few frames.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/default/demo
rm -rf "$out"
mkdir -p "$out"
(cd demo/package && zip -q -r -X -D "../../$out/app.zip" .)
echo "demo: package $out/app.zip ($(unzip -Z1 "$out/app.zip" | wc -l) entries)"
echo "demo: running qrva-client for 10 frames of 0.05 s"
set +e
build/default/qrva-client --package "$out/app.zip" --data "$out/data" --frames 10 --dt 0.05 2>"$out/client.log"
status=$?
set -e
cat "$out/client.log"
echo "demo: qrva-client exited with status $status; it logged $(wc -l <"$out/client.log") lines (saved in $out/client.log)"
exit $status
