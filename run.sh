#!/usr/bin/env bash
# Installs what is missing, builds, stages the program directory, starts the demo portal on
# loopback and the client against it. Without a display the client runs under xvfb-run.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

JOBS="${JOBS:-$(nproc)}"
scripts/install-deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$JOBS"
STAGE="$PWD/build/stage"
cmake --install build --prefix "$STAGE" >/dev/null

if [[ -x build/tools/portal/pelo-portal ]]; then
    ports=$(python3 -c 'import socket
s=[socket.socket() for _ in range(3)]
[x.bind(("127.0.0.1",0)) for x in s]
print(",".join(str(x.getsockname()[1]) for x in s))')
    IFS=, read -r P A C <<<"$ports"
    build/tools/portal/pelo-portal --ports "$ports" --log build/portal.log --data build/portal-data &
    PORTAL_PID=$!
    trap 'kill $PORTAL_PID 2>/dev/null || true' EXIT
    portal="http://127.0.0.1:$P"
    # The staged client finds the portal through its settings file, as an installed one would.
    ini="$STAGE/setting.ini"
    touch "$ini"
    awk 'BEGIN { skip = 0 } /^[ \t]*\[/ { skip = (tolower($0) ~ /^[ \t]*\[portal\]/) } !skip' "$ini" > "$ini.tmp"
    printf '[PORTAL]\nportal=%s\nassets=%s\ncommunity=%s\nprobe=%s\n' "$portal" \
        "http://127.0.0.1:$A" "http://127.0.0.1:$C" "$portal/pcpage/index.php?action=center" >> "$ini.tmp"
    mv "$ini.tmp" "$ini"
    echo "Demo portal on $portal (log: build/portal.log)"
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: running the client under xvfb-run."
    xvfb-run -a -s "-screen 0 1280x800x24" "$STAGE/EmberGame" "$@"
else
    "$STAGE/EmberGame" "$@"
fi
