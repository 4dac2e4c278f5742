#!/usr/bin/env python3
"""Draws the tiles of our 2048 game and writes them for the assembler.

    make_tiles.py --chr tiles.chr --inc tiles.inc

tiles.chr is the 8 KiB character ROM: pattern table 0 holds the background tiles (table 1
stays empty). Text glyphs sit at their ASCII codes, so the game writes text as plain
strings; the tiles of the big number cells fill the remaining slots.

tiles.inc gives the assembler the four background palettes, each cell value's palette
number and the 6x6 tile layout of each cell value (0 = empty, 1 = "2" ... 17 = "131072").
The output depends on nothing but this file, so every build makes the same bytes.
"""
import argparse
import sys

CELL = 48           # a cell is 6x6 tiles
GAP = 2             # board colour around each cell: 4 pixels between two cells
RADIUS = 4          # rounded corners of a cell
MAX_VALUE = 17      # 2^17 = 131072 is the largest tile a 4x4 board can hold

BACKDROP = 0x0F     # black: the page, the gaps and the dark digits
PALETTES = [
    [0x00, 0x30, 0x37],   # 0: empty cell grey, white, beige (the text is white)
    [0x27, 0x26, 0x16],   # 1: gold-orange, salmon, red
    [0x15, 0x38, 0x28],   # 2: crimson, pale yellow, yellow
    [0x2A, 0x21, 0x13],   # 3: green, sky blue, violet
]
TEXT_COLOUR = 2           # palette 0, colour 2: white

# Per value: palette, fill colour, digit colour (colour numbers 0-3 within the palette;
# 0 is the black backdrop). Up to 2048 every value has its own fill colour; beyond it the
# cells are black with coloured digits and a coloured outline.
LOOK = {
    0: (0, 1, None),   # empty
    1: (0, 2, 0),      # 2
    2: (0, 3, 0),      # 4
    3: (1, 1, 0),      # 8
    4: (1, 2, 0),      # 16
    5: (1, 3, 1),      # 32
    6: (2, 1, 2),      # 64
    7: (2, 2, 0),      # 128
    8: (3, 1, 0),      # 256
    9: (3, 2, 0),      # 512
    10: (3, 3, 0),     # 1024
    11: (2, 3, 0),     # 2048
    12: (3, 0, 1),     # 4096
    13: (3, 0, 2),     # 8192
    14: (3, 0, 3),     # 16384
    15: (2, 0, 3),     # 32768
    16: (2, 0, 1),     # 65536
    17: (1, 0, 1),     # 131072
}


def glyphs(rows_text):
    """Parses glyph rows ('#' = ink) into {char: [row strings]}."""
    out = {}
    for char, rows in rows_text.items():
        out[char] = rows.split()
    return out


# 5x7 glyphs: the big digits of short numbers and the text font.
FONT5 = glyphs({
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": ".###. #...# ....# ..##. ....# #...# .###.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": "..##. .#... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ...#. .##..",
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "-": "..... ..... ..... .###. ..... ..... .....",
})
# Bold 6x7 digits (two-pixel strokes) for numbers of up to three digits.
BOLD6 = glyphs({
    "0": ".####. ##..## ##..## ##..## ##..## ##..## .####.",
    "1": "..##.. .###.. ..##.. ..##.. ..##.. ..##.. .####.",
    "2": ".####. ##..## ....## ...##. ..##.. .##... ######",
    "3": ".####. ##..## ....## ..###. ....## ##..## .####.",
    "4": "..###. .####. ##.##. ##.##. ###### ...##. ...##.",
    "5": "###### ##.... #####. ....## ....## ##..## .####.",
    "6": ".####. ##.... ##.... #####. ##..## ##..## .####.",
    "7": "###### ....## ...##. ..##.. ..##.. ..##.. ..##..",
    "8": ".####. ##..## ##..## .####. ##..## ##..## .####.",
    "9": ".####. ##..## ##..## .##### ....## ...##. .###..",
})

# 4x7 digits for four-digit numbers.
FONT4 = glyphs({
    "0": ".##. #..# #..# #..# #..# #..# .##.",
    "1": "..#. .##. ..#. ..#. ..#. ..#. .###",
    "2": ".##. #..# ...# ..#. .#.. #... ####",
    "3": ".##. #..# ...# .##. ...# #..# .##.",
    "4": "#..# #..# #..# #### ...# ...# ...#",
    "5": "#### #... ###. ...# ...# #..# .##.",
    "6": ".##. #... #... ###. #..# #..# .##.",
    "7": "#### ...# ...# ..#. .#.. .#.. .#..",
    "8": ".##. #..# #..# .##. #..# #..# .##.",
    "9": ".##. #..# #..# .### ...# ...# .##.",
})

# 3x5 digits for five- and six-digit numbers.
FONT3 = glyphs({
    "0": "### #.# #.# #.# ###",
    "1": ".#. ##. .#. .#. ###",
    "2": "### ..# ### #.. ###",
    "3": "### ..# .## ..# ###",
    "4": "#.# #.# ### ..# ..#",
    "5": "### #.. ### ..# ###",
    "6": "### #.. ### #.# ###",
    "7": "### ..# ..# .#. .#.",
    "8": "### #.# ### #.# ###",
    "9": "### #.# ### ..# ###",
})


def number_style(digits):
    """Font, pixel size (x, y) and spacing for a number of this many digits."""
    if digits <= 2:
        return BOLD6, 2, 2, 2
    if digits == 3:
        return BOLD6, 2, 2, 1
    if digits == 4:
        return FONT4, 2, 2, 2
    if digits == 5:
        return FONT3, 2, 3, 2
    return FONT3, 2, 3, 1


def inside_cell(x, y):
    """Whether a pixel of a cell lies inside its rounded square."""
    lo, hi = GAP, CELL - 1 - GAP
    if x < lo or x > hi or y < lo or y > hi:
        return False
    cx = min(max(x, lo + RADIUS), hi - RADIUS)
    cy = min(max(y, lo + RADIUS), hi - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS * RADIUS + RADIUS


def cell_image(value):
    """The 48x48 colour numbers of a cell showing 2^value (0 = empty)."""
    _, fill, ink = LOOK[value]
    img = [[0] * CELL for _ in range(CELL)]
    for y in range(CELL):
        for x in range(CELL):
            if inside_cell(x, y):
                edge = not all(inside_cell(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                # Dark cells show their outline in the digit colour.
                img[y][x] = ink if (fill == 0 and edge) else fill
    if value == 0:
        return img
    text = str(2 ** value)
    font, sx, sy, space = number_style(len(text))
    gw = len(font["0"][0])
    gh = len(font["0"])
    width = len(text) * gw * sx + (len(text) - 1) * space
    height = gh * sy
    x0 = (CELL - width) // 2
    y0 = (CELL - height) // 2
    for i, ch in enumerate(text):
        gx = x0 + i * (gw * sx + space)
        for row, line in enumerate(font[ch]):
            for col, c in enumerate(line):
                if c != "#":
                    continue
                for py in range(sy):
                    for px in range(sx):
                        img[y0 + row * sy + py][gx + col * sx + px] = ink
    return img


def text_tile(char):
    """An 8x8 text glyph: the 5x7 glyph at column 1, row 0, in the text colour."""
    t = [[0] * 8 for _ in range(8)]
    if char != " ":
        for row, line in enumerate(FONT5[char]):
            for col, c in enumerate(line):
                if c == "#":
                    t[row][col + 1] = TEXT_COLOUR
    return t


def encode(tile):
    """16 bytes of one tile: the eight low-bit rows, then the eight high-bit rows."""
    lo = bytes(sum(((tile[y][x] & 1) << (7 - x)) for x in range(8)) for y in range(8))
    hi = bytes(sum(((tile[y][x] >> 1) << (7 - x)) for x in range(8)) for y in range(8))
    return lo + hi


def build():
    patterns = [None] * 256
    index = {}
    text_chars = " -0123456789" + "".join(chr(c) for c in range(ord("A"), ord("Z") + 1))
    for ch in text_chars:
        data = encode(text_tile(ch))
        patterns[ord(ch)] = data
        index.setdefault(data, ord(ch))
    free = (i for i in range(256) if patterns[i] is None)
    layouts = []
    for value in range(MAX_VALUE + 1):
        img = cell_image(value)
        layout = []
        for ty in range(6):
            for tx in range(6):
                tile = [row[tx * 8:tx * 8 + 8] for row in img[ty * 8:ty * 8 + 8]]
                data = encode(tile)
                if data not in index:
                    slot = next(free, None)
                    if slot is None:
                        sys.exit("make_tiles.py: more than 256 background tiles")
                    patterns[slot] = data
                    index[data] = slot
                layout.append(index[data])
        layouts.append(layout)
    used = sum(1 for p in patterns if p is not None)
    chr_rom = b"".join(p if p is not None else bytes(16) for p in patterns) + bytes(4096)
    return chr_rom, layouts, used


def write_inc(path, layouts, used):
    lines = [
        "; Generated by make_tiles.py: do not edit.",
        f"; {used} of 256 background tiles used.",
        "",
        f"CELL_MAX_VALUE = {MAX_VALUE}",
        "",
        "; The four background palettes ($3F00-$3F0F).",
        "palettes:",
    ]
    for p in PALETTES:
        lines.append("  .byte " + ", ".join(f"${c:02X}" for c in [BACKDROP] + p))
    lines += ["", "; The palette number of each cell value.", "cell_palette:",
              "  .byte " + ", ".join(str(LOOK[v][0]) for v in range(MAX_VALUE + 1)), "",
              "; The 6x6 tiles of each cell value, row by row.", "cell_tiles:"]
    for v, layout in enumerate(layouts):
        label = "empty" if v == 0 else str(2 ** v)
        lines.append(f"  ; {label}")
        for r in range(6):
            lines.append("  .byte " + ", ".join(f"${t:02X}" for t in layout[r * 6:r * 6 + 6]))
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--chr", required=True, help="character ROM to write (8 KiB)")
    ap.add_argument("--inc", required=True, help="assembler include to write")
    args = ap.parse_args()
    chr_rom, layouts, used = build()
    with open(args.chr, "wb") as f:
        f.write(chr_rom)
    write_inc(args.inc, layouts, used)


if __name__ == "__main__":
    main()
