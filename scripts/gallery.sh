#!/usr/bin/env bash
# The README's gallery: one small picture of every screen and overlay, shrunk from the demo's
# screenshots into docs/gallery/ (the same demo gives the same bytes).
#   scripts/gallery.sh BUILD         after scripts/demo.sh BUILD
set -euo pipefail
build=${1:?usage: gallery.sh BUILD}
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$build/demo/shots
tool=$build/tools/shots/breezle-shots
out=$root/docs/gallery
# gallery picture <- demo screenshot
pictures="01-splash:splash 02-main-menu:main-menu 03-language-chooser:language-chooser
  04-level-map:map 05-paper-panel:paper-panel 06-shape-panel:shape-panel 07-cutting:cut-line
  08-cut-out:cut-done 09-glue:glue-line-1 10-sticks-and-tape:kite-done 11-decoration:deco-start
  12-decorated:deco-painted 13-photo:deco-photo 14-knot:knot-start 15-knot-tied:knot-ready
  16-walk:walk-in 17-run:run-kite-up 18-kite-in-tree:kite-in-tree 19-maze:maze-open
  20-maze-solved:celebration 21-flying-help:help 22-sky-chooser:chooser 23-kite-fight:kite-cut
  24-game-over:game-over 25-settings-panel:settings-panel"

mkdir -p "$out"
rm -f "$out"/*.png
for p in $pictures; do
    "$tool" shrink 320 240 "$shots/${p#*:}.png" "$out/${p%%:*}.png"
done
echo "Gallery: $(ls "$out"/*.png | wc -l) pictures in docs/gallery"
