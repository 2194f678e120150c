#!/usr/bin/env bash
# Installs what the build and the tests need and is missing; quiet when all is there.
# Usage: scripts/install-deps.sh [BUILD_DIR]   (Ruffle goes to BUILD_DIR/ruffle)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${1:-$ROOT/build}"
RUFFLE_VERSION="0.6.0"

PACKAGES=(
    build-essential cmake pkg-config ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev libqt6svg6
    qt6-image-formats-plugins
    libcurl4-openssl-dev libjsoncpp-dev libsqlite3-dev libssl-dev libcpp-httplib-dev
    libgl-dev libxkbcommon-dev libxcb1-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth x11-utils imagemagick fonts-wqy-microhei
    curl ca-certificates python3
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js from any source will do (only npm is needed, for Ruffle).
command -v npm >/dev/null || missing+=(nodejs npm)

if ((${#missing[@]})); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Missing packages; run:" >&2
        echo "  sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
fi

# Ruffle's self-hosted web build, pinned; installed into the build tree, never committed.
RUFFLE_DIR="$BUILD_DIR/ruffle"
if [[ ! -f "$RUFFLE_DIR/node_modules/@ruffle-rs/ruffle/ruffle.js" ]] \
    || ! grep -q "\"version\": \"$RUFFLE_VERSION\"" "$RUFFLE_DIR/node_modules/@ruffle-rs/ruffle/package.json" 2>/dev/null; then
    echo "Installing @ruffle-rs/ruffle@$RUFFLE_VERSION"
    mkdir -p "$RUFFLE_DIR"
    (cd "$RUFFLE_DIR" && npm install --silent --no-audit --no-fund --no-save --prefix . "@ruffle-rs/ruffle@$RUFFLE_VERSION" >/dev/null)
fi
