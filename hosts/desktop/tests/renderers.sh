#!/usr/bin/env bash
# The game's screens drawn by both renderers of the desktop window and compared: the whole
# game's script, and the decoration's paint across a lost GPU context (the script's `surface`).
# Both runs play the same seeded script on the virtual clock, so every shot shows the same
# moment; each GPU shot must lie within PSNR >= 35 dB of the software one, and no channel of a
# pixel away from edges may differ by more than 12. Skipped (77) without Xvfb or
# without a GL 3 context. RUNS="surface" plays the second only (the sanitizer build, where the
# whole game four times over would take minutes).
set -u
runs=${RUNS:-game surface}
bin=$1; shots=$2; work=$3; assets=$4; scripts=$5
min_psnr=35
max_flat_diff=12
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
rm -rf "$work"; mkdir -p "$work"

# The paint, then a new context, then the same picture again.
{ sed '/^shot deco-painted/q' "$scripts/decoration.txt"; printf 'surface\nwait 0.2\nshot after-surface\n'; } \
    >"$work/surface.txt"

export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# Each run in a virtual X server of its own, the two renderers of a script at the same time.
play() {  # renderer script name
    bash "$(dirname "$0")/with_xvfb.sh" "$bin" --renderer "$1" --verbose --assets "$assets" \
        --data "$work/$3-$1/data" --seed 5 --script "$2" --shots "$work/$3-$1/shots" \
        >"$work/$3-$1.log" 2>&1 ||
        { echo "FAIL: the $1 run of $3 exited with $?"; tail -5 "$work/$3-$1.log"; return 1; }
}
play_both() {  # script name
    play gl "$@" & local gl=$!
    play software "$@" & local software=$!
    wait $gl; local gl_rc=$?
    wait $software || exit 1
    if ! grep -q "drawing with the GPU" "$work/$2-gl.log"; then
        echo "SKIP: no GL 3 context here: $(grep -m1 'drawing with' "$work/$2-gl.log")"
        exit 77
    fi
    [ $gl_rc -eq 0 ] || exit 1
}
play_both "$work/surface.txt" surface
if [[ " $runs " == *" game "* ]]; then
    play_both "$scripts/game.txt" game
fi
grep -q "the GPU context was made again" "$work/surface-gl.log" ||
    { echo "FAIL: the surface event did not make a new context"; exit 1; }

failed=0 compared=0
printf '%-28s %8s %6s\n' shot "PSNR dB" "flat"
for run in $runs; do
    for ref in "$work/$run-software/shots/"*.png; do
        name=$(basename "$ref" .png)
        other="$work/$run-gl/shots/$name.png"
        [ -f "$other" ] || { echo "FAIL: no GPU shot $run/$name"; failed=1; continue; }
        read -r _ psnr _ flat _ < <("$shots" compare "$ref" "$other" "$work/$run-$name-diff.png")
        compared=$((compared + 1))
        verdict=
        if awk -v p="$psnr" -v m="$min_psnr" 'BEGIN { exit !(p < m) }' || [ "$flat" -gt "$max_flat_diff" ]; then
            verdict="  <- too far apart (see $work/$run-$name-diff.png)"
            failed=1
        fi
        printf '%-28s %8s %6s%s\n' "$run/$name" "$psnr" "$flat" "$verdict"
    done
done
[ "$compared" -ge 15 ] || { echo "FAIL: only $compared shots compared"; exit 1; }
[ "$failed" -eq 0 ] || { echo "FAIL: GPU shots differ from the software ones"; exit 1; }
echo "OK: $compared shots within $min_psnr dB and $max_flat_diff away from edges"
