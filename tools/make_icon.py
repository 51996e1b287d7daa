#!/usr/bin/env python3
"""Draws Contrail's icon and writes it as a Windows icon file.

A swept-wing jet seen from above climbs to the upper right across a round patch of sky,
two white contrails streaming from its engines to the lower left. The file holds a 32 x 32
and a 16 x 16 image, 32 bits with alpha plus the 1-bit mask, so that every Windows
version can show it.

    tools/make_icon.py [OUT]      (default: src/programs/contrail.ico)
"""
import math
import os
import struct
import sys

SAMPLES = 8  # per axis and pixel: edges are anti-aliased by coverage

# The aircraft in its own units, nose up (-y), as simple polygons whose union is the
# silhouette: fuselage, wings, tailplane.
FUSELAGE = [(0.00, -1.00), (0.10, -0.78), (0.11, 0.62), (0.06, 0.92), (-0.06, 0.92),
            (-0.11, 0.62), (-0.10, -0.78)]
WING = [(0.08, -0.28), (0.98, 0.26), (0.98, 0.42), (0.08, 0.14)]
TAIL = [(0.06, 0.58), (0.44, 0.84), (0.44, 0.96), (0.06, 0.86)]
ENGINES = [(-0.62, 0.30), (0.62, 0.30)]  # behind the wings, outside the tailplane


OUTLINE = 0.9  # pixels of dark edge round the aircraft at 32 x 32


def near_aircraft(lx, ly, reach):
    for k in range(8):
        a = k * math.pi / 4
        x, y = lx + reach * math.cos(a), ly + reach * math.sin(a)
        if any(inside(part, x, y) for part in AIRCRAFT):
            return True
    return False


def mirrored(polygon):
    return [(-x, y) for x, y in reversed(polygon)]


AIRCRAFT = [FUSELAGE, WING, mirrored(WING), TAIL, mirrored(TAIL)]


def inside(polygon, x, y):
    hit = False
    count = len(polygon)
    for i in range(count):
        x1, y1 = polygon[i]
        x2, y2 = polygon[(i + 1) % count]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


class Pose:
    """Places the aircraft's units into the icon: scale, heading, centre."""

    def __init__(self, size):
        self.scale = size * 0.30
        self.angle = math.radians(45)  # nose to the upper right
        self.cx, self.cy = size * 0.62, size * 0.38

    def to_local(self, x, y):
        dx, dy = (x - self.cx) / self.scale, (y - self.cy) / self.scale
        c, s = math.cos(-self.angle), math.sin(-self.angle)
        return dx * c - dy * s, dx * s + dy * c

    def to_icon(self, lx, ly):
        c, s = math.cos(self.angle), math.sin(self.angle)
        return (self.cx + (lx * c - ly * s) * self.scale,
                self.cy + (lx * s + ly * c) * self.scale)


def trail_alpha(pose, size, x, y):
    """How opaque the contrails are at (x, y): thin and dense at the engines, wider and
    fainter behind."""
    best = 0.0
    for ex, ey in ENGINES:
        lx, ly = pose.to_local(x, y)
        along = ly - ey  # behind the engine: +y in the aircraft's units
        if along <= 0:
            continue
        length = along * pose.scale / size  # in icon widths
        half_width = (0.03 + 0.035 * length) * size / pose.scale
        if abs(lx - ex) <= half_width and length < 1.0:
            best = max(best, 0.95 * (1.0 - length) ** 0.7)
    return best


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def render(size):
    """RGBA rows, top row first, components 0-255."""
    pose = Pose(size)
    radius = size / 2.0 - 0.25
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    if math.hypot(x - size / 2.0, y - size / 2.0) > radius:
                        continue
                    t = y / size  # sky: deep blue above, pale towards the horizon
                    color = blend((18, 52, 138), (110, 178, 236), t)
                    color = blend(color, (250, 250, 255), trail_alpha(pose, size, x, y))
                    lx, ly = pose.to_local(x, y)
                    if any(inside(part, lx, ly) for part in AIRCRAFT):
                        color = (246, 247, 252)
                    elif near_aircraft(lx, ly, OUTLINE / pose.scale * size / 32.0):
                        color = (14, 26, 72)
                    total[0] += color[0]
                    total[1] += color[1]
                    total[2] += color[2]
                    total[3] += 1
            n = SAMPLES * SAMPLES
            if total[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                # Colour averaged over covered samples only, alpha is the coverage.
                row.append(tuple(int(round(c / total[3])) for c in total[:3]) +
                           (int(round(255 * total[3] / n)),))
        rows.append(row)
    return rows


def icon_image(rows):
    """One image of an icon file: BITMAPINFOHEADER, BGRA rows bottom-up, AND mask."""
    size = len(rows)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:  # transparent where the alpha channel is ignored
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def icon_file(sizes):
    images = [icon_image(render(size)) for size in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "programs",
                                                              "contrail.ico")
    with open(path, "wb") as f:
        f.write(icon_file([32, 16]))
    print(path)


if __name__ == "__main__":
    main()
