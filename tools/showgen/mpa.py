"""A small builder for animation files: objects with path segments, cameras, light and
smoke, written out as the text the loader reads. Angles are binary (65536 a turn)."""

import math

TURN = 65536


def deg(d):
    """Degrees to a binary angle."""
    return int(round(d * TURN / 360.0))


def look(dx, dy, dz):
    """Heading and pitch (binary) that look along the direction: forward is
    (-sin h cos p, sin p, cos h cos p)."""
    h = math.atan2(-dx, dz)
    p = math.atan2(dy, math.hypot(dx, dz))
    return int(round(h * TURN / (2 * math.pi))), int(round(p * TURN / (2 * math.pi)))


class Smoke:
    RIBBON, LINE, EDGES, BOX, TUBE = 1, 2, 4, 8, 16

    def __init__(self, styles, colour, min_age=0.0, max_age=6.0, width=2.0, max_width=8.0, growth=1.5,
                 offset=(0, 0, 0), intervals=(), lod=None):
        self.styles, self.colour = styles, colour
        self.min_age, self.max_age = min_age, max_age
        self.width, self.max_width, self.growth = width, max_width, growth
        self.offset, self.intervals, self.lod = offset, list(intervals), lod

    def lines(self, slot):
        r, g, b = self.colour
        out = ["SC%d %d %g %g %g %g %g %d %d %d" % (slot, self.styles, self.min_age, self.max_age, self.width,
                                                   self.max_width, self.growth, r, g, b)]
        if any(self.offset):
            out.append("SO%d %g %g %g" % ((slot,) + tuple(self.offset)))
        if self.lod:
            out.append("SB%d %d %g %d %g %d" % ((slot,) + tuple(self.lod)))
        for t0, t1 in self.intervals:
            out.append("SI%d %g %g" % (slot, t0, t1))
        return out


class Obj:
    def __init__(self, shape=None, pos=(0, 0, 0), att=(0, 0, 0), window=None, note=None):
        self.shape, self.pos, self.att, self.window, self.note = shape, pos, att, window, note
        self.segments = []
        self.smoke = []
        self.states = []  # state keys (time, state), for articulated shapes
        self.initial_state = 0
        self.index = None

    def seg(self, seconds, move=None, turn=None, note=None):
        """One path segment: move is e.g. ("FWD", 100), turn e.g. ("HPB", 0, 0, 0)."""
        self.segments.append((seconds, move, turn, note))
        return self

    def smoking(self, *slots):
        self.smoke.extend(slots)
        return self

    def duration(self):
        return sum(s[0] for s in self.segments)

    def lines(self):
        out = ["OBJ"]
        if self.note:
            out.append("REM " + self.note)
        out.append("SHP " + self.shape if self.shape else "VIR")
        if self.window:
            out.append("TIM %g %g" % self.window)
        out.append("INP %g %g %g" % tuple(self.pos))
        out.append("INA %d %d %d" % tuple(self.att))
        if self.initial_state:
            out.append("INS %d" % self.initial_state)
        for t, state in self.states:
            out.append("STA %g %d" % (t, state))
        for k, smoke in enumerate(self.smoke):
            out.extend(smoke.lines(k + 1))
        for seconds, move, turn, note in self.segments:
            out.append("PTH")
            if note:
                out.append("REM " + note)
            out.append("TIM %g" % seconds)
            for statement in (move, turn):
                if statement:
                    out.append(" ".join(str(_ref(w)) for w in statement))
            out.append("EON")
        out.append("EOO")
        return out


def _ref(word):
    """Objects stand for their index in statements."""
    if isinstance(word, Obj):
        return word.index
    if isinstance(word, float):
        return "%g" % word
    return word


class Animation:
    def __init__(self, name, clock=None):
        self.name, self.clock = name, clock
        self.objects = []
        self.head = []  # cameras and light, in order

    def add(self, obj):
        obj.index = len(self.objects)
        self.objects.append(obj)
        return obj

    def riding_camera(self, obj, zooms=()):
        self.head.append(("CAM", obj, zooms))

    def fixed_camera(self, obj, point, zooms=()):
        self.head.append(("FXC", obj, zooms, point))

    def fixed_light(self, point):
        self.head.append(("FXL", point))

    def object_light(self, obj):
        self.head.append(("LIG", obj))

    def text(self):
        out = ["MOTIONPATH", "NAM \"%s\"" % self.name]
        if self.clock:
            out.append("CLK %g" % self.clock)
        for obj in self.objects:
            out.extend(obj.lines())
        for item in self.head:
            if item[0] == "CAM":
                out.append("CAM %d" % item[1].index)
            elif item[0] == "FXC":
                out.append("FXC %d %g %g %g" % ((item[1].index,) + tuple(item[3])))
            elif item[0] == "FXL":
                out.append("FXL %g %g %g" % tuple(item[1]))
            elif item[0] == "LIG":
                out.append("LIG %d" % item[1].index)
            if item[0] in ("CAM", "FXC"):
                for t, zx, zy in item[2]:
                    out.append("MAG %g %g %g" % (t, zx, zy))
        out.append("END")
        return "\n".join(out) + "\n"
