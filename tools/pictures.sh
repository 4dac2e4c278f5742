#!/usr/bin/env bash
# Writes the last frame of each of a set of public test cartridges as NAME.png into a folder,
# for looking at (the pictures in docs/images come from here).
#   tools/pictures.sh OUT_DIR [PELINOR] [ROMS_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: tools/pictures.sh OUT_DIR [PELINOR] [ROMS_DIR]}
pelinor=${2:-$here/build/pelinor}
roms=${3:-${PELINOR_TEST_ROMS:-$here/../shared/test-roms}}
mkdir -p "$out"
# cartridge below ROMS_DIR, picture name, frames, joypad 1 button held from frame 60 on (or -)
shots="
ppu/spritecans.nes spritecans 600 -
ppu/scroll.nes scroll 150 right
ppu/full_palette.nes full_palette 60 -
ppu/sprite_hit_tests/01.basics.nes sprite_hit_01 120 -
ppu/sprite_hit_tests/02.alignment.nes sprite_hit_02 120 -
ppu/sprite_hit_tests/03.corners.nes sprite_hit_03 120 -
ppu/sprite_hit_tests/04.flip.nes sprite_hit_04 120 -
ppu/sprite_hit_tests/05.left_clip.nes sprite_hit_05 120 -
ppu/sprite_hit_tests/06.right_edge.nes sprite_hit_06 120 -
ppu/sprite_hit_tests/07.screen_bottom.nes sprite_hit_07 120 -
ppu/sprite_hit_tests/08.double_height.nes sprite_hit_08 120 -
ppu/sprite_hit_tests/09.timing_basics.nes sprite_hit_09 180 -
ppu/sprite_hit_tests/10.timing_order.nes sprite_hit_10 180 -
ppu/sprite_hit_tests/11.edge_timing.nes sprite_hit_11 180 -
ppu/blargg_ppu_tests/palette_ram.nes palette_ram 120 -
ppu/blargg_ppu_tests/sprite_ram.nes sprite_ram 120 -
ppu/blargg_ppu_tests/vram_access.nes vram_access 120 -
ppu/blargg_ppu_tests/vbl_clear_time.nes vbl_clear_time 120 -
ppu/blargg_ppu_tests/power_up_palette.nes power_up_palette 120 -
mappers/240pee-unrom.nes 240pee 120 -
mappers/mmc1_a12.nes mmc1_a12 120 -
"
status=0
while read -r rom name frames button; do
  [ -n "$rom" ] || continue
  if [ ! -f "$roms/$rom" ]; then
    echo "skipped $rom: not found under $roms" >&2
    continue
  fi
  press=()
  [ "$button" != - ] && press=(--press "60-$frames:$button")
  if "$pelinor" run "$roms/$rom" --frames "$frames" --png "$out/$name.png" "${press[@]}" >/dev/null; then
    echo "$out/$name.png"
  else
    echo "failed: $rom" >&2
    status=1
  fi
done <<< "$shots"
exit $status
