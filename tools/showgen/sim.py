"""Evaluates an Animation (mpa.py) the way playback does, tick by tick, so that shots can
be checked without rendering: object poses at any time, the camera's eye and zoom.
Attitudes are binary-angle triples (heading, pitch, bank) rebuilt as the runtime rebuilds
them; trigonometry is exact here where the runtime uses tables, so poses agree to a
fraction of a metre, which is all the checks need."""

import math

TURN = 65536


def _rad(a):
    return a * 2 * math.pi / TURN


def _angle2(c, s):
    """The binary angle of the vector (cos part c, sin part s), as the runtime's
    arctangent gives it (0 for a vector of about zero length)."""
    if abs(c) < 1e-4 and abs(s) < 1e-4:
        return 0
    return int(math.atan2(s, c) * TURN / (2 * math.pi))


def rotate(att, v, inverse=False):
    """Body axes to world by the attitude (bank, then pitch, then heading), or back."""
    h, p, b = (_rad(a) for a in att)
    ch, sh, cp, sp, cb, sb = math.cos(h), math.sin(h), math.cos(p), math.sin(p), math.cos(b), math.sin(b)
    x, y, z = v
    if not inverse:
        x1, y1 = x * cb - y * sb, y * cb + x * sb
        z1, y2 = z * cp - y1 * sp, z * sp + y1 * cp
        return (x1 * ch - z1 * sh, y2, z1 * ch + x1 * sh)
    x1, z1 = x * ch + z * sh, z * ch - x * sh
    y1, z2 = y * cp - z1 * sp, z1 * cp + y * sp
    return (x1 * cb + y1 * sb, y1 * cb - x1 * sb, z2)


def vectors(att):
    return rotate(att, (0, 0, 1)), rotate(att, (0, 1, 0))


def direction_to_attitude(d):
    x, y, z = d
    if abs(x) <= 1e-4 and abs(z) <= 1e-4:
        return (0, 16384 if y >= 0 else -16384, 0)
    heading = _angle2(z, -x)
    return (heading, _angle2(math.hypot(x, z), y), 0)


def vectors_to_attitude(f, u):
    h, p, _ = direction_to_attitude(f)
    sh, ch, sp, cp = math.sin(_rad(h)), math.cos(_rad(h)), math.sin(_rad(p)), math.cos(_rad(p))
    t1 = u[0] * ch + u[2] * sh
    t2 = u[2] * ch - u[0] * sh
    t3 = u[1] * cp - t2 * sp
    return (h, p, _angle2(t3, -t1))


def turn_attitude(att, pitch, heading):
    f, u = vectors((heading, pitch, 0))
    return vectors_to_attitude(rotate(att, f), rotate(att, u))


def _div(k, change, duration):
    if duration <= 0:
        return change
    q = abs(k * change) // duration
    return q if k * change >= 0 else -q


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


class Track:
    """One object's evaluated path: a pose per tick from its start tick on."""

    def __init__(self, obj, clock):
        self.obj = obj
        self.start = int(obj.window[0] / clock) if obj.window else 0
        self.end = int(obj.window[1] / clock) if obj.window else 10000
        self.init = (tuple(float(c) for c in obj.pos), tuple(int(a) for a in obj.att))
        self.segments = []
        tick = self.start
        for seconds, move, turn, _ in obj.segments:
            d = int(seconds / clock + 0.1)
            self.segments.append([tick, tick + d, d, move or ("FWD", 100.0), turn or ("HPB", 0, 0, 0), None])
            tick += d
        self.frames = [self.init] * (tick - self.start + 1)
        self.last = self.start - 1 if self.start <= 0 else -1
        self.running = self.init

    def tick_pose(self, tick):
        if tick >= self.last:
            return self.running
        if tick < self.start:
            return self.init
        i = tick - self.start
        return self.frames[i] if i < len(self.frames) else self.running


class Simulation:
    def __init__(self, anim):
        self.anim = anim
        self.clock = anim.clock or 0.03
        self.tracks = [Track(o, self.clock) for o in anim.objects]
        for i, t in enumerate(self.tracks):
            if t.segments:
                self._compute_to(i, t.segments[-1][1])

    def _index(self, word):
        return word.index if hasattr(word, "index") else int(word)

    def _compute_to(self, i, tick):
        t = self.tracks[i]
        if t.last >= tick:
            return
        for seg in t.segments:
            if seg[1] <= t.last:
                continue
            if tick < seg[0]:
                break
            self._segment(i, seg)

    def _segment(self, i, seg):
        t = self.tracks[i]
        s, e, d, move, turn, _ = seg
        work = t.running
        seg[5] = work
        if move[0] in ("MTR", "MSR", "KRP", "PRL"):
            self._compute_to(self._index(move[1]), e)
        if turn[0] in ("KRA", "FCS"):
            self._compute_to(self._index(turn[1]), e)
        for j in range(s, e + 1):
            if j < t.last or (j == t.last and turn[0] != "FCS"):
                continue
            pos = self._move(seg, work, j)
            work = (pos, self._turn(seg, (pos, work[1]), j))
            slot = j - t.start
            if 0 <= slot < len(t.frames):
                t.frames[slot] = work
            t.running = work
            t.last = j

    def _move(self, seg, work, j):
        s, e, d, move, turn, start = seg
        k = j - s
        f = k / d if d > 0 else 1.0
        mode = move[0]
        pos, att = work
        if mode in ("FWD", "ACC"):
            if j <= s:
                return pos
            v = float(move[1])
            if mode == "ACC":
                v += (float(move[2]) - v) * f
            return add(pos, scale(rotate(att, (0, 0, 1)), v * self.clock))
        if mode == "PRC":
            if j <= s:
                return pos
            return add(pos, rotate(att, scale(tuple(float(c) for c in move[1:4]), self.clock)))
        if mode in ("MTL", "MTS"):
            if mode == "MTS":
                f = (1 - math.cos(math.pi * int(32768 * f) / 32768)) / 2
            return add(start[0], rotate(start[1], scale(tuple(float(c) for c in move[1:4]), f)))
        n = self.tracks[self._index(move[1])]
        ns, nj = n.tick_pose(s), n.tick_pose(j)
        if mode == "PRL":
            return add(start[0], sub(nj[0], ns[0]))
        local = rotate(ns[1], sub(start[0], ns[0]), inverse=True)
        if mode in ("MTR", "MSR"):
            if mode == "MSR":
                f = (1 - math.cos(math.pi * int(32768 * f) / 32768)) / 2
            target = tuple(float(c) for c in move[2:5])
            local = add(local, scale(sub(target, local), f))
        return add(nj[0], rotate(nj[1], local))

    def _turn(self, seg, work, j):
        s, e, d, move, turn, start = seg
        k = j - s
        mode = turn[0]
        pos, att = work
        if mode == "HPB":
            a0 = start[1]
            return tuple(a0[c] + _div(k, int(turn[1 + c]), d) for c in range(3))
        if mode == "PYR":
            h, p, b = att
            b += _div(1, int(turn[3]), d)
            return turn_attitude((h, p, b), _div(1, int(turn[1]), d), _div(1, int(turn[2]), d))
        n = self.tracks[self._index(turn[1])]
        nj = n.tick_pose(j)
        if mode == "KRA":
            ns = n.tick_pose(s)
            f, u = vectors(start[1])
            f = rotate(nj[1], rotate(ns[1], f, inverse=True))
            u = rotate(nj[1], rotate(ns[1], u, inverse=True))
            return vectors_to_attitude(f, u)
        a = direction_to_attitude(sub(nj[0], pos))
        if j == s:
            seg[5] = (start[0], a)
        return a

    # --- at a time ------------------------------------------------------------------------------
    def pose(self, i, t):
        """The interpolated pose (position, forward, up) of object i at time t."""
        u = t / self.clock
        k = int(u)
        g = u - k
        tr = self.tracks[i]
        a, b = tr.tick_pose(k), tr.tick_pose(k + 1)
        pos = add(a[0], scale(sub(b[0], a[0]), g))
        fa, ua = vectors(a[1])
        fb, ub = vectors(b[1])
        f = add(scale(fa, 1 - g), scale(fb, g))
        u_ = add(scale(ua, 1 - g), scale(ub, g))
        return pos, vectors_to_attitude(f, u_)

    def play_range(self):
        first, last = None, None
        for tr in self.tracks:
            if not tr.segments:
                continue
            s, e = tr.segments[0][0] * self.clock, tr.segments[-1][1] * self.clock
            first = s if first is None else min(first, s)
            last = e if last is None else max(last, e)
        return (first or 0.0, last or 0.0)

    def camera(self, t, index=0):
        """Eye position and attitude of the camera at time t, and its zoom."""
        cams = [h for h in self.anim.head if h[0] in ("CAM", "FXC")]
        cam = cams[index]
        target = self.pose(cam[1].index, t)
        if cam[0] == "CAM":
            eye = target
        else:
            point = tuple(float(c) for c in cam[3])
            eye = (point, direction_to_attitude(sub(target[0], point)))
        return eye, zoom_at(cam[2], t)

    def light(self, t):
        mode = None
        for h in self.anim.head:
            if h[0] == "FXL":
                mode = tuple(float(c) for c in h[1])
            elif h[0] == "LIG":
                mode = self.tracks[h[1].index].tick_pose(int(t / self.clock))[0]
        return mode or (0.0, 0.0, 0.0)


def zoom_at(keys, t):
    keys = sorted(keys, key=lambda k: k[0])
    if not keys:
        return 1.0
    if t < keys[0][0]:
        return keys[0][1]
    if t >= keys[-1][0]:
        return keys[-1][1]
    for (t0, z0, _), (t1, z1, _) in zip(keys, keys[1:]):
        if t0 <= t <= t1:
            if t1 - t0 < 1e-4 or z0 < 1e-4:
                return z0
            return z0 * (z1 / z0) ** ((t - t0) / (t1 - t0))
    return keys[-1][1]
