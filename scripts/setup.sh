#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need. Idempotent; safe to rerun.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git curl zip unzip
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libluajit-5.1-dev lua-cjson-dev lua-lpeg-dev lua-socket-dev
  libcurl4-openssl-dev nettle-dev
  nlohmann-json3-dev libsimdjson-dev
  libzip-dev liblzma-dev liblz4-dev
  libpcre2-dev libglm-dev libcli11-dev
  libprotobuf-dev protobuf-compiler
  libcpp-httplib-dev
  libssl-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
