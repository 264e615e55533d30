#!/usr/bin/env bash
# Builds and starts Corvane on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh build
bash scripts/build.sh
exec ./build/corvane "$@"
