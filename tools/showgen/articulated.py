"""The show's aircraft with moving parts, as DYNAMODEL files: a SURF body (a file of
data/) with parts hung on it, each part a SURF model carried inline as a package.

- jet.dyn: the display jet with retracting gear (nose forward, mains inward) and flaps.
  State 0: gear down, flaps down 25 degrees; state 1: gear up and hidden, flaps up.
- airliner.dyn: the airliner with gear and inboard flaps. State 0: gear up and hidden,
  flaps up; state 1: gear down, flaps down 30 degrees.
- trainer.dyn, trainer_blue.dyn: the trainer (yellow, or blue and white) with a spinning
  propeller; helicopter.dyn: the helicopter with a turning main and tail rotor. States 0-7
  are turning steps (see spinner).

An object has at most eight state keys and a blend turns a node by less than half a turn,
so a spinning part hangs at the end of a chain of hidden hub nodes that each turn by
STEP from one state to the next: the chain turns the part by links x STEP between two keys,
and keys spread evenly over the animation (spin_keys) keep it turning at one rate."""

import math

import aircraft
from aircraft import GREY, JET_RED, SILVER, TRAINER_BLUE_LIVERY, main_rotor, propeller_blades, tail_rotor
from models import Model, colour, panel
from mpa import deg

STEP = deg(157.5)  # less than half a turn, so that each blend turns the short way round
SPIN_STATES = 8


def spin_keys(duration):
    """State keys (time, state) that step through the spin states evenly over duration."""
    return [(round(duration * k / (SPIN_STATES - 1), 3), k) for k in range(SPIN_STATES)]


class Dyn:
    """A DYNAMODEL text: nodes with children, base poses, pivots, states; parts inline."""

    def __init__(self, title):
        self.title = title
        self.packages = []  # (name, SURF text)
        self.nodes = []     # dicts, file order: parents before children

    def package(self, name, model):
        self.packages.append((name, model.text()))
        return name

    def node(self, kind, name, geometry, parent=None, pos=(0, 0, 0), att=(0, 0, 0), visible=1,
             states=(), colour=None):
        n = {"kind": kind, "name": name, "geometry": geometry, "pos": pos, "att": att, "visible": visible,
             "states": list(states), "colour": colour, "children": []}
        if parent is not None:
            parent["children"].append(name)
        self.nodes.append(n)
        return n

    def part(self, name, file, **kw):
        return self.node("SRF", name, ["FIL " + file], **kw)

    def hub(self, name, **kw):
        """A hidden link of a spinning chain: a line of no length."""
        return self.node("LIN", name, ["VTX 0 0 0 0 0 0"], visible=0, **kw)

    def text(self):
        out = ["DYNAMODEL " + self.title]
        for name, text in self.packages:
            lines = text.rstrip("\n").split("\n")
            assert all(len(l) < 128 for l in lines), name
            out.append("PCK %s %d" % (name, len(lines)))
            out.extend(lines)
        for n in self.nodes:
            out.append("%s %s" % (n["kind"], n["name"]))
            out.extend(n["geometry"])
            if n["colour"]:
                out.append("COL %d %d %d" % n["colour"])
            if n["children"]:
                out.append("NCH %d" % len(n["children"]))
                out.extend("CLD " + c for c in n["children"])
            out.append("POS %g %g %g %d %d %d %d" % (tuple(n["pos"]) + tuple(n["att"]) + (n["visible"],)))
            for (x, y, z), (h, p, b), v in n["states"]:
                out.append("STA %g %g %g %d %d %d %d" % (x, y, z, h, p, b, v))
            out.append("END")
        out.append("END")
        return "\n".join(out) + "\n"


def spinner(dyn, name, parent, pos, att, axis, links, part_file):
    """A part that turns about its own axis ('bank': z, 'heading': y) through the spin
    states: links hidden hubs, each turning STEP a state, the part on the last."""
    node = parent
    for k in range(links):
        def angle(s):
            a = (s * STEP) % 65536
            return (0, 0, a) if axis == "bank" else (a, 0, 0)
        states = [((0, 0, 0), angle(s), 0) for s in range(SPIN_STATES)]
        node = dyn.hub("%s_hub%d" % (name, k), parent=node, pos=pos if k == 0 else (0, 0, 0),
                       att=att if k == 0 else (0, 0, 0), states=states)
    return dyn.part(name, part_file, parent=node)


def remapped(model, f):
    """A copy of model with every point, reference point and normal taken through f (a
    rotation of coordinates)."""
    out = Model(model.name)
    for indices, col, p, n, unshaded in model.faces:
        pts = [f(model.vertices[i]) for i in indices]
        out.faces.append(([out.vertex(q) for q in pts], col, f(p), f(n), unshaded))
    return out


TYRE = colour(75, 75, 80)  # dark, but not lost against the night-black sky


def leg(model, length, wheel_r, wheel_w, thick, pairs=1, col=SILVER):
    """A gear leg hanging from its hinge at the origin down to wheel(s) at -length."""
    h = thick / 2
    model.box((-h, -length, -h), (h, 0.0, h), col)
    offsets = [0.0] if pairs == 1 else [-(wheel_w / 2 + h), wheel_w / 2 + h]
    for x in offsets:
        model.box((x - wheel_w / 2, -length - wheel_r, -wheel_r), (x + wheel_w / 2, -length + wheel_r, wheel_r), TYRE)
    return model


def flap(chord, span, thick, col):
    """A flap hinged along its leading edge on the x axis, trailing back along -z."""
    m = Model("flap")
    panel(m, (0.0, 0.0, 0.0), (0.0, 0.0, -chord), (span, 0.0, 0.0), (span, 0.0, -chord), thick, thick * 0.6, col)
    panel(m, (0.0, 0.0, 0.0), (0.0, 0.0, -chord), (span, 0.0, 0.0), (span, 0.0, -chord), thick, thick * 0.6, col,
          mirror=True)
    return m


def gear_and_flaps(dyn, body, gear, flaps, down_state):
    """Gear legs (name, file, hinge, swing attitude when stowed) and flaps (name, file,
    hinge, base attitude, deflection): in state down_state the gear is out and the flaps
    down, in the other state the gear is stowed and hidden and the flaps up."""
    zero = (0, 0, 0)
    for name, file, hinge, stowed in gear:
        out, up = (zero, zero, 1), (zero, stowed, 0)
        dyn.part(name, file, parent=body, pos=hinge, states=[out, up] if down_state == 0 else [up, out])
    for name, file, hinge, att, down in flaps:
        lowered, raised = (zero, (0, down, 0), 1), (zero, zero, 1)
        dyn.part(name, file, parent=body, pos=hinge, att=att,
                 states=[lowered, raised] if down_state == 0 else [raised, lowered])


def jet():
    d = Dyn("display jet with gear and flaps")
    d.package("nose_leg.srf", leg(Model("nose leg"), 0.55, 0.22, 0.14, 0.12))
    d.package("main_leg.srf", leg(Model("main leg"), 0.6, 0.25, 0.2, 0.14))
    d.package("flap.srf", flap(0.6, 0.75, 0.1, JET_RED.main))
    body = d.part("body", "jet.srf")
    sweep = math.degrees(math.atan2(0.4, 1.7))
    gear_and_flaps(d, body,
                   [("nose_gear", "nose_leg.srf", (0, -0.45, 4.4), (0, deg(85), 0)),
                    ("right_gear", "main_leg.srf", (1.3, -0.35, -1.0), (0, 0, deg(-90))),
                    ("left_gear", "main_leg.srf", (-1.3, -0.35, -1.0), (0, 0, deg(90)))],
                   [("right_flap", "flap.srf", (1.55, -0.23, -3.4), (deg(-sweep), 0, 0), deg(25)),
                    ("left_flap", "flap.srf", (-1.55, -0.23, -3.4), (deg(sweep), 0, 0), deg(25))],
                   down_state=0)
    return d


def airliner():
    d = Dyn("airliner with gear and flaps")
    d.package("nose_leg.srf", leg(Model("nose leg"), 0.75, 0.45, 0.3, 0.25, pairs=2))
    d.package("main_leg.srf", leg(Model("main leg"), 1.3, 0.5, 0.4, 0.3, pairs=2))
    d.package("flap.srf", flap(1.2, 2.4, 0.2, GREY))
    body = d.part("body", "airliner.srf")
    sweep = math.degrees(math.atan2(1.3, 5.1))
    dihedral = math.degrees(math.atan2(0.4, 5.1))
    gear_and_flaps(d, body,
                   [("nose_gear", "nose_leg.srf", (0, -1.9, 15.0), (0, deg(85), 0)),
                    ("right_gear", "main_leg.srf", (3.2, -1.3, -1.5), (0, 0, deg(-90))),
                    ("left_gear", "main_leg.srf", (-3.2, -1.3, -1.5), (0, 0, deg(90)))],
                   [("right_flap", "flap.srf", (4.45, -0.8, -3.15), (deg(-sweep), 0, deg(dihedral)), deg(30)),
                    ("left_flap", "flap.srf", (-4.45, -0.8, -3.15), (deg(sweep), 0, deg(-dihedral)), deg(30))],
                   down_state=1)
    return d


def trainer(title="propeller trainer", body_file="trainer_body.srf"):
    d = Dyn(title)
    blades = Model("propeller")
    propeller_blades(blades, (0.0, 0.0), 0.0, 0.35)
    d.package("propeller.srf", blades)
    body = d.part("body", body_file)
    spinner(d, "propeller", body, (0, -0.02, 3.67), (0, 0, 0), "bank", 25, "propeller.srf")
    return d


def helicopter():
    d = Dyn("helicopter with turning rotors")
    main = Model("main rotor")
    main_rotor(main, 0.0)
    d.package("main_rotor.srf", main)
    # The tail rotor is built in the fin's plane about the x axis and taken into the
    # coordinates of its hubs, whose z axis the first hub's heading of 90 turns onto -x.
    tail = Model("tail rotor")
    tail_rotor(tail, 0.035, (0.0, 0.0), 0.3)
    d.package("tail_rotor.srf", remapped(tail, lambda p: (p[2], p[1], -p[0])))
    body = d.part("body", "helicopter_body.srf")
    spinner(d, "main_rotor", body, (0, 1.55, 0), (0, 0, 0), "heading", 20, "main_rotor.srf")
    spinner(d, "tail_rotor", body, (-0.185, 1.3, -7.45), (deg(90), 0, 0), "bank", 40, "tail_rotor.srf")
    return d


# The SURF bodies the articulated models hang their parts on, beside the models themselves.
BODIES = {
    "trainer_body.srf": lambda: aircraft.trainer(propeller=False),
    "trainer_blue_body.srf": lambda: aircraft.trainer(propeller=False, livery=TRAINER_BLUE_LIVERY,
                                                      name="propeller trainer, blue and white"),
    "helicopter_body.srf": lambda: aircraft.helicopter(rotors=False),
}
ALL = {
    "jet.dyn": jet,
    "airliner.dyn": airliner,
    "trainer.dyn": trainer,
    "trainer_blue.dyn": lambda: trainer("propeller trainer, blue and white", "trainer_blue_body.srf"),
    "helicopter.dyn": helicopter,
}
# Which plain model each articulated one looks like, for sizes on screen.
LOOKS_LIKE = {"jet.dyn": "jet.srf", "airliner.dyn": "airliner.srf", "trainer.dyn": "trainer.srf",
              "trainer_blue.dyn": "trainer.srf", "helicopter.dyn": "helicopter.srf"}


_LENGTHS = {}


def length(shape):
    """The longest extent (length or span, metres) of a model file of the show, plain or
    articulated: what its size on screen is measured by."""
    if not _LENGTHS:
        for name, build in aircraft.ALL.items():
            m = build()
            zs = [v[2] for v in m.vertices]
            xs = [v[0] for v in m.vertices]
            _LENGTHS[name] = max(max(zs) - min(zs), max(xs) - min(xs))
        for name, plain in LOOKS_LIKE.items():
            _LENGTHS[name] = _LENGTHS[plain]
    return _LENGTHS[shape]
