#!/usr/bin/env bash
# Plays the whole game without a window (hosts/headless/scripts/game.txt, from the splash to the
# flying scene's game-over menu and back) and says where its screenshots, event log and saved
# pictures are, and how fast the game ran with every frame drawn (its profile, profile.csv).
#   scripts/demo.sh BUILD [OUT]      OUT defaults to BUILD/demo and is made afresh
# DEMO_PROFILE=0 plays it without drawing every frame (the sanitizer build's test: there the
# drawing would take minutes).
set -u
build=${1:?usage: demo.sh BUILD [OUT]}
out=${2:-$build/demo}
root=$(cd "$(dirname "$0")/.." && pwd)
host=$build/hosts/headless/breezle-headless
[ -x "$host" ] || { echo "No headless host in $build (run make build first)"; exit 1; }

rm -rf -- "$out" && mkdir -p -- "$out"
profile=(--profile "$out/profile.csv")
[ "${DEMO_PROFILE:-1}" = 0 ] && profile=()
"$host" --assets "$build/assets" --data "$out/data" --script "$root/hosts/headless/scripts/game.txt" \
    --log "$out/events.jsonl" --shots "$out/shots" "${profile[@]}" 2>"$out/stderr.txt" ||
    { tail -n 5 "$out/stderr.txt"; echo "The demo stopped early (see $out/stderr.txt)"; exit 1; }

shots=$(find "$out/shots" -name '*.png' 2>/dev/null | wc -l)
[ "$shots" -gt 0 ] && echo "Screenshots:    $out/shots ($shots pictures)"
[ -s "$out/events.jsonl" ] && echo "Event log:      $out/events.jsonl"
saved=0
for f in Image_Save_Kites.png Image_OnlyKiteSave.png Image_Save_Kites1.png Image_OnlyKiteSave1.png \
         Image_Save_Plaster.png Photo_click_0.png; do
    if [ -s "$out/data/$f" ]; then echo "Saved picture:  $out/data/$f"; saved=$((saved + 1)); fi
done
# The last line of the log: {"t":270.5,"ev":"end","frames":16230,"wall_ms":1150}
end=$(grep '"ev":"end"' "$out/events.jsonl" | tail -n 1)
game=$(sed -n 's/.*"t":\([0-9.]*\).*/\1/p' <<<"$end")
wall=$(sed -n 's/.*"wall_ms":\([0-9]*\).*/\1/p' <<<"$end")
if [ -n "$game" ] && [ -n "$wall" ]; then
    awk -v g="$game" -v w="$wall" 'BEGIN { w = w < 1 ? 1 : w;
        printf "Game time:      %.1f s in %.2f s of wall time (%.1f times faster)\n", g, w / 1000, g * 1000 / w }'
fi
# A frame's time (input + step + drawing) over the whole run, from the profile.
if [ -s "$out/profile.csv" ]; then
    tail -n +2 "$out/profile.csv" | awk -F, '{ print $3 + $4 + $5 }' | sort -g | awk '
        { t[NR] = $1; over += ($1 > 1000 / 60) }
        END { if (NR == 0) exit; p = int(NR * 0.95) + 1; if (p > NR) p = NR;
            printf "Frame time:     median %.2f ms, p95 %.2f ms, worst %.1f ms; %d of %d frames over 16.7 ms\n",
                t[int(NR / 2) + 1], t[p], t[NR], over, NR }'
    echo "Profile:        $out/profile.csv (bench_screens gives it per screen)"
fi
[ "$saved" -gt 0 ] || { echo "No kite was saved (see $out/stderr.txt)"; exit 1; }
