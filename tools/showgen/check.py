"""Checks the show's shots without rendering: for each animation, second by second, how
large every aircraft appears through camera 0 (pixels along its length in an 800 x 600
view), whether it is in the picture, whether its lit side faces the camera, and whether
the ground grid is in the picture.
   python3 tools/showgen/check.py [zero_a5.mpa ...] [--timeline]"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aircraft  # noqa: E402
import animations  # noqa: E402
from sim import Simulation, rotate, sub  # noqa: E402

WIDTH, HEIGHT = 800, 600
MAG = 0.70710677 * WIDTH
FAR = 10000.0


def lengths():
    out = {}
    for name, build in aircraft.ALL.items():
        m = build()
        zs = [v[2] for v in m.vertices]
        xs = [v[0] for v in m.vertices]
        out[name] = max(max(zs) - min(zs), max(xs) - min(xs))
    return out


def project(eye, zoom, p):
    q = rotate(eye[1], sub(p, eye[0]), inverse=True)
    if q[2] < 2.5:
        return None, q
    return (WIDTH / 2 + q[0] / q[2] * MAG * zoom, HEIGHT / 2 - q[1] / q[2] * MAG * zoom), q


def grid_visible(eye, zoom):
    for sx in (0.02, 0.25, 0.5, 0.75, 0.98):
        for sy in (0.02, 0.25, 0.5, 0.75, 0.98):
            d = ((sx * WIDTH - WIDTH / 2) / (MAG * zoom), (HEIGHT / 2 - sy * HEIGHT) / (MAG * zoom), 1.0)
            w = rotate(eye[1], d)
            if w[1] >= -1e-6 or eye[0][1] <= 0:
                continue
            s = -eye[0][1] / w[1]
            if s > FAR:
                continue
            x, z = eye[0][0] + w[0] * s, eye[0][2] + w[2] * s
            if abs(x) <= 10000 and abs(z) <= 10000:
                return True
    return False


def check(name, anim, timeline=False, step=0.05):
    sim = Simulation(anim)
    size = lengths()
    first, last = sim.play_range()
    shaped = [i for i, o in enumerate(anim.objects) if o.shape]
    seen = {i: 0 for i in shaped}
    sizes = {i: [] for i in shaped}
    lit = {i: 0 for i in shaped}
    grid = frames = 0
    low = {i: 1e9 for i in shaped}
    rows = []
    t = first
    while t < last:
        eye, zoom = sim.camera(t)
        light = sim.light(t)
        frames += 1
        g = grid_visible(eye, zoom)
        grid += g
        row = []
        for i in shaped:
            obj = anim.objects[i]
            pos, att = sim.pose(i, t)
            low[i] = min(low[i], pos[1])
            screen, q = project(eye, zoom, pos)
            px = size[obj.shape] / max(q[2], 1e-3) * MAG * zoom
            inside = screen is not None and 0 <= screen[0] < WIDTH and 0 <= screen[1] < HEIGHT
            if inside:
                seen[i] += 1
                sizes[i].append(px)
                to_eye = sub(eye[0], pos)
                to_light = sub(light, pos)
                ne, nl = math.sqrt(sum(c * c for c in to_eye)), math.sqrt(sum(c * c for c in to_light))
                cos = sum(a * b for a, b in zip(to_eye, to_light)) / max(ne * nl, 1e-9)
                lit[i] += cos > -0.2
            row.append("%4d%s" % (px, "*" if inside else " ") if screen is not None else "  -- ")
        rows.append((t, g, row, eye, zoom))
        t += step
    print("%s  %s  %.1f s, %d frames, grid in %d%%" % (name, anim.name, last - first, frames, 100 * grid // max(frames, 1)))
    for i in shaped:
        s = sorted(sizes[i])
        med = s[len(s) // 2] if s else 0
        print("  %2d %-15s in view %3d%%  size min %4d median %4d max %4d  lit %3d%%  lowest %.1f m" % (
            i, anim.objects[i].shape, 100 * seen[i] // max(frames, 1), s[0] if s else 0, med, s[-1] if s else 0,
            100 * lit[i] // max(seen[i], 1), low[i]))
    if timeline:
        for t, g, row, eye, zoom in rows[::int(round(1 / step))]:
            e = eye[0]
            print("  %5.1f %s eye (%6.0f %5.0f %6.0f) zoom %4.1f | %s" % (t, "G" if g else ".", e[0], e[1], e[2], zoom,
                                                                        " ".join(row)))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    timeline = "--timeline" in sys.argv
    names = args or list(animations.BUILDERS)
    for name in names:
        check(name, animations.BUILDERS[name](), timeline)


if __name__ == "__main__":
    main()
