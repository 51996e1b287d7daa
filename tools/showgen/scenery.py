"""The show's scenery: one airfield (runway and taxiway markings as ground pictures,
hangars and a tower as SURF models, trees as standing pictures), hills and a ridge as
terrain, and one field file per animation with its own sky and ground colours that nests
the airfield and places the hills. Distances in metres; the runway runs along +z at x = 0
from z = -1700 to z = 1300, the way every take-off and landing of the show goes.

Ground pictures lie flat: a picture's x stays x and its y runs along world +z.
   python3 tools/showgen/scenery.py        prints the clearance of every flight over the hills"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from models import Model, colour  # noqa: E402

RUNWAY_START, RUNWAY_LENGTH, RUNWAY_HALF = -1700.0, 3000.0, 22.5
TAXI_X = 150.0


# --- pictures --------------------------------------------------------------------------------
class Picture:
    def __init__(self, note):
        self.note = note
        self.elements = []  # (keyword, rgb, points, distance)

    def add(self, keyword, rgb, points, distance=None):
        self.elements.append((keyword, rgb, points, distance))
        return self

    def rect(self, x0, y0, x1, y1, rgb, distance=None):
        return self.add("PLG", rgb, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], distance)

    def text(self):
        lines = ["PICT2 " + self.note]
        for keyword, rgb, points, distance in self.elements:
            lines.append(keyword)
            lines.append("COL %d %d %d" % rgb)
            if distance:
                lines.append("DST %g" % distance)
            lines.extend("VER %g %g" % (round(x, 2), round(y, 2)) for x, y in points)
            lines.append("ENDO")
        lines.append("ENDPICT")
        return "\n".join(lines) + "\n"


WHITE = (235, 235, 235)
ASPHALT = (62, 62, 66)
CONCRETE = (120, 120, 118)
YELLOW = (230, 190, 30)


def runway():
    """Asphalt, edge lines, threshold bars at both ends, aiming-point blocks and the dashed
    centre line. Small markings drop out with distance."""
    p = Picture("runway 3000 x 45 m with markings")
    L, h = RUNWAY_LENGTH, RUNWAY_HALF
    p.rect(-h, 0, h, L, ASPHALT, 9500)
    for x in (-h + 1, h - 2):
        p.rect(x, 6, x + 1, L - 6, WHITE, 2500)
    for end in (0, 1):
        y0 = 6 if end == 0 else L - 36
        for k in range(4):
            for side in (-1, 1):
                x = side * (3 + k * 4.5)
                p.rect(x - 0.9 * side - 0.9, y0, x - 0.9 * side + 0.9, y0 + 30, WHITE, 3000)
        ya = 400 if end == 0 else L - 460
        for side in (-1, 1):
            p.rect(side * 7 - 5, ya, side * 7 + 5, ya + 60, WHITE, 4000)
    y = 80.0
    while y + 30 < L - 80:
        p.rect(-0.6, y, 0.6, y + 30, WHITE, 1500)
        y += 50
    return p


def taxiways():
    """A parallel taxiway east of the runway with three links to it (one a fast exit where
    the airliner turns off), and the apron in front of the hangars."""
    p = Picture("taxiways and apron")
    z0, z1 = RUNWAY_START + 40, RUNWAY_START + RUNWAY_LENGTH - 40
    p.rect(TAXI_X - 10, z0 - 10, TAXI_X + 10, z1 + 10, ASPHALT, 9000)
    for z in (z0, 450.0, z1):
        p.rect(RUNWAY_HALF, z - 10, TAXI_X - 10, z + 10, ASPHALT, 6000)
    p.rect(TAXI_X + 10, -280, 430, 170, CONCRETE, 9000)
    p.add("PLL", YELLOW, [(TAXI_X, z0), (TAXI_X, z1)], 1500)
    for z in (z0, 450.0, z1):
        p.add("PLL", YELLOW, [(RUNWAY_HALF + 2, z), (TAXI_X, z)], 1500)
    return p


def helipad():
    """A concrete square with a white H, where the helicopter stands."""
    p = Picture("helipad")
    p.rect(-12, -12, 12, 12, CONCRETE)
    p.rect(-5, -6, -3, 6, WHITE, 2000)
    p.rect(3, -6, 5, 6, WHITE, 2000)
    p.rect(-3, -1, 3, 1, WHITE, 2000)
    return p


def conifer():
    p = Picture("conifer, 14 m")
    p.rect(-0.5, 0, 0.5, 3, (90, 60, 30))
    p.add("PLG", (30, 85, 40), [(-4.5, 2), (4.5, 2), (0, 9)])
    p.add("PLG", (38, 100, 45), [(-3.5, 6), (3.5, 6), (0, 14)])
    return p


def broadleaf():
    p = Picture("broadleaf tree, 11 m")
    p.rect(-0.6, 0, 0.6, 4, (100, 70, 35))
    ring = [(5 * math.cos(a * math.pi / 5), 7 + 4 * math.sin(a * math.pi / 5)) for a in range(10)]
    p.add("PLG", (60, 120, 45), ring)
    return p


# --- models ---------------------------------------------------------------------------------------
def hangar():
    """A hangar 36 m deep and 40 m wide with a pitched roof; its doors face -x, the runway."""
    m = Model("hangar, doors towards -x")
    wall, roof, door = colour(185, 180, 165), colour(110, 50, 45), colour(70, 80, 95)
    x0, x1, z0, z1, eave, ridge = 0.0, 36.0, -20.0, 20.0, 11.0, 17.0
    m.box((x0, 0, z0), (x1, eave, z1), wall)
    inside = ((x0 + x1) / 2, eave, 0.0)
    m.face([(x0, eave, z0), (x1, eave, z0), (x1, ridge, 0), (x0, ridge, 0)], roof, ("inside", inside))
    m.face([(x0, eave, z1), (x1, eave, z1), (x1, ridge, 0), (x0, ridge, 0)], roof, ("inside", inside))
    m.face([(x0, eave, z0), (x0, eave, z1), (x0, ridge, 0)], wall, ("inside", inside))
    m.face([(x1, eave, z0), (x1, eave, z1), (x1, ridge, 0)], wall, ("inside", inside))
    m.face([(x0, 0, -16), (x0, 0, 16), (x0, 9.5, 16), (x0, 9.5, -16)], door, ("dir", (-1, 0, 0)), lift=0.05)
    return m


def tower():
    """The control tower: a shaft, a glazed cab and its roof."""
    m = Model("control tower")
    m.box((-3, 0, -3), (3, 20, 3), colour(200, 200, 195))
    m.box((-5, 20, -5), (5, 24, 5), colour(40, 70, 90))
    m.box((-5.5, 24, -5.5), (5.5, 25, 5.5), colour(90, 90, 95))
    m.box((-0.2, 25, -0.2), (0.2, 31, 0.2), colour(220, 40, 40), unshaded=True)
    return m


# --- terrain ----------------------------------------------------------------------------------------
class Terrain:
    """A height grid of nx x nz cells of size s, every triangle on and coloured by its
    height; heights fall to 0 at the edges so that the patch meets the ground."""

    def __init__(self, note, nx, nz, s, height):
        self.note, self.nx, self.nz, self.s = note, nx, nz, s
        self.h = [[0.0 if i in (0, nz) or j in (0, nx) else height(j / nx, i / nz) for j in range(nx + 1)]
                  for i in range(nz + 1)]

    @staticmethod
    def shade(y):
        t = min(1.0, max(0.0, y / 400.0))
        return (int(70 + 70 * t), int(115 + 15 * t), int(55 + 40 * t))

    def text(self):
        lines = ["TERRMESH " + self.note, "NBL %d %d" % (self.nx, self.nz), "TMS %g %g" % (self.s, self.s)]
        for i in range(self.nz + 1):
            for j in range(self.nx + 1):
                if i < self.nz and j < self.nx:
                    c = [self.h[i][j], self.h[i][j + 1], self.h[i + 1][j], self.h[i + 1][j + 1]]
                    a = self.shade((c[0] + c[2] + c[3]) / 3)
                    b = self.shade((c[0] + c[1] + c[3]) / 3)
                    lines.append("BLO %g R ON %d %d %d ON %d %d %d" % ((round(self.h[i][j], 1),) + a + b))
                else:
                    lines.append("BLO %g" % round(self.h[i][j], 1))
        lines.append("END")
        return "\n".join(lines) + "\n"

    def height_at(self, lx, lz):
        """The surface height as the library computes it (diagonal 0), or None off the patch."""
        if not (0 < lx < self.nx * self.s and 0 < lz < self.nz * self.s):
            return None
        j, i = min(int(lx / self.s), self.nx - 1), min(int(lz / self.s), self.nz - 1)
        u, v = lx / self.s - j, lz / self.s - i
        h00, h10, h01, h11 = self.h[i][j], self.h[i][j + 1], self.h[i + 1][j], self.h[i + 1][j + 1]
        if u > v:  # P00 P10 P11
            return h00 + u * (h10 - h00) + v * (h11 - h10)
        return h00 + v * (h01 - h00) + u * (h11 - h01)  # P00 P11 P01


def bumps(centres):
    def height(u, v):
        return sum(a * math.exp(-((u - cu) ** 2 + (v - cv) ** 2) / (2 * r * r)) for cu, cv, r, a in centres)
    return height


TERRAINS = {
    # West of the field: rolling hills from 2.8 km out.
    "hills_w.ter": Terrain("rolling hills", 8, 12, 450.0,
                           bumps([(0.3, 0.25, 0.18, 260), (0.65, 0.55, 0.2, 320), (0.35, 0.8, 0.15, 200),
                                  (0.8, 0.2, 0.15, 150)])),
    # North, beyond every flight and far enough that a camera zoomed on the runway does not
    # fill its picture with it: a long ridge, six cells deep so that its slopes look round.
    "ridge_n.ter": Terrain("a ridge", 14, 6, 500.0, lambda u, v: 420 * math.sin(math.pi * v) *
                           (0.75 + 0.25 * math.sin(5 * u))),
    # East: low hills.
    "hills_e.ter": Terrain("low hills", 6, 10, 450.0,
                           bumps([(0.4, 0.3, 0.2, 180), (0.6, 0.7, 0.22, 220)])),
}
# Where each patch lies (its grid corner); none of them is turned.
TERRAIN_PLACES = [("hills_w.ter", (-6500.0, 0.0, -2700.0)), ("ridge_n.ter", (-3500.0, 0.0, 6800.0)),
                  ("hills_e.ter", (2800.0, 0.0, -2200.0))]


def terrain_height(x, z):
    """The highest terrain surface under the world point, None off every patch."""
    best = None
    for name, (px, _, pz) in TERRAIN_PLACES:
        h = TERRAINS[name].height_at(x - px, z - pz)
        if h is not None and (best is None or h > best):
            best = h
    return best


# --- fields -----------------------------------------------------------------------------------------
def entry(keyword, name, pose=(0, 0, 0, 0, 0, 0), ident=None, tag=None):
    lines = [keyword, "FIL " + name, "POS %g %g %g %d %d %d" % tuple(pose)]
    if ident is not None:
        lines.append("ID %d" % ident)
    if tag:
        lines.append('TAG "%s"' % tag)
    lines.append("END")
    return lines


# Trees: (x, z, kind) in clumps clear of every flight path.
TREES = ([(-260 - 25 * (k % 4), 620 + 40 * (k // 4) + 9 * (k % 3), "conifer.pct") for k in range(10)] +
         [(-240 - 30 * (k % 3), -820 - 45 * (k // 3), "broad.pct") for k in range(7)] +
         [(480 + 22 * (k % 3), -240 + 70 * k, "conifer.pct" if k % 2 else "broad.pct") for k in range(7)])


def airfield():
    lines = ["FIELD the airfield: runway, taxiways, hangars, tower, trees"]
    lines += entry("PC2", "runway.pct", (0, 0, RUNWAY_START, 0, 0, 0))
    lines += entry("PC2", "taxiway.pct")
    for k, z in enumerate((-200.0, -110.0, -20.0)):
        lines += entry("SRF", "hangar.srf", (300, 0, z, 0, 0, 0), 10 + k, "hangar %d" % (k + 1))
    lines += entry("SRF", "tower.srf", (230, 0, 230, 0, 0, 0), 20, "tower")
    # Each tree is two pictures crossed, so that it has a body from every side.
    for x, z, kind in TREES:
        lines += entry("PLT", kind, (x, 0, z, 0, 0, 0))
        lines += entry("PLT", kind, (x, 0, z, 16384, 0, 0))
    lines += ["RGN", "ARE %g %g %g %g" % (-RUNWAY_HALF, 0, RUNWAY_HALF, RUNWAY_LENGTH),
              "POS 0 0 %g 0 0 0" % RUNWAY_START, "ID 1", 'TAG "runway"', "END", "ENDF"]
    return "\n".join(lines) + "\n"


# Sky and ground (red, green, blue) per animation, and where the airfield lies.
LOOKS = {
    "zero_a1.mpa": ("dawn", (236, 176, 146), (74, 92, 62)),
    "zero_a2.mpa": ("blue noon", (92, 152, 232), (82, 132, 72)),
    "zero_a3.mpa": ("a grey day", (152, 162, 172), (92, 112, 82)),
    "zero_a4.mpa": ("deep blue", (62, 112, 202), (102, 122, 72)),
    "zero_a5.mpa": ("hazy afternoon", (172, 192, 212), (112, 132, 82)),
    "zero_a6.mpa": ("pink dusk", (232, 152, 172), (72, 82, 62)),
    "zero_a7.mpa": ("bright", (102, 172, 242), (92, 142, 72)),
    "zero_a8.mpa": ("summer fields", (122, 182, 236), (152, 152, 82)),
    "zero_a9.mpa": ("overcast", (142, 152, 162), (82, 102, 72)),
    "zero_aa.mpa": ("golden evening", (242, 192, 122), (92, 102, 62)),
    "zero_ab.mpa": ("clear", (82, 142, 222), (72, 122, 62)),
    "zero_ac.mpa": ("morning", (162, 202, 232), (92, 142, 82)),
    "zero_ad.mpa": ("violet dusk", (122, 102, 172), (52, 72, 52)),
}

# The helicopter stands at the origin: there the airfield moves east so that the pad lies
# on the grass beside the runway.
AIRFIELD_OFFSET = {"zero_a9.mpa": (90.0, 0.0, 0.0)}


def field_name(mpa):
    return mpa.replace(".mpa", ".fld")


def field(mpa):
    look, sky, ground = LOOKS[mpa]
    lines = ["FIELD %s: %s" % (mpa, look), "SKY %d %d %d" % sky, "GND %d %d %d" % ground]
    ox, oy, oz = AIRFIELD_OFFSET.get(mpa, (0.0, 0.0, 0.0))
    lines += ["FLD", "FIL airfield.fld", "POS %g %g %g 0 0 0" % (ox, oy, oz), "END"]
    if mpa in AIRFIELD_OFFSET:
        lines += entry("PC2", "helipad.pct")
    for k, (name, pos) in enumerate(TERRAIN_PLACES):
        lines += entry("TER", name, pos + (0, 0, 0), 30 + k, name[:-4])
    lines.append("ENDF")
    return "\n".join(lines) + "\n"


def files():
    """Every scenery file of the show: name and text."""
    out = {
        "runway.pct": runway().text(),
        "taxiway.pct": taxiways().text(),
        "helipad.pct": helipad().text(),
        "conifer.pct": conifer().text(),
        "broad.pct": broadleaf().text(),
        "hangar.srf": hangar().text(),
        "tower.srf": tower().text(),
        "airfield.fld": airfield(),
    }
    for name, t in TERRAINS.items():
        out[name] = t.text()
    for mpa in LOOKS:
        out[field_name(mpa)] = field(mpa)
    return out


def with_field(mpa, text):
    """The animation text with its FLD statement after the header and name."""
    lines = text.split("\n")
    at = 2 if len(lines) > 1 and lines[1].startswith("NAM") else 1
    return "\n".join(lines[:at] + ["FLD " + field_name(mpa)] + lines[at:])


# --- clearance --------------------------------------------------------------------------------------
def clearance(anim, step=0.25):
    """The least height of any aircraft or of the camera over a terrain patch, with its time
    and what it is; None where nothing passes over one."""
    from sim import Simulation
    sim = Simulation(anim)
    first, last = sim.play_range()
    least = None
    t = first
    while t <= last:
        points = [(sim.pose(i, t)[0], o.shape) for i, o in enumerate(anim.objects) if o.shape]
        points.append((sim.camera(t)[0][0], "camera"))
        for p, what in points:
            h = terrain_height(p[0], p[2])
            if h is not None and (least is None or p[1] - h < least[0]):
                least = (p[1] - h, t, what)
        t += step
    return least


def main():
    import animations
    worst = None
    for name, build in animations.BUILDERS.items():
        least = clearance(build())
        if least is None:
            print("%-12s passes over no terrain" % name)
            continue
        gap, t, what = least
        worst = gap if worst is None else min(worst, gap)
        print("%-12s least clearance over terrain %7.1f m (%s at %.2f s)" % (name, gap, what, t))
    if worst is not None and worst < 30:
        print("a flight passes less than 30 m over the terrain")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
