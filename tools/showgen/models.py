"""The show's aircraft as SURF models, built from a few shapes: lofted bodies, tapered
wing panels, fins and discs. One unit is one metre; the nose points along +z, up is +y,
right is +x. Every face carries its reference point (its centroid) and outward normal."""

import math


def colour(r, g, b):
    """A SURF colour number from 0-255 components: green in the high five bits, red in
    the middle five, blue in the low five."""
    return ((g * 31 // 255) << 10) | ((r * 31 // 255) << 5) | (b * 31 // 255)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def unit(v):
    n = math.sqrt(dot(v, v))
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-9 else (0.0, 0.0, 0.0)


def centroid(points):
    n = len(points)
    return (sum(p[0] for p in points) / n, sum(p[1] for p in points) / n, sum(p[2] for p in points) / n)


class Model:
    def __init__(self, name):
        self.name = name
        self.vertices = []
        self.index = {}
        self.faces = []  # (indices, colour, point, normal, unshaded)

    def vertex(self, p):
        key = (round(p[0], 4), round(p[1], 4), round(p[2], 4))
        if key not in self.index:
            self.index[key] = len(self.vertices)
            self.vertices.append(key)
        return self.index[key]

    def face(self, points, col, outward_hint=None, unshaded=False, lift=0.0):
        """A flat face; its normal is the polygon's, turned to agree with outward_hint (a
        point inside the body, or a direction) when given. The reference point is the
        centroid, or lifted off it along the normal by lift: a decal on a larger face (a
        window on the skin) then sorts in front of that face from the side it faces."""
        pts = [tuple(p) for p in points]
        # Drop repeated neighbours (degenerate slivers at poles).
        clean = []
        for p in pts:
            if not clean or max(abs(p[i] - clean[-1][i]) for i in range(3)) > 1e-6:
                clean.append(p)
        if len(clean) > 1 and max(abs(clean[0][i] - clean[-1][i]) for i in range(3)) <= 1e-6:
            clean.pop()
        if len(clean) < 3:
            return
        c = centroid(clean)
        n = (0.0, 0.0, 0.0)
        for i in range(len(clean)):  # Newell's method: robust for any planar polygon
            a, b = clean[i], clean[(i + 1) % len(clean)]
            n = (n[0] + (a[1] - b[1]) * (a[2] + b[2]), n[1] + (a[2] - b[2]) * (a[0] + b[0]),
                 n[2] + (a[0] - b[0]) * (a[1] + b[1]))
        n = unit(n)
        if n == (0.0, 0.0, 0.0):
            return
        if outward_hint is not None:
            kind, v = outward_hint
            away = sub(c, v) if kind == "inside" else v
            if dot(n, away) < 0:
                n = (-n[0], -n[1], -n[2])
        c = (c[0] + n[0] * lift, c[1] + n[1] * lift, c[2] + n[2] * lift)
        self.faces.append(([self.vertex(p) for p in clean], col, c, n, unshaded))

    def quad_strip_loft(self, rings, cols, inside_axis=True, caps=(True, True), cap_cols=None):
        """A closed body through rings of equal point counts; cols[i] colours the band
        between ring i and i + 1 (a colour or a function of the side index)."""
        sides = len(rings[0])
        for i in range(len(rings) - 1):
            a, b = rings[i], rings[i + 1]
            axis_point = centroid(a + b)
            for s in range(sides):
                t = (s + 1) % sides
                col = cols[i](s) if callable(cols[i]) else cols[i]
                self.face([a[s], a[t], b[t], b[s]], col, ("inside", axis_point))
        for which, ring in ((0, rings[0]), (1, rings[-1])):
            if not caps[which]:
                continue
            col = cap_cols[which] if cap_cols else (cols[0] if which == 0 else cols[-1])
            other = rings[1] if which == 0 else rings[-2]
            self.face(list(ring), col, ("inside", centroid(other)))

    def box(self, lo, hi, col, unshaded=False):
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        inside = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)
        quads = [
            [(x0, y0, z0), (x1, y0, z0), (x1, y1, z0), (x0, y1, z0)],
            [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],
            [(x0, y0, z0), (x0, y1, z0), (x0, y1, z1), (x0, y0, z1)],
            [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],
            [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],
            [(x0, y1, z0), (x1, y1, z0), (x1, y1, z1), (x0, y1, z1)],
        ]
        for q in quads:
            self.face(q, col, ("inside", inside), unshaded)

    def text(self):
        lines = ["SURF " + self.name]
        for v in self.vertices:
            lines.append("V %g %g %g" % v)
        for indices, col, p, n, unshaded in self.faces:
            lines.append("F")
            lines.append("C %d" % col)
            lines.append("N %.3f %.3f %.3f %.4f %.4f %.4f" % (p[0], p[1], p[2], n[0], n[1], n[2]))
            lines.append("V " + " ".join(str(i) for i in indices))
            if unshaded:
                lines.append("B")
            lines.append("E")
        lines.append("E")
        return "\n".join(lines) + "\n"


def ellipse_ring(z, rx, ry, sides, yc=0.0, xc=0.0, flat_bottom=0.0):
    ring = []
    for s in range(sides):
        a = 2 * math.pi * s / sides
        y = yc + ry * math.cos(a)
        if flat_bottom and y < yc - flat_bottom * ry:
            y = yc - flat_bottom * ry
        ring.append((xc + rx * math.sin(a), y, z))
    return ring


def body(model, stations, sides, cols, xc=0.0, caps=(True, True), cap_cols=None):
    """A lofted body from (z, rx, ry, yc) stations, nose last (largest z)."""
    rings = [ellipse_ring(z, max(rx, 0.02), max(ry, 0.02), sides, yc, xc) for z, rx, ry, yc in stations]
    model.quad_strip_loft(rings, cols, caps=caps, cap_cols=cap_cols)


def panel(model, root_le, root_te, tip_le, tip_te, thick_root, thick_tip, col, col_edge=None, mirror=False):
    """A tapered flat panel (wing or stabiliser) as a thin closed slab: leading and
    trailing points at root and tip, each (x, y, z); thickness split above and below."""
    s = -1 if mirror else 1
    def m(p):
        return (s * p[0], p[1], p[2])
    rl, rt, tl, tt = m(root_le), m(root_te), m(tip_le), m(tip_te)
    hr, ht = thick_root / 2, thick_tip / 2
    up = lambda p, h: (p[0], p[1] + h, p[2])
    top = [up(rl, hr), up(tl, ht), up(tt, ht), up(rt, hr)]
    bot = [up(rl, -hr), up(tl, -ht), up(tt, -ht), up(rt, -hr)]
    inside = centroid([rl, rt, tl, tt])
    model.face(top, col, ("dir", (0, 1, 0)))
    model.face(bot, col, ("dir", (0, -1, 0)))
    edge = col_edge if col_edge is not None else col
    model.face([top[0], top[1], bot[1], bot[0]], edge, ("inside", inside))  # leading edge
    model.face([top[2], top[3], bot[3], bot[2]], col, ("inside", inside))  # trailing edge
    model.face([top[1], top[2], bot[2], bot[1]], edge, ("inside", inside))  # tip


def wing_pair(model, sections, thick, cols, tip_col=None, y=0.0):
    """A pair of wings split spanwise into sections: sections are (x, z_le, z_te, y)
    stations from root to tip; cols[i] colours panel i; tips closed in tip_col."""
    for mirror in (False, True):
        for i in range(len(sections) - 1):
            x0, le0, te0, y0 = sections[i]
            x1, le1, te1, y1 = sections[i + 1]
            last = i == len(sections) - 2
            t0 = thick * (1 - 0.5 * i / (len(sections) - 1))
            t1 = thick * (1 - 0.5 * (i + 1) / (len(sections) - 1))
            s = -1 if mirror else 1
            rl, rt = (s * x0, y + y0, le0), (s * x0, y + y0, te0)
            tl, tt = (s * x1, y + y1, le1), (s * x1, y + y1, te1)
            inside = centroid([rl, rt, tl, tt])
            top = [(p[0], p[1] + h / 2, p[2]) for p, h in ((rl, t0), (tl, t1), (tt, t1), (rt, t0))]
            bot = [(p[0], p[1] - h / 2, p[2]) for p, h in ((rl, t0), (tl, t1), (tt, t1), (rt, t0))]
            col = cols[i]
            model.face(top, col, ("dir", (0, 1, 0)))
            model.face(bot, col, ("dir", (0, -1, 0)))
            model.face([top[0], top[1], bot[1], bot[0]], col, ("inside", inside))
            model.face([top[2], top[3], bot[3], bot[2]], col, ("inside", inside))
            if last:
                model.face([top[1], top[2], bot[2], bot[1]], tip_col if tip_col is not None else col,
                           ("dir", (s, 0, 0)))


def fin(model, root_le, root_te, tip_le, tip_te, thick, col, x=0.0):
    """A vertical fin: root and tip (y, z) pairs, centred at x."""
    rl, rt = (x, root_le[0], root_le[1]), (x, root_te[0], root_te[1])
    tl, tt = (x, tip_le[0], tip_le[1]), (x, tip_te[0], tip_te[1])
    h = thick / 2
    right = [(p[0] + h, p[1], p[2]) for p in (rl, tl, tt, rt)]
    left = [(p[0] - h, p[1], p[2]) for p in (rl, tl, tt, rt)]
    inside = centroid([rl, rt, tl, tt])
    model.face(right, col, ("dir", (1, 0, 0)))
    model.face(left, col, ("dir", (-1, 0, 0)))
    model.face([right[0], right[1], left[1], left[0]], col, ("inside", inside))
    model.face([right[1], right[2], left[2], left[1]], col, ("inside", inside))
    model.face([right[2], right[3], left[3], left[2]], col, ("inside", inside))


def disc(model, centre, radius, normal_axis, sides, col, unshaded=False):
    """A flat disc facing along +axis or -axis ('+z', '-z', '+x', ...)."""
    sign = 1 if normal_axis[0] == "+" else -1
    axis = "xyz".index(normal_axis[1])
    pts = []
    for s in range(sides):
        a = 2 * math.pi * s / sides
        u, v = radius * math.cos(a), radius * math.sin(a)
        p = list(centre)
        others = [i for i in range(3) if i != axis]
        p[others[0]] += u
        p[others[1]] += v
        pts.append(tuple(p))
    d = [0, 0, 0]
    d[axis] = sign
    model.face(pts, col, ("dir", tuple(d)), unshaded=unshaded)
