"""The five aircraft of the show: a display jet, a propeller trainer, a glider, an
airliner and a helicopter. The jet and the trainer come in several liveries: the same
geometry painted by a colour scheme (Livery), each livery a model file of its own."""

import math
from collections import namedtuple

from models import Model, body, colour, disc, fin, panel, wing_pair, ellipse_ring

WHITE = colour(240, 240, 240)
RED = colour(210, 20, 30)
DARK_RED = colour(140, 10, 20)
BLUE = colour(20, 50, 170)
NAVY = colour(15, 25, 80)
GLASS = colour(40, 70, 110)
GREY = colour(150, 155, 160)
DARK = colour(45, 45, 50)
BLACK = colour(15, 15, 15)
WINDOW = colour(30, 40, 60)
BEACON = colour(255, 30, 20)
STROBE = colour(255, 255, 255)
YELLOW = colour(250, 210, 20)
GLOW = colour(255, 150, 20)
NAV_RED = colour(255, 0, 0)
NAV_GREEN = colour(0, 255, 0)
SILVER = colour(195, 200, 205)
TEAM_BLUE = colour(20, 60, 215)
JET_GREY = colour(95, 102, 115)
DAYGLO = colour(255, 90, 10)
GLOSS_BLACK = colour(22, 22, 28)
GOLD = colour(235, 180, 20)
TRAINER_BLUE = colour(25, 80, 220)

# A colour scheme: main is most of the skin, trim the stripes, tips and fin top, accent
# the smaller details (the jet's intakes, the trainer's spinner).
Livery = namedtuple("Livery", "main trim accent")
JET_RED = Livery(RED, WHITE, DARK_RED)
JET_TEAM = Livery(TEAM_BLUE, WHITE, NAVY)
JET_GREY_LIVERY = Livery(JET_GREY, DAYGLO, DARK)
JET_BLACK = Livery(GLOSS_BLACK, GOLD, GOLD)
TRAINER_YELLOW = Livery(YELLOW, RED, RED)
TRAINER_BLUE_LIVERY = Livery(WHITE, TRAINER_BLUE, TRAINER_BLUE)


def canopy(model, z0, z1, z_peak, width, height, base_y, sides=6, col=GLASS, frame_col=None):
    """A bubble canopy: arcs over the top of the fuselage from z0 to z1, highest at z_peak."""
    def arc(z, scale):
        pts = []
        for s in range(sides + 1):
            a = math.pi * s / sides  # from right (0) over the top to left (pi)
            pts.append((width * scale * math.cos(a), base_y + height * scale * math.sin(a), z))
        return pts
    stations = [(z0, 0.05), ((z0 + z_peak) / 2, 0.75), (z_peak, 1.0), ((z_peak + z1) / 2, 0.8), (z1, 0.05)]
    arcs = [arc(z, s) for z, s in stations]
    inside = (0.0, base_y, (z0 + z1) / 2)
    for i in range(len(arcs) - 1):
        for s in range(sides):
            c = frame_col if (frame_col is not None and i == 1 and s in (0, sides - 1)) else col
            model.face([arcs[i][s], arcs[i][s + 1], arcs[i + 1][s + 1], arcs[i + 1][s]], c, ("inside", inside))


def nav_lights(model, x, y, z, size=0.08):
    """Glowing wing-tip lights: red on the left (-x), green on the right."""
    for sign, col in ((1, NAV_GREEN), (-1, NAV_RED)):
        model.box((sign * x - size, y - size, z - size), (sign * x + size, y + size, z + size), col, unshaded=True)


def lamp(model, centre, size, col):
    """A small glowing box: a beacon or a strobe (unshaded)."""
    x, y, z = centre
    model.box((x - size, y - size, z - size), (x + size, y + size, z + size), col, unshaded=True)


def window_row(model, rx, ry, height, z0, z1, pitch, width, tall, col, yc=0.0):
    """Cabin windows along both sides of an elliptic fuselage (half-widths rx, ry about
    yc), centred at the given height above the axis: small quads standing just proud of
    the skin, each facing out along the ellipse's normal there."""
    import math as _m
    a0 = _m.asin(max(-1.0, min(1.0, (height - tall / 2) / ry)))
    a1 = _m.asin(max(-1.0, min(1.0, (height + tall / 2) / ry)))
    z = z0
    while z + width <= z1 + 1e-6:
        for sign in (1, -1):
            def at(a, zz):
                # Points on the ellipse x = rx cos a, y = ry sin a, pushed out a little.
                x, y = rx * _m.cos(a), ry * _m.sin(a)
                nx, ny = x / (rx * rx), y / (ry * ry)
                n = _m.hypot(nx, ny)
                return (sign * (x + 0.03 * nx / n), yc + y + 0.03 * ny / n, zz)
            quad = [at(a0, z), at(a0, z + width), at(a1, z + width), at(a1, z)]
            mid_a = (a0 + a1) / 2
            model.face(quad, col, ("dir", (sign * _m.cos(mid_a) / rx, _m.sin(mid_a) / ry, 0)), lift=2.5)
        z += pitch


def jet(livery=JET_RED, name="display jet"):
    main, trim = livery.main, livery.trim
    m = Model(name)
    stripe = lambda s: trim if s in (3, 4, 5, 6, 7, 8, 9, 10) else main
    body(m, [(-7.4, 0.46, 0.46, 0.1), (-6.6, 0.62, 0.6, 0.1), (-4.5, 0.78, 0.8, 0.1), (-2.0, 0.82, 0.86, 0.1),
             (0.5, 0.8, 0.84, 0.1), (2.5, 0.7, 0.74, 0.08), (4.2, 0.56, 0.58, 0.04), (5.6, 0.38, 0.4, 0.0),
             (6.8, 0.17, 0.18, -0.04), (7.5, 0.03, 0.03, -0.06)],
         14, [DARK, main, main, stripe, main, main, main, trim, main], cap_cols=[DARK, main])
    canopy(m, 0.9, 4.6, 2.6, 0.5, 0.62, 0.72, frame_col=DARK)
    wing_pair(m, [(0.7, 1.2, -3.2, -0.25), (2.4, -0.4, -3.6, -0.2), (3.8, -1.6, -3.9, -0.15), (4.6, -2.4, -4.05, -0.12)],
              0.28, [main, main, trim], tip_col=trim)
    nav_lights(m, 4.72, -0.12, -3.2)
    wing_pair(m, [(0.4, -5.1, -7.0, 0.15), (1.4, -5.9, -7.25, 0.15), (2.3, -6.6, -7.45, 0.15)], 0.14, [main, trim])
    fin(m, (0.8, -4.4), (0.8, -7.3), (3.1, -6.7), (3.1, -7.7), 0.16, main)
    fin(m, (3.1, -6.7), (3.1, -7.7), (3.35, -6.95), (3.35, -7.75), 0.16, trim)
    # Air intakes either side, and the afterburner's glow (unshaded: never lit).
    for sign in (1, -1):
        m.box((sign * 0.7 - 0.22, -0.35, 0.2), (sign * 0.7 + 0.22, 0.25, 2.2), livery.accent)
    disc(m, (0, 0.1, -7.42), 0.4, "-z", 10, GLOW, unshaded=True)
    return m


def propeller_blades(m, hub, z, angle):
    """Two blades about the hub (x, y) in the plane at z, the first at angle (radians)
    from +x: each a thin panel 1.05 long with a chord of 0.1."""
    for a in (angle, angle + math.pi):
        ca, sa = math.cos(a), math.sin(a)
        tip = (hub[0] + 1.05 * ca, hub[1] + 1.05 * sa)
        panel(m, (hub[0], hub[1], z + 0.05), (hub[0], hub[1], z - 0.05), (tip[0], tip[1], z + 0.03),
              (tip[0], tip[1], z - 0.07), 0.05, 0.03, DARK)


def main_rotor(m, y):
    """The mast's four main blades, flat at height y, turning about the y axis."""
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        ca, sa = math.cos(a), math.sin(a)
        w = 0.18
        root, tip = 0.3, 5.6
        pts = [(root * ca - w * sa, y, root * sa + w * ca), (tip * ca - w * sa, y, tip * sa + w * ca),
               (tip * ca + w * sa, y, tip * sa - w * ca), (root * ca + w * sa, y, root * sa - w * ca)]
        m.face(pts, DARK, ("dir", (0, 1, 0)))
        m.face(list(reversed(pts)), DARK, ("dir", (0, -1, 0)))


def tail_rotor(m, x, centre, angle):
    """Two tail-rotor blades at x in the y-z plane about centre (y, z), turning about x."""
    for a in (angle, angle + math.pi):
        y, z = centre[0] + 0.75 * math.sin(a), centre[1] + 0.75 * math.cos(a)
        panel(m, (x, centre[0], centre[1]), (x - 0.07, centre[0], centre[1]), (x, y, z), (x - 0.07, y, z),
              0.03, 0.02, DARK)


def trainer(propeller=True, livery=TRAINER_YELLOW, name="propeller trainer"):
    """propeller=False leaves the blades off (the spinner stays): the articulated trainer
    carries them as a part of its own."""
    main, trim = livery.main, livery.trim
    m = Model(name)
    band = lambda s: trim if s in (4, 5, 6, 7, 8) else main
    body(m, [(-4.6, 0.12, 0.22, 0.25), (-3.6, 0.3, 0.4, 0.2), (-1.8, 0.48, 0.6, 0.12), (0.0, 0.56, 0.68, 0.08),
             (1.4, 0.58, 0.68, 0.05), (2.6, 0.55, 0.6, 0.0), (3.4, 0.45, 0.48, -0.02)],
         12, [main, main, band, band, main, trim], cap_cols=[main, DARK])
    # Spinner and the two blades of the propeller.
    body(m, [(3.4, 0.3, 0.3, -0.02), (3.8, 0.22, 0.22, -0.02), (4.1, 0.02, 0.02, -0.02)], 10, [livery.accent, livery.accent],
         caps=(False, False))
    if propeller:
        propeller_blades(m, (0.0, -0.02, 0.0), 3.67, 0.35)
    canopy(m, -1.2, 1.8, 0.4, 0.46, 0.55, 0.55, frame_col=trim)
    wing_pair(m, [(0.5, 1.5, -0.4, -0.5), (2.4, 1.45, -0.2, -0.38), (4.2, 1.35, 0.05, -0.25), (5.0, 1.2, 0.25, -0.2)],
              0.22, [main, main, trim], tip_col=trim)
    nav_lights(m, 5.08, -0.2, 0.7)
    wing_pair(m, [(0.15, -3.6, -4.5, 0.3), (1.9, -3.9, -4.55, 0.3)], 0.1, [trim])
    fin(m, (0.5, -3.2), (0.5, -4.6), (1.8, -4.0), (1.8, -4.8), 0.1, trim)
    # Fixed undercarriage: legs and wheels.
    for sign in (1, -1):
        m.box((sign * 1.3 - 0.05, -1.35, 0.6), (sign * 1.3 + 0.05, -0.5, 0.75), GREY)
        m.box((sign * 1.3 - 0.1, -1.65, 0.45), (sign * 1.3 + 0.1, -1.25, 0.9), BLACK)
    m.box((-0.04, -0.9, 2.5), (0.04, -0.45, 2.6), GREY)
    m.box((-0.08, -1.15, 2.35), (0.08, -0.85, 2.75), BLACK)
    return m


def glider():
    m = Model("glider")
    stripe = lambda s: RED if s in (2, 3, 7, 8) else WHITE
    body(m, [(-4.6, 0.06, 0.08, 0.35), (-2.5, 0.1, 0.13, 0.28), (-0.6, 0.22, 0.3, 0.12), (0.4, 0.32, 0.42, 0.02),
             (1.6, 0.34, 0.44, 0.0), (2.6, 0.28, 0.34, -0.04), (3.2, 0.14, 0.16, -0.08), (3.5, 0.02, 0.02, -0.1)],
         10, [WHITE, stripe, stripe, stripe, WHITE, WHITE, RED], cap_cols=[WHITE, RED])
    canopy(m, 0.7, 3.0, 1.8, 0.28, 0.36, 0.28, col=colour(60, 90, 120))
    wing_pair(m, [(0.25, 0.55, -0.45, 0.3), (3.0, 0.5, -0.35, 0.38), (5.8, 0.42, -0.2, 0.48), (7.2, 0.35, -0.1, 0.55),
                  (7.6, 0.3, -0.05, 0.58)], 0.12, [WHITE, WHITE, WHITE, RED], tip_col=RED)
    fin(m, (0.3, -3.7), (0.3, -4.65), (1.2, -4.1), (1.2, -4.72), 0.08, WHITE)
    fin(m, (1.2, -4.1), (1.2, -4.72), (1.5, -4.2), (1.5, -4.8), 0.08, RED)
    wing_pair(m, [(0.05, -4.05, -4.75, 1.5), (1.5, -4.25, -4.75, 1.5)], 0.06, [RED])
    return m


def airliner():
    m = Model("airliner")
    sides = 16
    def livery(s):
        mid = math.cos(2 * math.pi * (s + 0.5) / sides)
        if 0.1 < mid < 0.45:
            return BLUE
        if mid < -0.5:
            return SILVER
        return WHITE
    def nose(s):
        mid = math.cos(2 * math.pi * (s + 0.5) / sides)
        return NAVY if mid > 0.4 else livery(s)
    body(m, [(-20.0, 0.3, 0.45, 1.4), (-17.0, 1.2, 1.5, 0.9), (-13.0, 1.9, 2.05, 0.3), (-8.0, 2.0, 2.15, 0.0),
             (-3.0, 2.0, 2.15, 0.0), (1.0, 2.0, 2.15, 0.0), (5.0, 2.0, 2.15, 0.0), (9.0, 2.0, 2.15, 0.0),
             (12.0, 2.0, 2.15, 0.0), (15.5, 1.85, 2.0, -0.1), (17.6, 1.45, 1.6, -0.25), (19.0, 0.9, 1.0, -0.4),
             (19.9, 0.25, 0.3, -0.5)],
         sides, [WHITE, livery, livery, livery, livery, livery, livery, livery, livery, livery, nose, WHITE],
         cap_cols=[GREY, WHITE])
    wing_pair(m, [(1.9, 4.5, -2.5, -1.0), (7.0, 1.2, -3.8, -0.6), (13.0, -2.6, -5.4, -0.05), (17.5, -5.4, -6.8, 0.4),
                  (18.0, -5.7, -6.9, 0.45)], 0.5, [GREY, GREY, GREY, BLUE], tip_col=BLUE)
    nav_lights(m, 18.1, 0.45, -6.3)
    # Engines under the wings: nacelles with dark intakes and exhausts.
    for sign in (1, -1):
        x = sign * 6.2
        body(m, [(-1.2, 0.75, 0.75, -1.9), (0.5, 1.05, 1.05, -1.9), (3.0, 1.1, 1.1, -1.9), (4.4, 1.0, 1.0, -1.9)],
             10, [GREY, WHITE, WHITE], xc=x, cap_cols=[DARK, DARK])
        m.box((x - 0.12, -1.0, -0.5), (x + 0.12, -0.6, 2.8), GREY)
    wing_pair(m, [(0.5, -14.8, -18.8, 1.2), (3.5, -16.4, -19.3, 1.5), (6.6, -18.0, -19.8, 1.9)], 0.25, [WHITE, BLUE])
    fin(m, (1.5, -13.5), (1.5, -19.6), (8.2, -18.2), (8.2, -20.4), 0.35, BLUE)
    window_row(m, 2.0, 2.15, 1.05, -11.5, 13.0, 1.05, 0.45, 0.45, WINDOW)
    # Cockpit glazing either side of the nose.
    for sign in (1, -1):
        m.face([(sign * 1.42, 0.75, 16.2), (sign * 1.1, 0.75, 17.5), (sign * 0.75, 1.0, 17.6), (sign * 1.2, 1.3, 16.2)],
               WINDOW, ("dir", (sign, 0.6, 0.4)), lift=1.0)
    lamp(m, (0, 2.25, 2.0), 0.18, BEACON)
    lamp(m, (0, -2.25, 4.0), 0.18, BEACON)
    lamp(m, (0, 1.2, -20.1), 0.15, STROBE)
    return m


def helicopter(rotors=True):
    """rotors=False leaves the main and tail blades off (mast and hub stay): the
    articulated helicopter turns them as parts of its own."""
    m = Model("helicopter")
    def pod(s):
        mid = math.cos(2 * math.pi * (s + 0.5) / 12)
        return WHITE if -0.3 < mid < 0.2 else RED
    def cabin(s):
        mid = math.cos(2 * math.pi * (s + 0.5) / 12)
        return GLASS if mid > -0.1 else RED
    body(m, [(-2.2, 0.5, 0.55, 0.35), (-1.4, 0.85, 0.95, 0.15), (0.0, 1.0, 1.1, 0.0), (1.2, 0.98, 1.05, -0.05),
             (2.1, 0.8, 0.85, -0.15), (2.8, 0.45, 0.5, -0.3), (3.1, 0.05, 0.06, -0.35)],
         12, [RED, pod, pod, cabin, cabin, GLASS], cap_cols=[RED, GLASS])
    body(m, [(-7.6, 0.1, 0.14, 0.75), (-5.0, 0.16, 0.2, 0.6), (-2.0, 0.32, 0.36, 0.42)], 8, [RED, WHITE],
         caps=(True, False), cap_cols=[RED, RED])
    fin(m, (0.5, -6.9), (0.5, -7.7), (1.9, -7.4), (1.9, -7.95), 0.1, RED)
    wing_pair(m, [(0.1, -6.4, -6.9, 0.6), (1.0, -6.55, -6.95, 0.6)], 0.06, [WHITE])
    # Tail rotor on the left of the fin, two blades; mast, hub and four main blades.
    if rotors:
        tail_rotor(m, -0.15, (1.3, -7.45), 0.3)
    m.box((-0.12, 1.05, -0.2), (0.12, 1.45, 0.2), DARK)
    m.box((-0.3, 1.45, -0.3), (0.3, 1.6, 0.3), GREY)
    if rotors:
        main_rotor(m, 1.55)
    nav_lights(m, 1.03, 0.2, 0.0, size=0.07)
    lamp(m, (0, 1.58, -7.55), 0.08, BEACON)
    # Skids.
    for sign in (1, -1):
        m.box((sign * 0.95 - 0.06, -1.55, -1.6), (sign * 0.95 + 0.06, -1.45, 2.0), GREY)
        for z in (-0.9, 1.1):
            m.box((sign * 0.75 - 0.04, -1.45, z - 0.05), (sign * 0.75 + 0.04, -0.85, z + 0.05), GREY)
    return m


ALL = {
    "jet.srf": jet,
    "jet_team.srf": lambda: jet(JET_TEAM, "display jet, team blue and white"),
    "jet_grey.srf": lambda: jet(JET_GREY_LIVERY, "display jet, grey"),
    "jet_black.srf": lambda: jet(JET_BLACK, "display jet, black and gold"),
    "trainer.srf": trainer,
    "glider.srf": glider,
    "airliner.srf": airliner,
    "helicopter.srf": helicopter,
}
