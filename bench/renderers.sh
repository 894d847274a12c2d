#!/usr/bin/env bash
# The game's screens drawn by the desktop window's two renderers: per screen, the main
# thread's milliseconds a frame (for the GPU, the time to hand the frame over; "done" is until
# it is drawn) and the draw calls, over several runs of the whole game's script (ranges, since
# the machine is shared). On a machine without a GPU this is Mesa's software GL: a report, not a
# goal.
#
#   bench/renderers.sh [BUILD_DIR] [RUNS] [FRAMES]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}; runs=${2:-3}; frames=${3:-20}
bin=$build/hosts/desktop/breezle
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
for run in $(seq "$runs"); do
    for r in software gl; do
        bash "$here/hosts/desktop/tests/with_xvfb.sh" "$bin" --renderer "$r" \
            --assets "$build/assets" --data "$work/data-$r-$run" --seed 5 \
            --script "$here/hosts/headless/scripts/game.txt" --shots "$work/shots-$r" \
            --bench-frames "$frames" 2>&1 | sed -n "s|^breezle: bench $work/shots-$r/\(.*\)\.png |$r \1 |p" \
            >>"$work/times"
    done
done
grep -q '^gl ' "$work/times" || echo "(no GL context here: software only)"
# renderer shot main MS done MS draws N -> one line per shot with the ranges of both.
awk '
    { key = $2; r = $1; main = $4; done = $7; draws = $10
      if (!(key in seen)) { seen[key] = 1; order[++n] = key }
      k = r SUBSEP key
      if (!(k in lo) || main < lo[k]) lo[k] = main
      if (!(k in hi) || main > hi[k]) hi[k] = main
      if (!(k in dlo) || done < dlo[k]) dlo[k] = done
      if (!(k in dhi) || done > dhi[k]) dhi[k] = done
      calls[k] = draws }
    END {
      printf "%-20s %15s %7s | %15s %15s %7s\n", "screen", "software ms", "draws", "gl main ms", "gl done ms", "calls"
      for (i = 1; i <= n; ++i) {
          s = "software" SUBSEP order[i]; g = "gl" SUBSEP order[i]
          printf "%-20s %7.2f-%-7.2f %7d | %7.2f-%-7.2f %7.2f-%-7.2f %7d\n", order[i], lo[s], hi[s], calls[s], lo[g], hi[g], dlo[g], dhi[g], calls[g]
      }
    }' "$work/times"
