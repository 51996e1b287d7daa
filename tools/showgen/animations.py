"""The thirteen animations of the show, after the storyboard: one builder function each.
Distances in metres, speeds in metres per second, times in seconds."""

from mpa import Animation, Obj, Smoke, deg, look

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


def barrel_roll():
    a = Animation("Barrel roll")
    t = a.add(Obj("trainer.srf", pos=(0, 300, -1200), note="trainer"))
    t.seg(4, ("FWD", 75))
    t.seg(6, ("FWD", 75), ("PYR", 22000, 0, 65536), note="first roll")
    t.seg(3, ("FWD", 75), ("HPB", 0, 0, 0))
    t.seg(6, ("FWD", 75), ("PYR", 22000, 0, 65536), note="second roll")
    t.seg(5, ("FWD", 75))
    t.smoking(Smoke(Smoke.TUBE, (230, 230, 230), max_age=6, width=1.5, max_width=6, growth=1.0,
                    offset=(0, 0, -4.5), intervals=[(3, 21)]))
    cam = a.add(Obj(pos=(-45, 318, -1250), note="a camera that flies alongside, facing the trainer"))
    cam.seg(t.duration(), ("PRL", t), ("FCS", t))
    a.riding_camera(cam)
    a.fixed_light(SUN)
    return a


def pursuit():
    a = Animation("Pursuit")
    lead = a.add(Obj("jet.srf", pos=(0, 400, -500), note="the leader weaves"))
    lead.seg(3, ("FWD", 160))
    for k in range(4):
        s = 1 if k % 2 == 0 else -1
        lead.seg(1.5, ("FWD", 160), ("HPB", s * deg(6), 0, s * deg(55)))
        lead.seg(2.5, ("FWD", 160), ("HPB", s * deg(30), 0, 0))
        lead.seg(1.5, ("FWD", 160), ("HPB", s * deg(6), 0, -s * deg(55)))
    lead.seg(4, ("FWD", 160), ("HPB", 0, deg(12), 0), note="pulls up")
    lead.smoking(Smoke(Smoke.LINE, (250, 250, 250), max_age=5, offset=(0, 0, -8), intervals=[(1, 30)]))
    chaser = a.add(Obj("jet.srf", pos=(30, 410, -900), note="the chaser keeps its nose on the leader"))
    chaser.seg(8, ("MTR", lead, 15, 5, -160), ("FCS", lead), note="closes in")
    chaser.seg(lead.duration() - 8, ("MTR", lead, -10, 3, -120), ("FCS", lead))
    cam = chase(a, chaser, (4, 3, -22), lead.duration(), "over the chaser's shoulder")
    a.riding_camera(cam)
    a.fixed_light((-5000, 8000, -3000))
    return a


def low_pass():
    a = Animation("Low pass")
    liner = a.add(Obj("airliner.srf", pos=(0, 70, -2600), note="airliner"))
    liner.seg(20, ("FWD", 85), ("HPB", 0, deg(-1), 0))
    liner.seg(6, ("FWD", 85), ("HPB", 0, deg(1), 0), note="the pass")
    liner.seg(12, ("ACC", 85, 95), ("HPB", deg(-25), deg(6), deg(-25)), note="climbs away")
    a.fixed_camera(liner, (-140, 2, 0), zooms=[(0, 6, 6), (20, 1.6, 1.6), (26, 0.9, 0.9), (30, 1.4, 1.4),
                                             (38, 4, 4)])
    a.fixed_light((3000, 7000, 4000))
    return a


def heart():
    a = Animation("Heart")
    red = (230, 20, 40)
    objs = []
    for side in (1, -1):
        # Up and out at 45 degrees, then over the top of the lobe to the cusp.
        p = a.add(Obj("trainer.srf", pos=(side * 4, 250, 0), att=(side * deg(90), deg(45), 0),
                      note="%s half" % ("left" if side > 0 else "right")))
        p.seg(5, ("FWD", 70), note="the point of the heart")
        p.seg(13, ("FWD", 70), ("PYR", deg(215), 0, 0), note="the lobe")
        p.seg(2, ("FWD", 70), ("PYR", deg(35), 0, 0))
        p.seg(8, ("FWD", 75), ("HPB", side * deg(50), deg(25), side * deg(60)), note="away")
        p.smoking(Smoke(Smoke.RIBBON, red, max_age=40, width=6, max_width=14, growth=0.6, offset=(0, 0, -4.5),
                        intervals=[(0.3, 17.5), (19.5, 21)]))
        objs.append(p)
    centre = a.add(Obj(pos=(0, 520, 0), note="the middle of the heart"))
    a.fixed_camera(centre, (0, 420, -1150), zooms=[(0, 1.1, 1.1), (18, 1.0, 1.0), (28, 0.9, 0.9)])
    a.fixed_light((0, 3000, -6000))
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
