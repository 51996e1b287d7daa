"""The thirteen animations of the show, after the storyboard: one builder function each.
Distances in metres, speeds in metres per second, times in seconds."""

import math

from mpa import Animation, Obj, Smoke, deg, look
from sim import Simulation

SUN = (4000, 9000, -6000)
WHITE = (245, 245, 245)


def chase(anim, leader, offset, seconds, name="chase camera"):
    """A virtual object that keeps its place and attitude relative to the leader."""
    x, y, z = leader.pos
    heading, pitch = look(-offset[0], -offset[1], -offset[2])
    att = (leader.att[0] + heading, leader.att[1] + pitch, leader.att[2])
    cam = anim.add(Obj(pos=(x + offset[0], y + offset[1], z + offset[2]), att=att, note=name))
    cam.seg(seconds, ("KRP", leader), ("KRA", leader))
    return cam


def take_off():
    a = Animation("Take-off")
    jet = a.add(Obj("jet.srf", pos=(0, 1.2, -1500), note="the jet on the runway line"))
    jet.seg(1.5, ("FWD", 0), note="brakes on, afterburner lit")
    jet.seg(8.5, ("ACC", 0, 85), note="take-off run")
    jet.seg(2, ("ACC", 85, 95), ("HPB", 0, deg(10), 0), note="rotate")
    jet.seg(5, ("ACC", 95, 140), ("HPB", 0, deg(8), 0), note="climb out")
    jet.seg(2.5, ("FWD", 140), ("HPB", deg(6), deg(-6), deg(50)), note="roll into the turn")
    jet.seg(7, ("FWD", 140), ("HPB", deg(80), 0, 0), note="climbing turn away")
    jet.seg(2.5, ("FWD", 140), ("HPB", deg(6), 0, deg(-50)), note="roll out")
    jet.seg(5, ("FWD", 140))
    cam = a.add(Obj(pos=(18, 4, -1462), note="the camera, ahead of the jet and to its right"))
    cam.seg(1.5, ("FWD", 0), ("FCS", jet))
    cam.seg(8.5, ("MSR", jet, 9, 5, -27), ("FCS", jet), note="the jet overtakes it")
    cam.seg(7, ("MSR", jet, 34, 4, 10), ("FCS", jet), note="swings round to the side as the jet rotates")
    cam.seg(12, ("MSR", jet, 16, 9, -30), ("FCS", jet), note="drops back behind the turn")
    cam.seg(5, ("MSR", jet, 8, 20, -120), ("FCS", jet), note="lets it go")
    a.riding_camera(cam, zooms=[(0, 1, 1), (29, 1, 1), (34, 2.5, 2.5)])
    a.fixed_light((4000, 7000, 3000))
    return a


def diamond_four():
    a = Animation("Diamond four")
    speed, loop = 110, 11.0
    lead = a.add(Obj("jet.srf", pos=(0, 150, -speed * 6), note="leader"))
    lead.seg(6, ("FWD", speed))
    lead.seg(loop, ("FWD", speed), ("PYR", 65536, 0, 0), note="the loop")
    lead.seg(2, ("FWD", speed))
    lead.seg(5, ("FWD", speed), ("PYR", 0, 0, 65536), note="a roll together")
    lead.seg(2, ("FWD", speed))
    lead.seg(6, ("FWD", speed), ("HPB", deg(-60), deg(10), deg(-40)), note="climbing turn away")
    ribbon = lambda: Smoke(Smoke.RIBBON, WHITE, max_age=15, width=1.5, max_width=6, growth=0.5,
                           offset=(0, 0, -7.5), intervals=[(6.8, 27)], lod=(1, 150, 2, 450, 3))
    lead.smoking(ribbon())
    for dx, dy, dz, name in ((-12, -2, -12, "left wing"), (12, -2, -12, "right wing"), (0, -4, -24, "slot")):
        wing = a.add(Obj("jet.srf", pos=(dx, 150 + dy, -speed * 6 + dz), note=name))
        wing.seg(lead.duration(), ("KRP", lead), ("KRA", lead))
        wing.smoking(ribbon())
    a.fixed_camera(lead, (180, 560, -80), zooms=[(0, 4, 4), (5, 3, 3), (8, 2.4, 2.4), (11.5, 1.5, 1.5), (14, 2.2, 2.2),
                                                  (17, 3, 3), (24, 3.5, 3.5), (32, 5, 5)])
    a.fixed_light((3000, 9000, -1000))
    return a


def centre_line(anim, obj, every=2.0, window=8.0):
    """A virtual object that flies the moving average of obj's path (over window seconds)
    in straight pieces of every seconds: the axis a barrel roll turns about."""
    sim = Simulation(anim)
    first, last = 0.0, obj.duration()

    def at(t):
        # Beyond the ends of the path, carry on straight at the end's velocity.
        end = min(max(t, first), last)
        p = sim.pose(obj.index, end)[0]
        if end == t:
            return p
        near = sim.pose(obj.index, end + (0.5 if end == first else -0.5))[0]
        k = (t - end) / (0.5 if end == first else -0.5)
        return tuple(p[c] + (near[c] - p[c]) * k for c in range(3))

    def mean(t):
        samples = [at(t + (k / 20.0 - 0.5) * window) for k in range(21)]
        return tuple(sum(p[c] for p in samples) / len(samples) for c in range(3))

    start = mean(0.0)
    axis = anim.add(Obj(pos=start, note="the centre line of the rolls"))
    t, here = 0.0, start
    while t < last - 1e-6:
        step = min(every, last - t)
        there = mean(t + step)
        axis.seg(step, ("MTL", round(there[0] - here[0], 2), round(there[1] - here[1], 2), round(there[2] - here[2], 2)))
        t, here = t + step, there
    return axis


def barrel_roll():
    a = Animation("Barrel roll")
    speed, tilt = 75, math.radians(45)
    roll = (int(65536 * math.sin(tilt)), 0, int(65536 * math.cos(tilt)))
    t = a.add(Obj("trainer.srf", pos=(0, 300, -1200), note="trainer"))
    t.seg(5, ("FWD", speed))
    t.seg(8, ("FWD", speed), ("PYR",) + roll, note="barrel roll to the left")
    t.seg(4, ("FWD", speed))
    t.seg(8, ("FWD", speed), ("PYR", roll[0], 0, -roll[2]), note="barrel roll to the right")
    t.seg(6, ("FWD", speed))
    t.smoking(Smoke(Smoke.TUBE, (235, 235, 235), max_age=8, width=1.5, max_width=7, growth=1.0,
                    offset=(0, 0, -4.5), intervals=[(2, 27)], lod=(2, 60, 2, 250, 3)))
    axis = centre_line(a, t, window=5.0)
    x, y, z = axis.pos
    cam = a.add(Obj(pos=(x + 12, y + 6, z - 45), note="rides behind the trainer"))
    cam.seg(2.5, ("PRL", axis), ("FCS", axis))
    cam.seg(4.5, ("MSR", axis, 190, 30, 20), ("FCS", axis), note="swings out to the side")
    cam.seg(20, ("KRP", axis), ("FCS", axis), note="watches both rolls from the side")
    cam.seg(4, ("MSR", axis, 25, 12, -70), ("FCS", axis), note="drops in behind")
    a.riding_camera(cam, zooms=[(0, 1, 1), (3, 1, 1), (7, 2.2, 2.2), (27, 2.2, 2.2), (31, 1.2, 1.2)])
    a.fixed_light((4000, 8000, -5000))
    return a


def pursuit():
    a = Animation("Pursuit")
    lead = a.add(Obj("jet.srf", pos=(0, 400, -500), note="the leader weaves"))
    lead.seg(3, ("FWD", 160))
    for k in range(5):
        s = 1 if k % 2 == 0 else -1
        lead.seg(1.5, ("FWD", 160), ("HPB", s * deg(6), 0, s * deg(60)))
        lead.seg(2.5, ("FWD", 160), ("HPB", s * deg(34), 0, 0))
        lead.seg(1.5, ("FWD", 160), ("HPB", s * deg(6), 0, -s * deg(60)))
    lead.seg(3, ("FWD", 160), ("HPB", 0, deg(25), 0), note="pulls up")
    lead.seg(4, ("FWD", 160), ("HPB", 0, deg(15), deg(180)), note="and rolls")
    lead.smoking(Smoke(Smoke.LINE, (250, 250, 250), max_age=8, offset=(0, 0, -8), intervals=[(1, 40)]))
    chaser = a.add(Obj("jet.srf", pos=(25, 412, -700), note="the chaser keeps its nose on the leader"))
    chaser.seg(10, ("ACC", 175, 168), ("FCS", lead), note="closes in")
    chaser.seg(8, ("ACC", 155, 150), ("FCS", lead), note="overshoots the turn and drops back")
    chaser.seg(8, ("ACC", 172, 166), ("FCS", lead), note="closes to gun range")
    chaser.seg(lead.duration() - 26, ("FWD", 160), ("FCS", lead), note="and holds there")
    # The camera looks where the chaser looks, a little down, from over its shoulder; it
    # moves round the chaser but keeps that relative attitude.
    heading, pitch = look(0 - 25, 400 - 412, -500 + 700)
    cam = a.add(Obj(pos=(25 - 8, 412 + 8, -700 - 38), att=(heading, pitch - deg(6), 0), note="over the chaser's shoulder"))
    cam.seg(12, ("KRP", chaser), ("KRA", chaser))
    cam.seg(9, ("MSR", chaser, 11, 6, -32), ("KRA", chaser), note="over to the right shoulder")
    cam.seg(9, ("MSR", chaser, -3, 13, -36), ("KRA", chaser), note="up above the tail")
    cam.seg(lead.duration() - 33, ("KRP", chaser), ("KRA", chaser))
    cam.seg(3, ("MTR", chaser, -25, 12, -110), ("FCS", chaser), note="falls back")
    a.riding_camera(cam)
    a.fixed_light((-5000, 8000, -3000))
    return a


def framing(anim, obj, point, times, pixels, least=1.0, most=12.0):
    """Zoom keys for a fixed camera at point that keep obj about pixels long on screen."""
    sim = Simulation(anim)
    length = {"airliner.srf": 40.0, "jet.srf": 15.0, "trainer.srf": 10.0, "glider.srf": 15.0,
              "helicopter.srf": 13.0}[obj.shape]
    keys = []
    for t in times:
        p = sim.pose(obj.index, t)[0]
        d = math.dist(p, point)
        z = min(max(pixels * d / (length * 565.7), least), most)
        keys.append((t, round(z, 2), round(z, 2)))
    return keys


def placed(anim, obj, at_time, where):
    """Moves obj's start so that its path passes through where at at_time."""
    p = Simulation(anim).pose(obj.index, at_time)[0]
    obj.pos = tuple(round(obj.pos[c] + where[c] - p[c], 2) for c in range(3))


def low_pass():
    a = Animation("Low pass")
    liner = a.add(Obj("airliner.srf", pos=(0, 0, 0), att=(deg(-40), deg(-3), deg(20)), note="airliner"))
    liner.seg(13, ("FWD", 85), ("HPB", deg(40), deg(3), 0), note="a descending left turn onto the line")
    liner.seg(4, ("FWD", 85), ("HPB", 0, 0, deg(-20)), note="rolls level")
    liner.seg(6, ("FWD", 85), note="the pass")
    liner.seg(4, ("ACC", 85, 95), ("HPB", deg(5), deg(9), deg(28)), note="pulls up into a left turn")
    liner.seg(10, ("ACC", 95, 105), ("HPB", deg(50), 0, 0), note="climbs away")
    placed(a, liner, 20.0, (0, 40, 0))
    cam = (-130, 60, 40)
    zooms = framing(a, liner, cam, [0, 3, 6, 9, 12, 15, 18], 230)
    zooms += [(20.5, 1.0, 1.0), (23, 1.0, 1.0)] + framing(a, liner, cam, [27, 31, 35, 37], 230)
    a.fixed_camera(liner, cam, zooms=[(0, 1, 1)] + zooms[1:])
    a.fixed_light((-6000, 7000, -1500))
    return a


def heart():
    a = Animation("Heart")
    red = (230, 20, 40)
    speed, radius = 60.0, 140.0
    straight = 2.33 * radius / speed  # the side of the heart; the lobe then ends on the middle line
    lobe = radius * math.radians(205) / speed
    bottom = (0, 120, 0)
    for side in (1, -1):
        # Up and out at 45 degrees, then over the top of the lobe down to the cusp; the two
        # halves fly a few metres apart in depth so that they cross at the cusp.
        p = a.add(Obj("trainer.srf", pos=(side * 2, bottom[1], side * 5), att=(-side * deg(90), deg(45), 0),
                      note="%s half" % ("right" if side > 0 else "left")))
        p.seg(straight, ("FWD", speed), note="the side of the heart")
        p.seg(lobe, ("FWD", speed), ("PYR", deg(205), 0, 0), note="the lobe")
        p.seg(2.5, ("FWD", speed), note="down through the middle")
        p.seg(3, ("FWD", speed), ("PYR", deg(-60), 0, 0), note="pulls out")
        p.seg(7, ("FWD", 65), ("HPB", side * deg(60), deg(20), -side * deg(50)), note="away")
        p.smoking(Smoke(Smoke.RIBBON, red, max_age=40, width=8, max_width=22, growth=1.0, offset=(0, 0, -4.5),
                        intervals=[(0.2, straight + lobe)], lod=(1, 150, 2, 400, 3)))
    # Cupid's arrow: a jet in knife-edge flight through the heart, its smoke off inside it.
    arrow = a.add(Obj("jet.srf", pos=(-520, 80, -20), att=(deg(-90), deg(28), deg(90)), note="the arrow"))
    arrow.seg(9, ("FWD", 0))
    arrow.seg(9, ("FWD", 140))
    arrow.smoking(Smoke(Smoke.RIBBON, WHITE, max_age=40, width=4, max_width=6, growth=0.5, offset=(0, 0, -8),
                        intervals=[(10.5, 12.2), (14.2, 15.5)], lod=(1, 150, 2, 400, 3)))
    centre = (0, bottom[1] + 300, 0)
    aim = a.add(Obj(pos=(0, bottom[1] + 60, 0), note="where the camera looks"))
    aim.seg(2, ("FWD", 0))
    aim.seg(11, ("MTS", 0, centre[1] - bottom[1] - 60, 0))
    aim.seg(15, ("FWD", 0))
    off = math.radians(35)
    near, far = 150, 780
    cam = a.add(Obj(pos=(near * math.sin(off), bottom[1] + 20, -near * math.cos(off)), note="the camera"))
    cam.seg(2, ("FWD", 0), ("FCS", aim))
    cam.seg(11, ("MTS", (far - near) * math.sin(off), centre[1] - 140 - bottom[1] - 20, -(far - near) * math.cos(off)),
            ("FCS", aim), note="draws back to show the whole heart")
    cam.seg(15, ("FWD", 0), ("FCS", aim))
    a.riding_camera(cam, zooms=[(0, 1.6, 1.6), (3, 1.6, 1.6), (13, 1.0, 1.0)])
    a.fixed_light((3000, 6000, -6000))
    return a


def bomb_burst():
    a = Animation("Bomb burst")
    colours = [(240, 30, 30), (30, 80, 240), (250, 220, 20), (30, 200, 60), (250, 250, 250)]
    lead = a.add(Obj("jet.srf", pos=(0, 80, -300), att=(0, deg(80), 0), note="leader"))
    lead.seg(7, ("FWD", 140), note="climbing together")
    lead.seg(5, ("MTS", 0, 0, 600), ("HPB", 0, deg(-50), 0), note="over the top")
    lead.seg(6, ("FWD", 130), ("HPB", 0, deg(-20), 0))
    lead.smoking(Smoke(Smoke.RIBBON, colours[4], max_age=14, width=2, max_width=10, growth=1.5, offset=(0, 0, -8),
                       intervals=[(2, 16)]))
    burst = [(deg(0), deg(90)), (deg(72), deg(60)), (deg(144), deg(50)), (deg(-144), deg(50)), (deg(-72), deg(60))]
    slots = [(-18, -4, -15), (18, -4, -15), (-36, -8, -30), (36, -8, -30)]
    for k, (dx, dy, dz) in enumerate(slots):
        # Wingmen ease into their slots, hold them, and break away on their own headings.
        w = a.add(Obj("jet.srf", pos=(dx * 3, 80 + dy * 2 - 40, -300 + dz * 2 - 40), att=(0, deg(80), 0),
                      note="wingman %d" % (k + 1)))
        w.seg(3, ("MSR", lead, dx, dy, dz), ("KRA", lead), note="into the slot")
        w.seg(4, ("KRP", lead), ("KRA", lead))
        heading, _ = burst[k + 1]
        w.seg(5, ("MTS", dx * 12, 0, 500), ("HPB", heading, deg(-60), heading // 2), note="the burst")
        w.seg(6, ("FWD", 130), ("HPB", 0, deg(-15), -heading // 2))
        w.smoking(Smoke(Smoke.RIBBON, colours[k], max_age=14, width=2, max_width=10, growth=1.5, offset=(0, 0, -8),
                        intervals=[(2, 16)]))
    a.fixed_camera(lead, (120, 3, -380), zooms=[(0, 1.2, 1.2), (9, 0.8, 0.8), (18, 0.8, 0.8)])
    a.fixed_light((2000, 9000, -4000))
    return a


def thermal():
    a = Animation("Thermal")
    g = a.add(Obj("glider.srf", pos=(-120, 260, -250), att=(deg(-90), 0, 0), note="glider"))
    g.seg(4, ("ACC", 20, 26), ("HPB", 0, 0, deg(35)), note="into the thermal")
    for k in range(3):
        g.seg(8, ("PRC", 0, 2.2, 26), ("HPB", deg(120), 0, 0), note="circling up")
    g.seg(4, ("PRC", 0, 1.5, 26), ("HPB", deg(40), 0, deg(-35)))
    g.seg(4, ("ACC", 26, 28))
    core = a.add(Obj(pos=(0, 250, -250), note="turns round the thermal and rises with it"))
    core.seg(g.duration(), ("PRC", 0, 1.7, 0), ("HPB", deg(-200), 0, 0))
    cam = a.add(Obj(pos=(0, 290, -520), note="the orbiting camera"))
    cam.seg(g.duration(), ("KRP", core), ("FCS", g))
    sun = a.add(Obj(pos=(-4000, 6000, -3000), note="the light, moving slowly across the sky"))
    sun.seg(g.duration(), ("PRC", 150, 0, 0))
    a.riding_camera(cam)
    a.object_light(sun)
    return a


def helicopter():
    a = Animation("Helicopter")
    h = a.add(Obj("helicopter.srf", pos=(0, 1.56, 0), att=(deg(30), 0, 0), note="helicopter"))
    h.seg(2, ("FWD", 0), note="on the ground")
    h.seg(5, ("MTL", 0, 18, 0), note="lift-off")
    h.seg(4, ("FWD", 0), ("HPB", deg(-75), 0, 0), note="turns in the hover")
    h.seg(2, ("FWD", 0), ("HPB", 0, deg(-10), 0), note="dips the nose")
    h.seg(4, ("PRC", 0, 5, 22), ("HPB", 0, deg(2), 0))
    h.seg(8, ("PRC", 0, 7, 45), ("HPB", deg(20), 0, deg(15)), note="flies away")
    a.fixed_camera(h, (-26, 6, 34), zooms=[(0, 1.3, 1.3), (11, 1.3, 1.3), (25, 3.5, 3.5)])
    a.fixed_light((-4000, 8000, 3000))
    return a


def approach():
    a = Animation("Approach")
    glide = deg(-3)
    liner = a.add(Obj("airliner.srf", pos=(0, 95, -1900), att=(0, glide, 0), note="airliner on the glide slope"))
    liner.seg(21, ("ACC", 78, 72), note="glide")
    liner.seg(4, ("ACC", 72, 68), ("HPB", 0, -glide + deg(1.5), 0), note="flare")
    liner.seg(2, ("FWD", 66), ("HPB", 0, -deg(1.5), 0), note="touchdown")
    liner.seg(12, ("ACC", 66, 0), note="roll-out")
    a.fixed_camera(liner, (45, 2, 150), zooms=[(0, 3.5, 3.5), (16, 1.2, 1.2), (24, 0.8, 0.8), (30, 1.5, 1.5),
                                             (39, 3, 3)])
    a.fixed_light((-3000, 6000, 5000))
    return a


def mirror():
    a = Animation("Mirror")
    low = a.add(Obj("jet.srf", pos=(0, 60, -2200), note="the lower jet"))
    low.seg(22, ("FWD", 120))
    high = a.add(Obj("jet.srf", pos=(0, 67, -2200), att=(0, 0, deg(180)), note="the upper jet, inverted"))
    high.seg(22, ("PRL", low), ("KRA", low))
    low.smoking(Smoke(Smoke.BOX, (90, 160, 255), max_age=3, width=1, max_width=4, growth=1.2, offset=(0, 0, -8),
                      intervals=[(2, 21)]))
    high.smoking(Smoke(Smoke.BOX, (255, 90, 90), max_age=3, width=1, max_width=4, growth=1.2, offset=(0, 0, -8),
                       intervals=[(2, 21)]))
    a.fixed_camera(low, (-60, 3, 0), zooms=[(0, 5, 5), (12, 2, 2), (17, 0.9, 0.9), (19, 1.2, 1.2), (22, 4, 4)])
    a.fixed_light((-4000, 7000, -2000))
    return a


def circuit():
    a = Animation("Circuit")
    def lap(t, legs):
        for length in legs:
            t.seg(length, ("FWD", 65))
            t.seg(1.5, ("FWD", 65), ("HPB", deg(8), 0, deg(35)))
            t.seg(4.0, ("FWD", 65), ("HPB", deg(74), 0, 0))
            t.seg(1.5, ("FWD", 65), ("HPB", deg(8), 0, deg(-35)))
    first = a.add(Obj("trainer.srf", pos=(-300, 150, -700), note="the first trainer"))
    lap(first, [6, 3, 6, 3, 6])
    first.smoking(Smoke(Smoke.LINE | Smoke.EDGES, (255, 200, 60), max_age=25, width=2, max_width=5, growth=0.2,
                        offset=(0, 0, -4.5), intervals=[(0, 60)], lod=(1, 150, 2, 600, 4)))
    second = a.add(Obj("trainer.srf", pos=(-300, 150, -1400), window=(16, 60), note="joins later"))
    second.seg(8, ("FWD", 65), ("HPB", 0, 0, 0))
    lap(second, [6, 3, 6])
    second.smoking(Smoke(Smoke.LINE, (80, 220, 255), max_age=20, offset=(0, 0, -4.5), intervals=[(16, 60)],
                         lod=(1, 150, 2, 600, 4)))
    a.fixed_camera(first, (300, 90, -1050), zooms=[(0, 1.0, 1.0)])
    a.fixed_light(SUN)
    return a


def finale():
    a = Animation("Finale")
    styles = [(Smoke.RIBBON, (250, 60, 60)), (Smoke.LINE, (250, 250, 250)), (Smoke.EDGES, (60, 160, 255)),
              (Smoke.BOX, (255, 210, 40)), (Smoke.TUBE, (120, 255, 120)), (Smoke.RIBBON | Smoke.LINE, (255, 120, 220))]
    lead = None
    members = []
    for k, (style, colour) in enumerate(styles):
        x = (k - 2.5) * 28
        shape = "trainer.srf" if k in (0, 5) else "jet.srf"
        o = a.add(Obj(shape, pos=(x, 300 - abs(k - 2.5) * 6, -1500 - abs(k - 2.5) * 12), note="line abreast %d" % k))
        if lead is None:
            lead = o
            o.seg(6, ("FWD", 110))
            o.seg(2, ("FWD", 110), ("HPB", deg(4), deg(4), deg(30)))
            o.seg(12, ("FWD", 110), ("HPB", deg(150), deg(8), 0), note="the big turn")
            o.seg(2, ("FWD", 110), ("HPB", deg(4), 0, deg(-30)))
            o.seg(8, ("FWD", 110), ("HPB", 0, deg(-12), 0))
        else:
            o.seg(lead.duration(), ("KRP", lead), ("KRA", lead))
        intervals = [(1, 29)] if k % 2 == 0 else [(1, 10), (12, 29)]
        o.smoking(Smoke(style, colour, max_age=8, width=2, max_width=8, growth=1.2, offset=(0, 0, -5),
                        intervals=intervals, lod=(1, 200, 2, 800, 3)))
        members.append(o)
    cam = a.add(Obj(pos=(-260, 330, -1450), note="sweeps from one side of the line to the other"))
    cam.seg(14, ("MSR", lead, 180, 40, 60), ("FCS", members[2]))
    cam.seg(16, ("MSR", lead, 60, 60, -160), ("FCS", members[3]))
    a.riding_camera(cam)
    a.fixed_light(SUN)
    return a


BUILDERS = {
    "zero_a1.mpa": take_off,
    "zero_a2.mpa": diamond_four,
    "zero_a3.mpa": barrel_roll,
    "zero_a4.mpa": pursuit,
    "zero_a5.mpa": low_pass,
    "zero_a6.mpa": heart,
    "zero_a7.mpa": bomb_burst,
    "zero_a8.mpa": thermal,
    "zero_a9.mpa": helicopter,
    "zero_aa.mpa": approach,
    "zero_ab.mpa": mirror,
    "zero_ac.mpa": circuit,
    "zero_ad.mpa": finale,
}

ALL = {name: build().text() for name, build in BUILDERS.items()}
