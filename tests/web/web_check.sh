#!/usr/bin/env bash
# The game in a real browser: builds the web page (make web), plays tests/web/cutting.txt in
# the headless host and, with real mouse events, in the page served on 127.0.0.1 in headless
# Chromium (playwright-core from npm, kept in build/web-test), and compares the shots of both;
# the same for tests/web/chinese.txt with Chinese as the device's language; the page then goes
# offline, reloads to the main menu (compared too) and plays tests/web/offline.txt
# (browser_check.mjs says what it checks and measures).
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
if ! bash "$root/scripts/web-build.sh" "$build/web" "${WEB_JOBS:-8}" "$build/assets" >"$work/build.txt" 2>&1; then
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
device_script=$root/tests/web/chinese.txt
for run in "en $script" "zh $device_script"; do
    lang=${run%% *}
    if ! "$build/hosts/headless/breezle-headless" --assets "$build/assets" --data "$work/data-$lang" \
        --script "${run#* }" --seed "$seed" --lang "$lang" --shots "$work/headless" \
        2>"$work/headless-$lang.txt"; then
        tail -n 5 "$work/headless-$lang.txt"
        echo "web check: the headless run of ${run#* } failed"
        exit 1
    fi
done

# The page is served on a free port of 127.0.0.1 only, by the check itself.
if ! node "$root/tests/web/browser_check.mjs" --site "$build/web" --script "$script" \
    --offline-script "$root/tests/web/offline.txt" --device-script "$device_script" \
    --device-language zh --texts "$root/tools/assetgen/TextTable.txt" \
    --shots "$work/browser" --seed "$seed" --playwright "$modules" --renderer webgl2 \
    >"$work/browser.json" 2>"$work/browser.txt"; then
    cat "$work/browser.txt"
    echo "web check: the browser run failed"
    exit 1
fi
echo "browser: $(cat "$work/browser.json")"

rc=0
for shot in "$work"/headless/*.png; do
    name=$(basename "$shot")
    if [ ! -f "$work/browser/$name" ]; then
        echo "web check: the browser made no $name"
        rc=1
        continue
    fi
    # The Chinese signs of the level map are a small part of it: drawn without the pack's
    # Chinese face, they differ in under a percent of the pixels.
    most=0.01
    case $name in zh-*) most=0.001 ;; esac
    node "$root/tests/web/compare_png.mjs" "$shot" "$work/browser/$name" "$most" || rc=1
    # The page draws with WebGL 2: the comparison the desktop window's two renderers are held to.
    read -r _ psnr _ flat _ < <("$build/tools/shots/breezle-shots" compare "$shot" "$work/browser/$name")
    echo "  $name: PSNR $psnr dB, $flat away from edges"
    awk -v p="$psnr" 'BEGIN { exit !(p < 35) }' && { echo "web check: $name too far from the headless shot"; rc=1; }
    [ "${flat:-999}" -le 12 ] || { echo "web check: $name differs away from edges"; rc=1; }
done
# After a lost and restored WebGL context the page showed its first script's last shot again.
last=$(grep -o '^shot [^ ]*' "$script" | tail -n 1 | cut -d' ' -f2)
if ! cmp -s <("$build/tools/shots/breezle-shots" compare "$work/browser/$last.png" "$work/browser/after-context-loss.png" 2>&1 | cut -d' ' -f1-4) \
    <(echo "psnr 99.00 flat-max-diff 0"); then
    echo "web check: after a lost WebGL context the page does not show $last again"
    rc=1
fi
# The main menu the page reached offline is the one of the first visit.
node "$root/tests/web/compare_png.mjs" "$work/headless/menu.png" "$work/browser/offline-menu.png" || rc=1
exit $rc
