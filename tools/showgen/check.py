"""Checks the show's shots without rendering: for each animation, second by second, how
large every aircraft appears through camera 0 (pixels along its length in the show's
picture), whether it is in the picture, whether its lit side faces the camera, whether the
ground grid is in the picture, and about how much of the per-frame work area the queued
smoke trails and models take (what does not fit is silently not drawn). The renderer's
limits (picture, projection, frame period, work area, flush reserve, bytes per queued
primitive) come from the contrail-limits program of the build tree, or --limits PROGRAM.

Then, frame by frame, the film's goals, measured by projecting every face of every aircraft
model through the camera onto a grid of 4 x 4 pixel cells (what the picture covers, less
the overlaps): the share of frames in which the largest aircraft in the picture covers at
least 0.5 % of it, the longest stretch with no aircraft in the picture (a stretch that runs
to the end is a fly-out, allowed up to FLY_OUT seconds), frames in which the near plane
cuts into an aircraft, and each animation's length; the table ends with the whole cycle's
length when all thirteen are checked.
Exit status 1 when an animation goes over a limit or the work area or misses a goal, 2
when the limits cannot be had.
   python3 tools/showgen/check.py [zero_a5.mpa ...] [--timeline] [--limits PROGRAM]"""

import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import aircraft  # noqa: E402
import articulated  # noqa: E402
import animations  # noqa: E402
from sim import Simulation, rotate, sub  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
LIMITS_PROGRAM = os.path.join("tools", "limits", "contrail-limits")

# Set by use_limits from the renderer's own numbers.
WIDTH = HEIGHT = MAG = NEAR = FAR = FPS = AREA = MODEL_BYTES = None
SEGMENT_BYTES = {}
LOADER = {}  # the animation loader's table sizes by name

# The film's goals.
LENGTH = (25.0, 45.0)      # seconds, each animation
CYCLE = (360.0, 540.0)     # seconds, the thirteen
COVER = 0.005              # of the picture, by the largest aircraft in it ...
COVER_SHARE = 0.90         # ... in this share of the frames
GAP = 1.0                  # seconds with no aircraft in the picture, at most
FLY_OUT = 3.0              # seconds, a gap that runs to the end
CELL = 4                   # pixels, the side of a coverage cell


def fail(message):
    """Ends the check with status 2: it could not be made."""
    print("check.py: " + message, file=sys.stderr)
    sys.exit(2)


def read_limits(program=None):
    """The "name value" lines that contrail-limits prints, as numbers by name. Without a
    program given, the first build directory of the source tree that holds one."""
    if program is None:
        for entry in sorted(os.listdir(ROOT)):
            candidate = os.path.join(ROOT, entry, LIMITS_PROGRAM)
            if entry.startswith("build") and os.access(candidate, os.X_OK):
                program = candidate
                break
        else:
            fail("no %s under a build directory; build the target contrail-limits or pass "
                 "--limits PROGRAM" % LIMITS_PROGRAM)
    try:
        out = subprocess.run([program], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        fail("cannot run %s: %s" % (program, e))
    return {name: float(value) for name, value in (line.split() for line in out.splitlines())}


def use_limits(limits):
    global WIDTH, HEIGHT, MAG, NEAR, FAR, FPS, AREA, MODEL_BYTES, SEGMENT_BYTES, LOADER
    WIDTH, HEIGHT = int(limits["width"]), int(limits["height"])
    MAG, NEAR, FAR = limits["magnification"], limits["near_z"], limits["far_z"]
    FPS = 1000.0 / limits["frame_ms"]
    # Queued primitives may use the main work area up to the flush's reserve.
    AREA = int(limits["work_area_bytes"] - limits["flush_reserve_bytes"])
    MODEL_BYTES = int(limits["model_bytes"])
    line, triangle, smooth = (int(limits[k]) for k in ("line_bytes", "triangle_bytes", "smooth_triangle_bytes"))
    # What one trail segment queues per style bit, as the smoke drawing makes it: two
    # triangles (ribbon), a line (centre), two lines (edges), eight smooth triangles
    # (tube), sixteen lines (cage).
    SEGMENT_BYTES = {1: 2 * triangle, 2: line, 4: 2 * line, 8: 8 * smooth, 16: 16 * line}
    LOADER = {k[len("max_"):]: int(v) for k, v in limits.items() if k.startswith("max_")}


def project(eye, zoom, p):
    q = rotate(eye[1], sub(p, eye[0]), inverse=True)
    if q[2] < NEAR:
        return None, q
    return (WIDTH / 2 + q[0] / q[2] * MAG * zoom, HEIGHT / 2 - q[1] / q[2] * MAG * zoom), q


_SHAPES = {}


def shape_faces(shape):
    """The vertices and faces (vertex indices, reference point, normal) of a model file of
    the show; an articulated one by the plain model it looks like."""
    if shape not in _SHAPES:
        m = aircraft.ALL[articulated.LOOKS_LIKE.get(shape, shape)]()
        _SHAPES[shape] = (m.vertices, [(indices, p, n) for indices, _, p, n, _ in m.faces])
    return _SHAPES[shape]


def matrix(att):
    """The columns of the attitude's rotation (body axes in world coordinates)."""
    return [rotate(att, e) for e in ((1, 0, 0), (0, 1, 0), (0, 0, 1))]


def cover(eye, zoom, shape, pos, att):
    """The picture cells (index row x columns + column) that the model at the pose covers
    seen from the eye, and whether the near plane cuts into it inside the picture."""
    vertices, faces = shape_faces(shape)
    # Model to eye coordinates: q = E^-1 (pos - eye + A v).
    axes = [rotate(eye[1], c, inverse=True) for c in matrix(att)]
    t = rotate(eye[1], sub(pos, eye[0]), inverse=True)
    ax, ay, az = axes
    qs = [(ax[0] * x + ay[0] * y + az[0] * z + t[0], ax[1] * x + ay[1] * y + az[1] * z + t[1],
           ax[2] * x + ay[2] * y + az[2] * z + t[2]) for x, y, z in vertices]
    k = MAG * zoom
    cols, rows = WIDTH // CELL, HEIGHT // CELL
    cells = set()
    cut = False
    for indices, p, n in faces:
        # Faces turned away are not drawn.
        pc = (ax[0] * p[0] + ay[0] * p[1] + az[0] * p[2] + t[0], ax[1] * p[0] + ay[1] * p[1] + az[1] * p[2] + t[1],
              ax[2] * p[0] + ay[2] * p[1] + az[2] * p[2] + t[2])
        nc = (ax[0] * n[0] + ay[0] * n[1] + az[0] * n[2], ax[1] * n[0] + ay[1] * n[1] + az[1] * n[2],
              ax[2] * n[0] + ay[2] * n[1] + az[2] * n[2])
        if pc[0] * nc[0] + pc[1] * nc[1] + pc[2] * nc[2] >= 0:
            continue
        pts = [qs[i] for i in indices]
        if min(q[2] for q in pts) < NEAR:
            if not cut and max(q[2] for q in pts) >= NEAR:
                # Where the face's edges cross the near plane: in the picture, it is cut there.
                for a, b in zip(pts, pts[1:] + pts[:1]):
                    if (a[2] < NEAR) != (b[2] < NEAR):
                        f = (NEAR - a[2]) / (b[2] - a[2])
                        x = WIDTH / 2 + (a[0] + (b[0] - a[0]) * f) / NEAR * k
                        y = HEIGHT / 2 - (a[1] + (b[1] - a[1]) * f) / NEAR * k
                        cut = cut or (0 <= x < WIDTH and 0 <= y < HEIGHT)
            continue
        sx = [(WIDTH / 2 + q[0] / q[2] * k) / CELL - 0.5 for q in pts]
        sy = [(HEIGHT / 2 - q[1] / q[2] * k) / CELL - 0.5 for q in pts]
        # Cells whose centres lie inside the polygon, row by row.
        for r in range(max(0, int(math.ceil(min(sy)))), min(rows - 1, int(math.floor(max(sy)))) + 1):
            xs = []
            for i in range(len(pts)):
                y0, y1 = sy[i - 1], sy[i]
                if (y0 <= r < y1) or (y1 <= r < y0):
                    xs.append(sx[i - 1] + (r - y0) * (sx[i] - sx[i - 1]) / (y1 - y0))
            xs.sort()
            for x0, x1 in zip(xs[::2], xs[1::2]):
                c0, c1 = max(0, int(math.ceil(x0))), min(cols - 1, int(math.floor(x1)))
                cells.update(range(r * cols + c0, r * cols + c1 + 1))
    return cells, cut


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

    def over(count, limit, what):
        if count > LOADER[limit]:
            problems.append("%s %d (%d at most)" % (what, count, LOADER[limit]))

    over(len(anim.objects), "objects", "objects")
    cameras = [h for h in anim.head if h[0] in ("CAM", "FXC")]
    over(len(cameras), "cameras", "cameras")
    for h in cameras:
        over(len(h[2]), "zoom_keys", "zoom keys of a camera")
    for o in anim.objects:
        over(len(o.segments), "segments", "path segments of object %d" % o.index)
        over(len(o.smoke), "smoke_slots", "smoke slots of object %d" % o.index)
        for k in o.smoke:
            over(len(k.intervals), "intervals", "emission intervals of a slot of object %d" % o.index)
    return problems


def check(name, anim, timeline=False):
    """Prints the animation's report and returns whether it keeps within the limits and
    the work area, and its film measures (see film)."""
    problems = limits(anim)
    for problem in problems:
        print("%s  OVER A LIMIT: %s" % (name, problem))
    step = 1.0 / FPS
    sim = Simulation(anim)
    first, last = sim.play_range()
    shaped = [i for i, o in enumerate(anim.objects) if o.shape]
    seen = {i: 0 for i in shaped}
    sizes = {i: [] for i in shaped}
    lit = {i: 0 for i in shaped}
    grid = frames = 0
    low = {i: 1e9 for i in shaped}
    rows = []
    worst = (0, 0.0)
    covered, crops = [], []  # per frame: the largest aircraft's cells, all aircraft's cells
    t = first
    while t < last:
        eye, zoom = sim.camera(t)
        if frames % 10 == 0:
            # Each model is one node until the flush draws it from the reserve.
            queued = MODEL_BYTES * len(shaped)
            if any(o.smoke for o in anim.objects):
                queued += smoke_bytes(sim, anim, t, eye, zoom)
            worst = max(worst, (queued, t))
        light = sim.light(t)
        frames += 1
        g = grid_visible(eye, zoom)
        grid += g
        row = []
        largest, anywhere, cut = 0, set(), False
        for i in shaped:
            obj = anim.objects[i]
            pos, att = sim.pose(i, t)
            if not obj.window or obj.window[0] <= t <= obj.window[1]:
                cells, c = cover(eye, zoom, obj.shape, pos, att)
                largest = max(largest, len(cells))
                anywhere |= cells
                cut = cut or c
                if c:
                    crops.append((t, i))
            low[i] = min(low[i], pos[1])
            screen, q = project(eye, zoom, pos)
            px = articulated.length(obj.shape) / max(q[2], 1e-3) * MAG * zoom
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
        covered.append((largest, len(anywhere)))
        rows.append((t, g, row, eye, zoom, largest))
        t += step
    print("%s  %s  %.1f s, %d frames, grid in %d%%, queued at most %d KiB (%d%% of the %d KiB free) at %.1f s" % (
        name, anim.name, last - first, frames, 100 * grid // max(frames, 1), worst[0] // 1024, 100 * worst[0] // AREA,
        AREA // 1024, worst[1]))
    if worst[0] > AREA:
        print("%s  OVER THE WORK AREA: %d KiB queued at %.1f s, %d KiB free" % (name, worst[0] // 1024, worst[1],
                                                                                AREA // 1024))
    for i in shaped:
        s = sorted(sizes[i])
        med = s[len(s) // 2] if s else 0
        print("  %2d %-15s in view %3d%%  size min %4d median %4d max %4d  lit %3d%%  lowest %.1f m" % (
            i, anim.objects[i].shape, 100 * seen[i] // max(frames, 1), s[0] if s else 0, med, s[-1] if s else 0,
            100 * lit[i] // max(seen[i], 1), low[i]))
    if timeline:
        picture = (WIDTH // CELL) * (HEIGHT // CELL)
        for t, g, row, eye, zoom, largest in rows[::int(round(1 / step))]:
            e = eye[0]
            print("  %5.1f %s eye (%6.0f %5.0f %6.0f) zoom %4.1f cover %5.2f%% | %s" % (
                t, "G" if g else ".", e[0], e[1], e[2], zoom, 100.0 * largest / picture, " ".join(row)))
    for t, i in crops[:5]:
        print("%s  the near plane cuts object %d at %.2f s" % (name, i, t))
    return not problems and worst[0] <= AREA, film(anim, last - first, step, covered, crops)


def film(anim, length, step, covered, crops):
    """The film's measures of an animation from its frames' coverage (cells of the largest
    aircraft, cells of all): length, share of frames with the largest aircraft covering
    COVER of the picture, the longest stretch with no aircraft in the picture before the
    end and the one that runs to the end, frames cut by the near plane; and the goals it
    misses."""
    picture = (WIDTH // CELL) * (HEIGHT // CELL)
    share = sum(1 for largest, _ in covered if largest >= COVER * picture) / max(len(covered), 1)
    gaps, run = [0], 0
    for _, anywhere in covered:
        run = run + 1 if anywhere == 0 else 0
        gaps.append(run)
    end = run * step
    gap = max(g for k, g in enumerate(gaps) if k < len(gaps) - run) * step if run < len(covered) else end
    cut = len({t for t, _ in crops})
    misses = []
    if not LENGTH[0] <= length <= LENGTH[1]:
        misses.append("length")
    if share < COVER_SHARE:
        misses.append("cover")
    if gap > GAP:
        misses.append("gap")
    if end > FLY_OUT:
        misses.append("fly-out")
    if cut:
        misses.append("near plane")
    return {"title": anim.name, "length": length, "share": share, "gap": gap, "end": end, "cut": cut,
            "misses": misses}


def table(measures):
    """The goals table; False when an animation misses a goal or the cycle is too short or
    too long (the cycle only when all thirteen are measured)."""
    print()
    print("%-12s %-14s %8s %12s %9s %9s %6s  %s" % ("animation", "title", "length", "cover>=%.1f%%" % (100 * COVER),
                                                     "gap", "fly-out", "cuts", "misses"))
    print("%-12s %-14s %8s %12s %9s %9s %6s" % ("goal", "", "%g-%g s" % LENGTH, ">= %d%%" % (100 * COVER_SHARE),
                                               "<= %g s" % GAP, "<= %g s" % FLY_OUT, "0"))
    ok = True
    for name, m in measures:
        print("%-12s %-14s %6.1f s %11d%% %7.2f s %7.2f s %6d  %s" % (
            name, m["title"][:14], m["length"], int(100 * m["share"]), m["gap"], m["end"], m["cut"],
            ", ".join(m["misses"]) or "-"))
        ok = ok and not m["misses"]
    if len(measures) == len(animations.BUILDERS):
        cycle = sum(m["length"] for _, m in measures)
        fits = CYCLE[0] <= cycle <= CYCLE[1]
        print("%-12s %-14s %6.1f s   (goal %g-%g s)%s" % ("cycle", "", cycle, CYCLE[0], CYCLE[1],
                                                         "" if fits else "  MISSES"))
        ok = ok and fits
    return ok


def main():
    argv = sys.argv[1:]
    program = None
    if "--limits" in argv:
        at = argv.index("--limits")
        if at + 1 >= len(argv):
            fail("--limits needs the path of the contrail-limits program")
        program = argv[at + 1]
        del argv[at:at + 2]
    use_limits(read_limits(program))
    timeline = "--timeline" in argv
    names = [a for a in argv if not a.startswith("--")] or list(animations.BUILDERS)
    ok, measures = True, []
    for name in names:
        within, measure = check(name, animations.BUILDERS[name](), timeline)
        ok = ok and within
        measures.append((name, measure))
    ok = table(measures) and ok
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
