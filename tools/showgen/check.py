"""Checks the show's shots without rendering: for each animation, second by second, how
large every aircraft appears through camera 0 (pixels along its length in an 800 x 600
view), whether it is in the picture, whether its lit side faces the camera, whether the
ground grid is in the picture, and about how much of the 256 KiB per-frame work area the
smoke trails take (what does not fit is silently not drawn).
   python3 tools/showgen/check.py [zero_a5.mpa ...] [--timeline]"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aircraft  # noqa: E402
import articulated  # noqa: E402
import animations  # noqa: E402
from sim import Simulation, rotate, sub  # noqa: E402

WIDTH, HEIGHT = 800, 600
MAG = 0.70710677 * WIDTH
FAR = 10000.0
FPS = 20
# Work-area bytes of one queued trail segment per style bit (render-list nodes and their
# vertex arrays on a 64-bit build), and what the area holds for queued primitives.
SEGMENT_BYTES = {1: 2 * 148, 2: 92, 4: 2 * 92, 8: 8 * 176, 16: 16 * 92}
AREA = 256 * 1024 - 8192


_LENGTHS = {}


def lengths():
    if _LENGTHS:
        return _LENGTHS
    out = _LENGTHS
    for name, build in aircraft.ALL.items():
        m = build()
        zs = [v[2] for v in m.vertices]
        xs = [v[0] for v in m.vertices]
        out[name] = max(max(zs) - min(zs), max(xs) - min(xs))
    for name, plain in articulated.LOOKS_LIKE.items():
        out[name] = out[plain]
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


def in_view(eye, zoom, p, q):
    """Whether a segment from p to q may reach the picture (both ends tested, with a
    margin); a cheap stand-in for the visibility test."""
    a, qa = project(eye, zoom, p)
    b, qb = project(eye, zoom, q)
    for s in (a, b):
        if s is not None and -200 <= s[0] < WIDTH + 200 and -200 <= s[1] < HEIGHT + 200:
            return True
    return False


def smoke_bytes(sim, anim, t, eye, zoom):
    """Estimated work-area bytes of every trail at time t: points at the frame rate in the
    emission intervals, walked newest first with the level-of-detail steps."""
    total = 0
    for i, obj in enumerate(anim.objects):
        for smoke in obj.smoke:
            steps, boxes = (1, 2, 3), (100.0, 500.0)
            if smoke.lod:
                steps, boxes = (smoke.lod[0], smoke.lod[2], smoke.lod[4]), (smoke.lod[1], smoke.lod[3])
            per = sum(b for bit, b in SEGMENT_BYTES.items() if smoke.styles & bit)
            for t0, t1 in smoke.intervals:
                times = [t0 + k / FPS for k in range(int((min(t, t1) - t0) * FPS) + 1)]
                times = [u for u in times if smoke.min_age <= t - u <= smoke.max_age]
                if len(times) < 2:
                    continue
                points = [sim.pose(i, u)[0] for u in times]
                k = len(points) - 1
                while k > 0:
                    d = [abs(eye[0][c] - points[k][c]) for c in range(3)]
                    st = steps[2]
                    for b in (0, 1):
                        if all(x < boxes[b] for x in d):
                            st = steps[b]
                            break
                    j = max(0, k - max(1, st))
                    if in_view(eye, zoom, points[k], points[j]):
                        total += per
                    k = j
    return total


def limits(anim):
    """What the loader would refuse or drop: too many objects, cameras, zoom keys, path
    segments, smoke slots or emission intervals."""
    problems = []
    if len(anim.objects) > 64:
        problems.append("%d objects (64 at most)" % len(anim.objects))
    cameras = [h for h in anim.head if h[0] in ("CAM", "FXC")]
    if len(cameras) > 8:
        problems.append("%d cameras (8 at most)" % len(cameras))
    for h in cameras:
        if len(h[2]) > 16:
            problems.append("a camera with %d zoom keys (16 at most)" % len(h[2]))
    for o in anim.objects:
        if len(o.segments) > 128:
            problems.append("object %d has %d segments (128 at most)" % (o.index, len(o.segments)))
        if len(o.smoke) > 4:
            problems.append("object %d has %d smoke slots (4 at most)" % (o.index, len(o.smoke)))
        for k in o.smoke:
            if len(k.intervals) > 8:
                problems.append("object %d has a slot with %d intervals (8 at most)" % (o.index, len(k.intervals)))
    return problems


def check(name, anim, timeline=False, step=0.05):
    for problem in limits(anim):
        print("%s  OVER A LIMIT: %s" % (name, problem))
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
    worst = (0, 0.0)
    t = first
    while t < last:
        eye, zoom = sim.camera(t)
        if any(o.smoke for o in anim.objects) and frames % 10 == 0:
            worst = max(worst, (smoke_bytes(sim, anim, t, eye, zoom), t))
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
    print("%s  %s  %.1f s, %d frames, grid in %d%%, smoke at most %d KiB (%d%% of the area) at %.1f s" % (
        name, anim.name, last - first, frames, 100 * grid // max(frames, 1), worst[0] // 1024, 100 * worst[0] // AREA,
        worst[1]))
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
