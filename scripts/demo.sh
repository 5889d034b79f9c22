#!/usr/bin/env bash
# Runs the client on its built-in demo package.
set -euo pipefail
cd "$(dirname "$0")/.."
echo "demo: not built yet"
