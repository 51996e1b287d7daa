#!/usr/bin/env bash
# The show as a viewer sees it, on the program's own headless frames: in every animation at
# least 90 % of the frames (every 10th is looked at) show at least 2,400 pixels of aircraft
# (0.5 % of the 800x600 picture), and the whole cycle lasts 6 to 9 minutes.
#   show_film.sh CONTRAIL_BINARY SOURCE_DIR BUILD_DIR
# Aircraft pixels are told apart by playing a copy of the show in which every face of every
# aircraft model (every model file that no field places) is one unlit colour, pure magenta,
# that no sky, ground, picture, scenery model or smoke of the show uses: the copy draws
# exactly the pixels that the shipped show draws aircraft on, smoke in front of them hiding
# them as it does there, and nothing else in that colour.
set -euo pipefail
command -v python3 >/dev/null || { echo "no python3" >&2; exit 77; }
bin=$1
data=$2/data
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
show=(zero_a1 zero_a2 zero_a3 zero_a4 zero_a5 zero_a6 zero_a7 zero_a8 zero_a9 zero_aa zero_ab zero_ac zero_ad)
every=10
least_pixels=2400
least_share=90

# The length of a show's cycle in seconds, as the program reports it for a time past its end.
cycle_of() {
  local err
  if err=$("$bin" --data "$1" --snapshot "$tmp/past.png" --at 1000000 2>&1); then
    echo "a still past the end of the cycle was drawn" >&2
    return 1
  fi
  case "$err" in
    *"past the end of the show's cycle ("*" s)"*) err=${err##*cycle (}; echo "${err%% s)*}" ;;
    *) echo "no cycle length from: $err" >&2; return 1 ;;
  esac
}

cycle=$(cycle_of "$data")
awk -v c="$cycle" 'BEGIN { exit !(c >= 360 && c <= 540) }' ||
  { echo "the cycle lasts $cycle s, not 6 to 9 minutes" >&2; exit 1; }

# The painted copy: scenery models stay as they are, aircraft models get the one colour,
# which nothing else of the show may come near (within the 5 bits a channel keeps).
painted=$tmp/painted
mkdir "$painted"
cp "$data"/* "$painted"/
scenery=$(sed -n 's/^FIL \(.*\.srf\)$/\1/p' "$data"/*.fld | sort -u)
near='2(4[89]|5[0-5]) [0-7] 2(4[89]|5[0-5])'
if grep -Eq "^((SKY|GND|COL) $near|SC[0-9]+ .* $near)\$" "$data"/*.fld "$data"/*.pct "$data"/*.mpa ||
   (cd "$data" && grep -qx 'C 1023' $scenery); then
  echo "the show itself uses the colour that tells aircraft pixels" >&2
  exit 1
fi
python3 - "$painted" $scenery <<'EOF'
import glob, os, sys

folder, scenery = sys.argv[1], set(sys.argv[2:])


def painted(lines):
    """SURF lines with every face in colour 1023 (red 31, green 0, blue 31) and unlit (B);
    the SURF parts that a DYNAMODEL carries inline (PCK name count) likewise, recounted."""
    out, k = [], 0
    while k < len(lines):
        line = lines[k]
        k += 1
        if line.startswith("PCK "):
            _, part, count = line.split()
            inner = painted(lines[k:k + int(count)])
            k += int(count)
            out += ["PCK %s %d" % (part, len(inner))] + inner
        elif line.startswith("C ") and line[2:].isdigit():
            out += ["C 1023", "B"]
        elif line != "B":
            out.append(line)
    return out


for path in glob.glob(folder + "/*.srf") + glob.glob(folder + "/*.dyn"):
    if os.path.basename(path) not in scenery:
        with open(path) as f:
            lines = f.read().split("\n")
        with open(path, "w") as f:
            f.write("\n".join(painted(lines)))
EOF

status=0
for name in "${show[@]}"; do
  # The animation alone: it stands in for all thirteen, so that it plays first.
  alone=$tmp/alone
  rm -rf "$alone" "$tmp/frames" && mkdir "$alone" "$tmp/frames"
  cp "$painted"/* "$alone"/
  for other in "${show[@]}"; do cp "$painted/$name.mpa" "$alone/$other.mpa"; done
  length=$(cycle_of "$alone")
  frames=$(awk -v c="$length" 'BEGIN { printf "%d", c / 13 / 0.05 }')
  "$bin" --headless --data "$alone" --frames "$frames" --every "$every" --dump "$tmp/frames" >/dev/null
  python3 - "$tmp/frames" "$name" "$least_pixels" "$least_share" <<'EOF' || status=1
import glob, struct, sys, zlib

folder, name, least, share = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])


def magenta_pixels(path):
    """Pixels of exactly (255, 0, 255) in an 8-bit RGB PNG whose rows use filter 0, as the
    program writes them."""
    data = open(path, "rb").read()
    pos, packed, width, height = 8, b"", 0, 0
    while pos < len(data):
        size, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
            assert body[8:10] == b"\x08\x02", "not 8-bit RGB"
        elif kind == b"IDAT":
            packed += body
        pos += 12 + size
    raw = zlib.decompress(packed)
    stride = 3 * width + 1
    assert all(raw[r * stride] == 0 for r in range(height)), "a row with a filter"
    rgb = b"".join(raw[r * stride + 1:(r + 1) * stride] for r in range(height))
    # One bit per pixel for each channel's test, all three at once.
    full = bytes(1 if v == 255 else 0 for v in range(256))
    none = bytes(1 if v == 0 else 0 for v in range(256))
    r = int.from_bytes(rgb[0::3].translate(full), "big")
    g = int.from_bytes(rgb[1::3].translate(none), "big")
    b = int.from_bytes(rgb[2::3].translate(full), "big")
    return (r & g & b).bit_count()


counts = [magenta_pixels(p) for p in sorted(glob.glob(folder + "/*.png"))]
if not counts:
    sys.exit("%s: no frames" % name)
good = sum(1 for c in counts if c >= least)
print("%s: %d of %d frames (%d%%) show %d aircraft pixels or more; the fewest %d, the median %d" % (
    name, good, len(counts), 100 * good // len(counts), least, min(counts), sorted(counts)[len(counts) // 2]))
if 100 * good < share * len(counts):
    print("%s: fewer than %d%% of the frames show the aircraft at 0.5 %% of the picture" % (name, share))
    sys.exit(1)
EOF
done
echo "cycle $cycle s"
exit $status
