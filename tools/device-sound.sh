#!/usr/bin/env bash
# A minute of the sound device's output while the play screen plays a cartridge (SDL's disk
# driver), compared with `pelinor run --wav` of the same cartridge, and the sound pictures of
# both (sox spectrograms, as 8-bit RGB PNGs):
#   tools/device-sound.sh [GAME.nes] [OUT_DIR]
# Prints the --stats lines' emulated rate (mean, lowest, highest) and counters, and whether the
# device played the same pairs as the run, without a gap, drop or repeat.
set -euo pipefail
cd "$(dirname "$0")/.."
rom=$(realpath "${1:-${PELINOR_TEST_ROMS:-../shared/test-roms}/ppu/spritecans.nes}")
out=${2:-docs/images}
name=$(basename "${rom%.*}")
work=build/device-sound
rm -rf "$work"
mkdir -p "$work/data"
# Sound on from the start, so that the device hears every pair from the first frame.
echo '{"sound": 1}' > "$work/data/preferences.json"
printf 'expect-object GameScreen\nwait 62\nquit\n' > "$work/minute.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/device.raw" \
  build/pelinor play --headless --data-dir "$work/data" --game "$rom" --script "$work/minute.txt" --stats \
  > "$work/stats.txt" 2> "$work/log.txt"
build/pelinor run "$rom" --frames 3606 --wav "$work/run.wav"
python3 - "$work" <<'PY'
import array, sys, wave
work = sys.argv[1]
lines = [l for l in open(work + "/stats.txt") if l.startswith("stats:")]
fps = [float(l.split()[1]) for l in lines]
print("stats lines %d: %.3f fps mean, %.2f lowest, %.2f highest" % (len(fps), sum(fps) / len(fps), min(fps), max(fps)))
print("counters:", sorted(set(l.split(", ")[2] + ", " + l.split(", ")[3] for l in lines)))
dev = array.array("f"); dev.frombytes(open(work + "/device.raw", "rb").read())
w = wave.open(work + "/run.wav"); run = array.array("h"); run.frombytes(w.readframes(w.getnframes()))
start = next(i for i in range(0, len(dev), 2) if dev[i] or dev[i + 1])  # the device's silence before the first buffer
dev = dev[start:start + 2 * 60 * 44100]
# The run's pairs as 16-bit values of the same doubles the device got as floats.
off = min(range(0, 2 * 2000, 2), key=lambda o: sum(abs(dev[i] * 32767 - run[i + o]) for i in range(0, 400)))
n = min(len(dev), len(run) - off)
bad = sum(1 for i in range(n) if abs(dev[i] * 32767 - run[i + off]) > 1.5)
print("device from pair %d of the run: %d pairs compared, %d differ" % (off // 2, n // 2, bad // 2 if bad else 0))
open(work + "/device60.raw", "wb").write(dev.tobytes())
PY
sox -t raw -r 44100 -e floating-point -b 32 -c 2 "$work/device60.raw" -n spectrogram \
  -t "$name: the sound device (SDL disk driver), one minute of pelinor play" -o "$work/device.png"
sox "$work/run.wav" -n spectrogram -t "$name: pelinor run --wav, one minute (3606 frames)" -o "$work/run.png"
# sox writes palette PNGs; the pictures of docs/ are 8-bit RGB.
python3 - "$work/device.png" "$out/${name}_device_sound.png" "$work/run.png" "$out/${name}_run_sound.png" <<'PY'
import struct, sys, zlib
def read(path):
    data = open(path, "rb").read(); pos = 8; chunks = {}; idat = b""
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4]); t = data[pos + 4:pos + 8]; body = data[pos + 8:pos + 8 + n]
        if t == b"IDAT": idat += body
        else: chunks.setdefault(t, body)
        pos += 12 + n
    w, h, depth, ctype = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    assert ctype == 3 and depth == 8, "a palette picture of 8 bits"
    pal = chunks[b"PLTE"]; raw = zlib.decompress(idat); rows = []; prev = bytearray(w)
    for y in range(h):
        f = raw[y * (w + 1)]; line = bytearray(raw[y * (w + 1) + 1:(y + 1) * (w + 1)])
        for x in range(w):
            a = line[x - 1] if x else 0; b = prev[x]; c = prev[x - 1] if x else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(b"\0" + b"".join(pal[3 * i:3 * i + 3] for i in line)); prev = line
    return w, h, b"".join(rows)
def write(path, w, h, raw):
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d) & 0xFFFFFFFF)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                           chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
for src, dst in zip(sys.argv[1::2], sys.argv[2::2]):
    write(dst, *read(src)); print("wrote", dst)
PY
