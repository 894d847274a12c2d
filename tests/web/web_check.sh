#!/usr/bin/env bash
# The game in a real browser: builds the web page (make web), plays tests/web/cutting.txt in
# the headless host and, with real mouse events, in the page served on 127.0.0.1 in headless
# Chromium (playwright-core from npm, kept in build/web-test), and compares the shots of both.
# Exits 77 (skipped) when Emscripten, Chromium, node or npm is missing.
# usage: tests/web/web_check.sh BUILD_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
work=$build/tests/web
playwright_version=1.66.1

for tool in emcc chromium node npm python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "web check skipped: $tool is missing (scripts/deps.sh installs it)"
        exit 77
    fi
done

rm -rf "$work" && mkdir -p "$work"
if ! bash "$root/scripts/web-build.sh" "$build/web" "${WEB_JOBS:-4}" "$build/assets" >"$work/build.txt" 2>&1; then
    tail -n 30 "$work/build.txt"
    echo "web check: building the page failed"
    exit 1
fi
tail -n 1 "$work/build.txt"

modules=$build/web-test
if [ ! -f "$modules/node_modules/playwright-core/package.json" ] ||
    ! grep -q "\"version\": \"$playwright_version\"" "$modules/node_modules/playwright-core/package.json"; then
    mkdir -p "$modules"
    if ! npm install --prefix "$modules" --no-audit --no-fund --no-package-lock --ignore-scripts \
        "playwright-core@$playwright_version" >"$work/npm.txt" 2>&1; then
        tail -n 5 "$work/npm.txt"
        echo "web check: cannot install playwright-core $playwright_version from the npm registry"
        exit 1
    fi
fi

seed=7
script=$root/tests/web/cutting.txt
if ! "$build/hosts/headless/breezle-headless" --assets "$build/assets" --data "$work/data" \
    --script "$script" --seed "$seed" --shots "$work/headless" 2>"$work/headless.txt"; then
    tail -n 5 "$work/headless.txt"
    echo "web check: the headless run failed"
    exit 1
fi

# The page served on a free port of 127.0.0.1 only.
python3 -u -m http.server --bind 127.0.0.1 --directory "$build/web" 0 >"$work/http.txt" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9][0-9]*\).*/\1/p' "$work/http.txt" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    cat "$work/http.txt"
    echo "web check: the page server did not start"
    exit 1
fi

# The page with WebGL 2 (Chromium's software GPU), then with WebGL taken away (its canvas).
rc=0
for renderer in webgl2 software; do
    out=$work/browser-$renderer
    if ! node "$root/tests/web/browser_check.mjs" --url "http://127.0.0.1:$port/index.html" \
        --script "$script" --shots "$out" --seed "$seed" --playwright "$modules" \
        --renderer "$renderer" >"$out.json" 2>"$out.txt"; then
        cat "$out.txt"
        echo "web check: the browser run ($renderer) failed"
        exit 1
    fi
    echo "browser ($renderer): $(cat "$out.json")"

    for shot in "$work"/headless/*.png; do
        name=$(basename "$shot")
        if [ ! -f "$out/$name" ]; then
            echo "web check: the browser ($renderer) made no $name"
            rc=1
            continue
        fi
        node "$root/tests/web/compare_png.mjs" "$shot" "$out/$name" || rc=1
        # The comparison the desktop window's two renderers are held to.
        read -r _ psnr _ flat _ < <("$build/tools/shots/breezle-shots" compare "$shot" "$out/$name")
        echo "  $renderer $name: PSNR $psnr dB, $flat away from edges"
        awk -v p="$psnr" 'BEGIN { exit !(p < 35) }' && { echo "web check: $name too far from the headless shot"; rc=1; }
        [ "${flat:-999}" -le 12 ] || { echo "web check: $name differs away from edges"; rc=1; }
    done
    # After a lost and restored WebGL context the page shows its last shot again.
    if [ "$renderer" = webgl2 ]; then
        last=$(grep -o '^shot [^ ]*' "$script" | tail -n 1 | cut -d' ' -f2)
        if [ ! -f "$out/after-context-loss.png" ] ||
            ! cmp -s <("$build/tools/shots/breezle-shots" compare "$out/$last.png" "$out/after-context-loss.png" | cut -d' ' -f1-4) \
                <(echo "psnr 99.00 flat-max-diff 0"); then
            echo "web check: after a lost WebGL context the page does not show $last again"
            rc=1
        else
            echo "  webgl2: $last the same after a lost and restored context"
        fi
    fi
done
exit $rc
