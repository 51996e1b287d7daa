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


def framing(anim, obj, viewer, times, pixels, least=1.0, most=12.0):
    """Zoom keys that keep obj about pixels long on screen, seen from viewer: a fixed
    point, or an object that carries the camera."""
    sim = Simulation(anim)
    length = {"airliner.srf": 40.0, "jet.srf": 15.0, "trainer.srf": 10.0, "glider.srf": 15.0,
              "helicopter.srf": 13.0}[obj.shape]
    keys = []
    for t in times:
        p = sim.pose(obj.index, t)[0]
        eye = sim.pose(viewer.index, t)[0] if isinstance(viewer, Obj) else viewer
        d = math.dist(p, eye)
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
    speed, radius, alt = 60.0, 140.0, 300
    straight = 2.33 * radius / speed  # the side of the heart; the lobe then ends on the middle line
    rate = speed / radius  # radians per second in the lobe's turn
    lobe = math.radians(205) / rate
    bank = deg(50)
    for side in (1, -1):
        # Drawn flat in the sky, seen from above: out at 45 degrees, round the lobe in a level
        # turn, in to the cusp. The halves fly a few metres apart in height so that they
        # cross at the cusp.
        p = a.add(Obj("trainer.srf", pos=(side * 2, alt + side * 4, 0), att=(-side * deg(45), 0, 0),
                      note="%s half" % ("right" if side > 0 else "left")))
        p.seg(straight, ("FWD", speed), note="the side of the heart")
        p.seg(1, ("FWD", speed), ("HPB", side * deg(math.degrees(rate)), 0, side * bank), note="rolls into the lobe")
        p.seg(lobe - 2, ("FWD", speed), ("HPB", side * deg(math.degrees(rate * (lobe - 2))), 0, 0), note="the lobe")
        p.seg(1, ("FWD", speed), ("HPB", side * deg(math.degrees(rate)), 0, -side * bank), note="rolls out")
        p.seg(3, ("FWD", speed), note="in through the middle")
        p.seg(3, ("FWD", speed), ("HPB", side * deg(70), deg(10), side * deg(45)))
        p.seg(8, ("FWD", speed), ("HPB", side * deg(40), 0, -side * deg(45)), note="away")
        p.smoking(Smoke(Smoke.RIBBON, red, max_age=40, width=8, max_width=20, growth=1.0, offset=(0, 0, -4.5),
                        intervals=[(0.2, straight + lobe)], lod=(1, 150, 2, 400, 3)))
    # Cupid's arrow: a jet straight through the heart once it is drawn, its smoke off inside.
    arrow = a.add(Obj("jet.srf", pos=(0, alt + 10, 212), att=(deg(-62), 0, 0), note="the arrow"))
    arrow.seg(30, ("FWD", 140))
    placed(a, arrow, 18.5, (0, alt + 10, 212))
    sim = Simulation(a)
    outline = [sim.pose(i, k * 0.05)[0] for i in (0, 1) for k in range(4, int((straight + lobe) * 20))]
    inside = [k * 0.02 for k in range(int(12 / 0.02), int(25 / 0.02))
              if min(math.hypot(p[0] - q[0], p[2] - q[2]) for q in outline
                     for p in [sim.pose(arrow.index, k * 0.02)[0]]) < 8]
    t_in, t_out = round(inside[0] - 0.1, 2), round(inside[-1] + 0.15, 2)
    arrow.smoking(Smoke(Smoke.RIBBON, WHITE, max_age=40, width=5, max_width=7, growth=0.5, offset=(0, 0, -8),
                        intervals=[(t_in - 3.2, t_in), (t_out, t_out + 2.2)], lod=(1, 150, 2, 400, 3)))
    centre = (0, alt, 200)
    aim = a.add(Obj(pos=(0, alt, 40), note="where the camera looks"))
    aim.seg(1, ("FWD", 0))
    aim.seg(12, ("MTS", 0, 0, centre[2] - 40))
    aim.seg(17, ("FWD", 0))
    cam = a.add(Obj(pos=(0, alt + 60, -110), note="the camera"))
    cam.seg(1, ("FWD", 0), ("FCS", aim))
    cam.seg(12, ("MTS", 0, 660 - 60, -440 + 110), ("FCS", aim), note="rises to show the whole heart")
    cam.seg(17, ("FWD", 0), ("FCS", aim))
    a.riding_camera(cam, zooms=[(0, 1.3, 1.3), (2, 1.3, 1.3), (13, 1.45, 1.45)])
    a.fixed_light((2000, 9000, -5000))
    return a


def bomb_burst():
    a = Animation("Bomb burst")
    colours = [(250, 250, 250), (240, 30, 30), (40, 90, 250), (250, 220, 20), (30, 210, 70)]
    speed = 150
    lead = a.add(Obj("jet.srf", pos=(0, 60, -speed * 4), note="leader"))
    lead.seg(4, ("FWD", speed), note="low over the crowd")
    lead.seg(2.5, ("FWD", speed), ("PYR", deg(90), 0, 0), note="pulls up into the vertical")
    lead.seg(2.5, ("ACC", speed, 115), note="climbing together")
    # The break: each jet rolls to its own direction, then pulls over the top.
    burst = [0, 55, -55, 110, -110]
    slots = [(-14, -2, -12), (14, -2, -12), (-28, -4, -24), (28, -4, -24)]
    jets = [lead]
    for k, (dx, dy, dz) in enumerate(slots):
        w = a.add(Obj("jet.srf", pos=(dx * 2.5, 60 + dy - 8, -speed * 4 + dz * 2 - 30), note="wingman %d" % (k + 1)))
        w.seg(3, ("MSR", lead, dx, dy, dz), ("KRA", lead), note="eases into the arrowhead")
        w.seg(lead.duration() - 3, ("KRP", lead), ("KRA", lead))
        jets.append(w)
    # The break: each jet turns in its own direction by pitching and yawing together, so
    # that its wings stay square to the crowd and the smoke shows its full width.
    for k, j in enumerate(jets):
        c, s_ = math.cos(math.radians(burst[k])), math.sin(math.radians(burst[k]))
        j.seg(4.5, ("ACC", 115, 120), ("PYR", deg(140 * c), deg(140 * s_), 0), note="the burst")
        j.seg(3, ("ACC", 120, 150), note="down and out")
        j.seg(4, ("FWD", 150), ("PYR", deg(-50 * c), deg(-50 * s_), 0), note="pulls out")
        j.seg(3, ("FWD", 150))
        j.smoking(Smoke(Smoke.RIBBON, colours[k], max_age=22, width=3, max_width=15, growth=1.5, offset=(0, 0, -8),
                        intervals=[(4, 23)], lod=(1, 120, 3, 400, 4)))
    centre = a.add(Obj(pos=lead.pos, note="what the camera looks at: the leader, then the middle of the burst"))
    centre.seg(9.5, ("KRP", lead))
    centre.seg(4, ("MTS", 0, 0, -30))
    centre.seg(10, ("MTS", 0, -400, -30))
    a.fixed_camera(centre, (140, 2, -420), zooms=[(0, 1.6, 1.6), (3, 1.2, 1.2), (9.5, 1.6, 1.6), (12, 1.1, 1.1),
                                                  (16, 0.75, 0.75), (23, 0.75, 0.75)])
    a.fixed_light((1000, 7000, -6000))
    return a


def thermal():
    a = Animation("Thermal")
    speed, climb, bank = 25.0, 2.0, deg(32)
    turn = 120 / 8.0  # degrees per second
    g = a.add(Obj("glider.srf", pos=(-160, 240, -260), att=(deg(-70), deg(-2), 0), note="glider"))
    g.seg(5, ("ACC", 20, speed), ("HPB", 0, deg(2), 0), note="glides into the thermal")
    g.seg(2, ("FWD", speed), ("HPB", deg(turn * 1), 0, bank), note="rolls into the turn")
    circling = 34
    g.seg(circling, ("PRC", 0, climb, speed), ("HPB", deg(turn * circling), 0, 0), note="circling up")
    g.seg(2, ("PRC", 0, climb / 2, speed), ("HPB", deg(turn * 1), 0, -bank), note="rolls out")
    g.seg(4, ("ACC", speed, 30), note="and glides away")
    # The middle of the circles, rising with the glider: found by averaging a whole turn.
    sim = Simulation(a)
    start = 7.0
    ring = [sim.pose(g.index, start + k * 0.1)[0] for k in range(int(360 / turn / 0.1))]
    middle = tuple(sum(p[c] for p in ring) / len(ring) for c in range(3))
    core = a.add(Obj(pos=(middle[0], middle[1] - climb * 360 / turn / 2, middle[2]),
                     note="the core of the thermal, rising with the glider and turning slowly the other way"))
    core.seg(start, ("FWD", 0))
    core.seg(circling + 2, ("PRC", 0, climb, 0), ("HPB", deg(-110), 0, 0))
    core.seg(6, ("FWD", 0))
    x, y, z = g.pos
    cam = a.add(Obj(pos=(x + 20, y + 16, z - 45), note="the camera: behind the glider, then orbiting the core"))
    cam.seg(4, ("PRL", g), ("FCS", g))
    cam.seg(6, ("MSR", core, 0, 40, -140), ("FCS", g), note="takes its place just outside the circles")
    cam.seg(circling - 1, ("KRP", core), ("FCS", g), note="orbits the thermal the other way; the glider passes close")
    cam.seg(6, ("MSR", core, 180, 60, -150), ("FCS", g), note="watches it leave")
    sun = a.add(Obj(pos=(x + 20 - 1500, y + 16 + 4000, z - 45 - 3000), note="the light, high behind the camera"))
    sun.seg(g.duration(), ("KRP", cam))
    a.riding_camera(cam, zooms=[(0, 1.0, 1.0), (4, 1.0, 1.0)] + framing(a, g, cam, [7 + 3 * k for k in range(14)], 170,
                                                                      most=2.6))
    a.object_light(sun)
    return a


def helicopter():
    a = Animation("Helicopter")
    h = a.add(Obj("helicopter.srf", pos=(0, 1.56, 0), att=(deg(-50), 0, 0), note="helicopter"))
    h.seg(2.5, ("FWD", 0), note="on the pad")
    h.seg(4.5, ("MTL", 0, 14, 0), note="lifts off")
    h.seg(1, ("FWD", 0), note="hovers")
    h.seg(5, ("FWD", 0), ("HPB", deg(180), 0, 0), note="turns on the spot")
    h.seg(4, ("MTS", -16, 4, 0), note="side-steps to the left")
    h.seg(2, ("FWD", 0), ("HPB", 0, deg(-10), 0), note="dips the nose")
    h.seg(4, ("PRC", 0, 3, 18), ("HPB", 0, deg(3), 0), note="gathers speed")
    h.seg(4, ("PRC", 0, 6, 40), ("HPB", 0, deg(2), 0), note="climbs out across the field")
    h.seg(2, ("PRC", 0, 3, 42), ("HPB", deg(-6), 0, deg(-28)), note="banks to the right")
    h.seg(11, ("PRC", 0, 3, 42), ("HPB", deg(-150), 0, 0), note="and turns back round the field")
    h.seg(2, ("PRC", 0, 3, 42), ("HPB", deg(-6), 0, deg(28)))
    h.seg(2, ("PRC", 0, 3, 42))
    cam = (-26, 30, 32)
    zooms = [(0, 1.5, 1.5), (11, 1.5, 1.5)] + framing(a, h, cam, [17, 20, 23, 26, 29, 32, 35, 38, 41, 44], 200, least=1.5)
    a.fixed_camera(h, cam, zooms=zooms)
    a.fixed_light((-250, 500, 350))
    return a


def approach():
    a = Animation("Approach")
    glide = deg(-3)
    liner = a.add(Obj("airliner.srf", pos=(0, 0, 0), att=(0, glide, 0), note="airliner on the glide slope"))
    liner.seg(22, ("ACC", 78, 72), note="down the glide slope")
    liner.seg(6, ("ACC", 72, 64), ("HPB", 0, -glide, 0), note="flare: the descent dies away")
    liner.seg(14, ("ACC", 64, 12), note="touchdown and roll-out")
    liner.seg(4, ("ACC", 12, 0), note="stops")
    # Placed so that the wheels reach the runway at the end of the flare.
    placed(a, liner, 28, (0, 3.1, 0))
    # A camera ship flies alongside down the slope, then slows and lets the airliner land
    # ahead of it; the camera itself turns to keep the airliner in view.
    x, y, z = liner.pos
    dolly = a.add(Obj(pos=(x + 70, y + 14, z + 45), att=liner.att, note="the camera ship"))
    dolly.seg(16, ("MTR", liner, 55, 8, -25), note="drifts back along the airliner's side")
    dolly.seg(8, ("ACC", 68, 0), note="slows to a stop beside the runway")
    dolly.seg(22, ("FWD", 0))
    cam = a.add(Obj(pos=dolly.pos, note="the camera, on the ship, turned to the airliner"))
    cam.seg(liner.duration(), ("KRP", dolly), ("FCS", liner))
    zooms = [(0, 1.0, 1.0), (22, 1.0, 1.0)] + framing(a, liner, cam, [25, 28, 31, 34, 38, 42, 46], 260, least=1.0)
    a.riding_camera(cam, zooms=zooms)
    a.fixed_light((5000, 7000, -1000))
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
