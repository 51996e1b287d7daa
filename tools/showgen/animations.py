"""The thirteen animations of the show, staged as a film after the storyboard: one builder
function each. Distances in metres, speeds in metres per second, times in seconds. Each
opens on an establishing shot and then keeps its main aircraft large in the picture, with
cameras on virtual objects that track, orbit, ride along or stand still, cuts between shots
(cut), zoom keys computed from the paths (framing) and the horizon in most shots. Several
builders evaluate their own paths (sim.py) to place a camera, time a smoke interval or
choose zoom keys, so the numbers in the files follow from the manoeuvres; check.py measures
every animation against the film's goals (length, the aircraft's share of the picture,
stretches with no aircraft in it, near-plane cuts) and the renderer's limits.

What the show covers, and where (file zero_aN.mpa, N below):

  move modes    FWD  all thirteen                        turn modes  HPB  1 2 3 4 5 6 8 9 a b c d
                ACC  1 4 5 7 8 a                                     PYR  2 (loop, roll) 3 (barrel rolls)
                PRC  8 9                                                  6 (the heart's pull-ups) 7 b d
                MTL  3 (axis of the rolls) 6 7 8 9 a b c d (cuts)    KRA  2 (riding the loop) 4 7 8 a b d
                MTS  9                                               FCS  1 2 3 4 6 7 8 9 a b c d
                MSR  1 2 3 4 6 7 a d (cameras swinging round a moving aircraft)
                KRP  2 3 4 6 7 8 9 a b c d (wingmen, riding cameras, chase views)
                PRL  2 (level beside the roll) b
  cameras       FXC  5 (the runway camera)               CAM  1 2 3 4 6 7 8 9 a b c d
  zoom keys     MAG  1 2 3 4 5 7 8 9 a b c d (3 5 8 9 a: keys computed from the distance; 5 lets
                the approach grow)
  light         FXL  all but 8 and d                     LIG  8 d (a light riding behind the camera)
  smoke         ribbon 2 6 7 d   centre line 4 c d   ribbon edges c d   box b d   wire tube 3 d
  SB (level of detail) 2 3 6 7 b c d   SI (intervals) 2 3 4 6 (two: the arrow) 7 b c d (two)
  TIM windows   c
  aircraft      jet, red 1 4 (the leader)   jet, team 2 6 7   jet, grey 4 (the chaser) d
                jet, black and gold b d   trainer, yellow 3 c   trainer, blue and white c d
                glider 8   airliner 5 a   helicopter 9
  moving parts  jet.dyn 1 (gear and flaps up after lift-off)   airliner.dyn a (gear and flaps
                down on the approach)   trainer.dyn 3 c and trainer_blue.dyn c d (propeller)
                helicopter.dyn 9 (rotors)
"""

import math

import articulated
from articulated import spin_keys
import scenery
from mpa import Animation, Obj, Smoke, deg, look
from sim import Simulation, add, rotate, sub

WHITE = (245, 245, 245)


def placed(anim, obj, at_time, where):
    """Moves obj's start so that its path passes through where at at_time."""
    p = Simulation(anim).pose(obj.index, at_time)[0]
    obj.pos = tuple(round(obj.pos[c] + where[c] - p[c], 2) for c in range(3))


def framing(anim, obj, viewer, times, pixels, least=1.0, most=12.0, hold=1.0):
    """Zoom keys that keep obj about pixels long on screen (an 800-pixel-wide view, where
    zoom 1 magnifies 565.7), seen from viewer: a fixed point, or an object that carries
    the camera. Between keys the zoom changes exponentially, which is close to following
    a steadily approaching or receding aircraft. With hold below 1 the zoom follows only
    that power of the distance: obj is pixels long at the first key and grows as it comes
    closer (shrinks as it goes), so that an approach still reads as one."""
    sim = Simulation(anim)
    length = articulated.length(obj.shape)
    keys = []
    first = None
    for t in times:
        p = sim.pose(obj.index, t)[0]
        eye = sim.pose(viewer.index, t)[0] if isinstance(viewer, Obj) else viewer
        d = math.dist(p, eye)
        first = first or d
        z = min(max(pixels * first / (length * 565.7) * (d / first) ** hold, least), most)
        keys.append((t, round(z, 2), round(z, 2)))
    return keys


def centre_line(anim, obj, every=2.0, window=8.0):
    """A virtual object that flies the moving average of obj's path (over window seconds)
    in straight pieces of every seconds. Averaged over a whole barrel roll it is the axis
    the roll turns about; over a shorter window it follows the aircraft loosely, as a
    camera operator would."""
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


def cut(anim, obj, where):
    """A cut in the path of obj (a camera's object): it jumps in one tick to the world point
    where, keeping its attitude. The jump starts on a tick that a frame falls on (every
    0.15 s at a 0.03 s tick), holding the last segment's move a moment longer if need be,
    so that no frame shows a point between the two places."""
    sim = Simulation(anim)
    clock = sim.clock
    ticks = sum(int(seconds / clock + 0.1) for seconds, _, _, _ in obj.segments)
    pad = -ticks % 5
    if pad:
        _, move, turn, _ = obj.segments[-1]
        obj.seg(pad * clock, move, turn)
        sim = Simulation(anim)
        ticks += pad
    pos, att = sim.tracks[obj.index].tick_pose(ticks)
    local = rotate(att, sub(where, pos), inverse=True)
    obj.seg(clock, ("MTL",) + tuple(round(c, 2) for c in local), note="cut")


def take_off():
    a = Animation("Take-off")
    jet = a.add(Obj("jet.dyn", pos=(0, 1.2, -1500), note="the jet on the runway line"))
    jet.states = [(13, 0), (17, 1)]  # gear and flaps come up during the climb-out
    jet.seg(1.5, ("FWD", 0), note="brakes on, afterburner lit")
    jet.seg(8.5, ("ACC", 0, 85), note="take-off run")
    jet.seg(2, ("ACC", 85, 95), ("HPB", 0, deg(10), 0), note="rotate")
    jet.seg(5, ("ACC", 95, 140), ("HPB", 0, deg(8), 0), note="climb out")
    jet.seg(2.5, ("FWD", 140), ("HPB", deg(6), deg(-6), deg(50)), note="roll into the turn")
    jet.seg(7, ("FWD", 140), ("HPB", deg(80), 0, 0), note="climbing turn away")
    jet.seg(2.5, ("FWD", 140), ("HPB", deg(6), 0, deg(-50)), note="roll out")
    jet.seg(4, ("FWD", 140), ("HPB", 0, deg(5), 0))
    # The camera starts low, ahead of the jet and to its right, runs beside it down the
    # runway, drops below its flight path for the rotation and the gear coming up, rides
    # above the turn and lets it go at the end.
    cam = a.add(Obj(pos=(13, 3.5, -1478), note="the camera, ahead of the jet and to its right"))
    cam.seg(1.5, ("FWD", 0), ("FCS", jet))
    cam.seg(8.5, ("MSR", jet, 15, 2.5, -4), ("FCS", jet), note="runs beside it as it overtakes")
    cam.seg(7, ("MSR", jet, 20, -5, 6), ("FCS", jet), note="below the climb-out, ahead: the gear comes up")
    cam.seg(12, ("MSR", jet, 13, 3, -38), ("FCS", jet), note="behind the turn, a little above it and outside")
    cam.seg(4, ("MSR", jet, 4, 10, -90), ("FCS", jet), note="lets it go")
    a.riding_camera(cam, zooms=[(0, 1, 1), (18, 1, 1), (22, 1.3, 1.3), (29, 1.3, 1.3), (33, 1.8, 1.8)])
    a.fixed_light((-3000, 6000, -5000))
    return a


def diamond_four():
    a = Animation("Diamond four")
    speed, approach, loop = 110, 6.0, 11.0
    lead = a.add(Obj("jet_team.srf", pos=(0, 150, -speed * approach), note="leader"))
    lead.seg(approach, ("FWD", speed))
    lead.seg(loop, ("FWD", speed), ("PYR", 65536, 0, 0), note="the loop")
    lead.seg(2, ("FWD", speed))
    lead.seg(5, ("FWD", speed), ("PYR", 0, 0, 65536), note="a roll together")
    lead.seg(2, ("FWD", speed))
    lead.seg(6, ("FWD", speed), ("HPB", deg(-70), deg(12), deg(-40)), note="climbing turn away")
    ribbon = lambda: Smoke(Smoke.RIBBON, WHITE, max_age=15, width=1.5, max_width=6, growth=0.5,
                           offset=(0, 0, -7.5), intervals=[(approach + 0.8, 31)], lod=(1, 150, 2, 450, 3))
    lead.smoking(ribbon())
    for dx, dy, dz, name in ((-12, -2, -12, "left wing"), (12, -2, -12, "right wing"), (0, -4, -24, "slot")):
        wing = a.add(Obj("jet_team.srf", pos=(dx, 150 + dy, -speed * approach + dz), note=name))
        wing.seg(lead.duration(), ("KRP", lead), ("KRA", lead))
        wing.smoking(ribbon())
    # The camera meets the diamond ahead of it and to the left, swings round behind and above
    # it and rides there through the loop, looking down on the four and their ribbons while
    # the horizon wheels round; it holds its place with the horizon level while they roll,
    # then drops back and watches them climb away.
    x, y, z = lead.pos
    cam = a.add(Obj(pos=(x - 10, y + 25, z + 45), note="the camera"))
    cam.seg(3.5, ("MSR", lead, -36, 30, -4), ("FCS", lead), note="meets the diamond, swings above its left wing")
    cam.seg(2.5, ("MSR", lead, 0, 22, -62), ("FCS", lead), note="and round behind and above it")
    cam.seg(loop + 2, ("KRP", lead), ("KRA", lead), note="rides with it through the loop")
    cam.seg(7, ("PRL", lead), ("FCS", lead), note="level, while the four roll")
    cam.seg(6, ("MSR", lead, -25, -8, -70), ("FCS", lead), note="drops back and below")
    a.riding_camera(cam, zooms=[(0, 1, 1), (24, 1, 1), (32, 1.5, 1.5)])
    a.fixed_light((3000, 9000, -1000))
    return a


def barrel_roll():
    a = Animation("Barrel roll")
    speed, tilt = 75, math.radians(45)
    roll = (int(65536 * math.sin(tilt)), 0, int(65536 * math.cos(tilt)))
    t = a.add(Obj("trainer.dyn", pos=(0, 300, -1200), note="trainer"))
    t.seg(4, ("FWD", speed))
    t.seg(8, ("FWD", speed), ("PYR",) + roll, note="barrel roll to the left")
    t.seg(4, ("FWD", speed))
    t.seg(8, ("FWD", speed), ("PYR", roll[0], 0, -roll[2]), note="barrel roll to the right")
    t.seg(7, ("FWD", speed), ("HPB", deg(40), deg(8), 0), note="climbs away in a gentle turn")
    t.states = spin_keys(t.duration())
    t.smoking(Smoke(Smoke.TUBE, (235, 235, 235), max_age=8, width=1.5, max_width=7, growth=1.0,
                    offset=(0, 0, -4.5), intervals=[(2, 26)], lod=(2, 60, 2, 250, 3)))
    # The camera meets the trainer head on, lets it pass and falls in behind it on the axis
    # the rolls turn about, a little below it, so that the trainer circles the axis against
    # the sky above the horizon and the corkscrew of smoke reads in depth; it turns to keep
    # the trainer in the middle and zooms to hold its size.
    axis = centre_line(a, t, window=8.0)
    x, y, z = axis.pos
    cam = a.add(Obj(pos=(x - 26, y + 3, z + 50), note="the camera"))
    cam.seg(4, ("MSR", axis, 6, -15, -90), ("FCS", t), note="from ahead of the trainer round to behind it")
    cam.seg(23, ("KRP", axis), ("FCS", t), note="behind the rolls")
    cam.seg(4, ("MSR", axis, 10, -5, -70), ("FCS", t), note="closes in")
    a.riding_camera(cam, zooms=[(0, 1, 1)] + framing(a, t, cam, [3 + 2 * k for k in range(15)], 260, most=5))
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
    chaser = a.add(Obj("jet_grey.srf", pos=(15, 405, -590), note="the chaser keeps its nose on the leader"))
    chaser.seg(10, ("ACC", 166, 162), ("FCS", lead), note="closes in")
    chaser.seg(8, ("ACC", 158, 156), ("FCS", lead), note="overshoots the turn and drops back")
    chaser.seg(8, ("ACC", 164, 161), ("FCS", lead), note="closes to gun range")
    chaser.seg(lead.duration() - 26, ("FWD", 160), ("FCS", lead), note="and holds there")
    # The camera opens ahead of the leader looking back at the hunted and the hunter behind
    # it, flies back past both to look over the chaser's shoulder, keeping the chaser's
    # attitude relative to its own as it moves round it, and falls back at the end.
    x, y, z = lead.pos
    cam = a.add(Obj(pos=(x - 7, y + 6, z + 26), note="the camera"))
    cam.seg(7, ("MSR", lead, -10, 5, 24), ("FCS", lead), note="ahead of the leader, looking back")
    cam.seg(4, ("MSR", chaser, -9, 7, -30), ("FCS", chaser), note="back past both, to the chaser's shoulder")
    cam.seg(11, ("KRP", chaser), ("KRA", chaser), note="over the chaser's left shoulder")
    cam.seg(8, ("MSR", chaser, -2, 12, -34), ("KRA", chaser), note="up above the tail")
    cam.seg(lead.duration() - 30, ("MSR", chaser, -14, 8, -55), ("FCS", chaser), note="falls back")
    a.riding_camera(cam, zooms=[(0, 1, 1), (11, 1, 1), (13, 1.5, 1.5), (32, 1.5, 1.5), (37.5, 2, 2)])
    a.fixed_light((-5000, 8000, -3000))
    return a


def low_pass():
    a = Animation("Low pass")
    liner = a.add(Obj("airliner.srf", pos=(0, 0, 0), att=(deg(-40), deg(-3), deg(25)), note="airliner"))
    liner.seg(8, ("FWD", 85), ("HPB", deg(40), deg(3), 0), note="a descending left turn onto the line")
    liner.seg(3, ("FWD", 85), ("HPB", 0, 0, deg(-25)), note="rolls level")
    liner.seg(6, ("FWD", 85), note="the pass")
    liner.seg(4, ("ACC", 85, 95), ("HPB", deg(5), deg(9), deg(28)), note="pulls up into a left turn")
    liner.seg(7, ("ACC", 95, 105), ("HPB", deg(35), 0, 0), note="climbs away")
    placed(a, liner, 14.0, (0, 30, 0))
    # The camera stands on the grass beside the runway. On the approach its zoom follows
    # only the square root of the distance, so that the airliner, large from the start, keeps
    # growing until it fills the picture as it passes; going away, the zoom holds its size.
    cam = (42, 2.5, 70)
    zooms = framing(a, liner, cam, [0, 3, 6, 9, 11, 13], 230, most=16, hold=0.5)
    zooms += [(15, 1.0, 1.0)] + framing(a, liner, cam, [18, 21, 24, 28], 380, most=16)
    a.fixed_camera(liner, cam, zooms=zooms)
    a.fixed_light((-6000, 7000, -1500))
    return a


def heart():
    a = Animation("Heart")
    red = (230, 20, 40)
    speed, radius, low, dip = 70.0, 90.0, 90.0, 420.0
    # Drawn upright, by pulling: the pair comes in low along +z, pulls up into the vertical
    # and climbs up the heart's middle line; one of them rolls half a turn on the way, so
    # that at the dip between the lobes they pull apart, each round a lobe (225 degrees of a
    # circle), then straight down at 45 degrees to cross at the point, and out towards the
    # crowd's side of the heart. They fly 12 m apart across the heart's plane.
    pull = math.pi / 2 * radius / speed
    climb = (dip - low - radius) / speed
    lobe = math.radians(225) * radius / speed
    down = (1 + 1 / math.sqrt(2)) * radius * math.sqrt(2) / speed
    approach = 4.0
    start = approach + pull + climb  # at the dip
    point = start + lobe + down      # at the point, where they cross
    halves = []
    for side in (-1, 1):
        p = a.add(Obj("jet_team.srf", pos=(side * 6, low, -radius - speed * approach),
                      note="the half on the %s z side" % ("-" if side < 0 else "+")))
        p.seg(approach, ("FWD", speed), note="in low")
        p.seg(pull, ("FWD", speed), ("PYR", deg(90), 0, 0), note="pulls up into the vertical")
        if side > 0:
            p.seg(0.5, ("FWD", speed))
            p.seg(1.5, ("FWD", speed), ("PYR", 0, 0, deg(180)), note="half a roll: it will pull the other way")
            p.seg(climb - 2, ("FWD", speed))
        else:
            p.seg(climb, ("FWD", speed), note="climbs up the middle")
        p.seg(lobe, ("FWD", speed), ("PYR", deg(225), 0, 0), note="the lobe")
        p.seg(down, ("FWD", speed), note="down to the point")
        p.seg(2.5, ("FWD", speed), ("PYR", deg(45), side * deg(45), 0), note="pulls out, turning to the crowd's side")
        p.seg(10, ("FWD", speed), ("HPB", 0, deg(6), 0))
        p.smoking(Smoke(Smoke.RIBBON, red, max_age=40, width=8, max_width=16, growth=1.0, offset=(0, 0, -4.5),
                        intervals=[(start, point)], lod=(1, 150, 2, 400, 3)))
        halves.append(p)
    # Cupid's arrow: a third jet up through the heart once it is drawn, its smoke off inside.
    arrow = a.add(Obj("jet_team.srf", att=(0, deg(25), 0), window=(point, point + 12.5), note="the arrow"))
    arrow.seg(12.5, ("FWD", 120))
    placed(a, arrow, point + 4, (0, dip - 1.1 * radius, 0))
    sim = Simulation(a)
    outline = [sim.pose(h.index, start + k * 0.05)[0] for h in halves for k in range(int((point - start) * 20))]
    inside = [k * 0.02 for k in range(int(point / 0.02), int((point + 8) / 0.02))
              if min(math.hypot(q[1] - p[1], q[2] - p[2]) for q in outline
                     for p in [sim.pose(arrow.index, k * 0.02)[0]]) < 8]
    t_in, t_out = round(inside[0] - 0.1, 2), round(inside[-1] + 0.15, 2)
    arrow.smoking(Smoke(Smoke.RIBBON, WHITE, max_age=40, width=5, max_width=7, growth=0.5, offset=(0, 0, -8),
                        intervals=[(t_in - 2.5, t_in), (t_out, t_out + 2.5)], lod=(1, 150, 2, 400, 3)))
    # The camera rides beside the pair as it comes in and climbs, then beside the -z half, a
    # little inside its lobe, where the ribbon shows its width, and down to the point. There
    # it cuts to the crowd's side, 45 degrees off the heart's face, as the arrow goes
    # through, and cuts back to ride ahead of the -z half and below it, looking back past it
    # at the heart, as it flies out.
    first = halves[0]
    x, y, z = first.pos
    cam = a.add(Obj(pos=(x - 30, y + 4, z + 30), note="the camera"))
    cam.seg(approach, ("MSR", first, -32, -3, 6), ("FCS", first), note="beside the pair as it comes in")
    cam.seg(pull + climb, ("KRP", first), ("FCS", first), note="and up the middle")
    cam.seg(3, ("MSR", first, -28, 18, -26), ("FCS", first), note="inside the lobe")
    cam.seg(point - start - 0.5, ("KRP", first), ("FCS", first), note="round it and down to the point")
    mid = (0.0, dip - 0.6 * radius, 0.0)
    aim = a.add(Obj(pos=mid, note="the middle of the heart"))
    aim.seg(first.duration(), ("FWD", 0))
    cut(a, cam, (mid[0] - 255, mid[1], mid[2] - 255))
    cam.seg(2.4, ("FWD", 0), ("FCS", aim), note="the whole heart, the arrow through it")
    sim = Simulation(a)
    t = cam.duration() + 0.03
    pos, att = sim.pose(first.index, t)
    cut(a, cam, tuple(pos[c] + rotate(att, (-22, -8, 40))[c] for c in range(3)))
    cam.seg(first.duration() - cam.duration(), ("KRP", first), ("FCS", first), note="ahead of the -z half, below")
    a.riding_camera(cam)
    a.fixed_light((-6000, 7000, -3000))
    return a


# Shots last whole multiples of this, whole in ticks (0.03 s) and in 50 ms frames, so that
# every cut between them falls on a tick that a frame falls on.
BEAT = 0.15
# The tower's cab (the airfield's tower stands at x 230, z 230), where a camera stands.
TOWER_CAB = (230, 26, 230)


def ground(anim, seconds):
    """A still, unturned virtual object at the origin: a camera placed relative to it
    stands at a world point."""
    return anim.add(Obj(note="the origin, for cameras standing on the ground")).seg(seconds, ("FWD", 0))


def shot(seconds, node, offset, turn, move=None, zoom=1.0, size=None, of=None, most=8.0, note=None):
    """One shot for cutting_camera: seconds long (rounded to a whole number of beats); a
    cut to offset in node's frame, then move (by default keeping that place on node);
    turn FCS or KRA on the object it looks at; zoom held, or keys that keep an aircraft
    (of, by default the one it looks at) about size pixels long (up to most)."""
    return dict(seconds=round(seconds / BEAT) * BEAT, node=node, offset=offset, turn=turn, move=move, zoom=zoom,
                size=size, of=of or turn[1], most=most, note=note)


def cutting_camera(anim, shots):
    """A camera cut like a film, shot after shot (see shot): each opens with a cut to its
    offset in its node's frame (a world point when the node is the ground), then keeps
    that place on the node for the rest of the shot, or makes its move (a swing, say).
    The turn is FCS (the camera looks at an object) or KRA (a ride: the camera keeps the
    attitude it has a tick after the cut, looking at the object, as the object turns).
    Adds the camera with its zoom keys and returns it."""
    clock = Simulation(anim).clock
    cam, zooms, t0 = None, [], 0.0
    for s in shots:
        node, turn = s["node"], s["turn"]
        # Where the cut lands, a tick after it starts (the first shot starts there).
        landing = t0 + clock if cam else 0.0
        p, att = Simulation(anim).pose(node.index, landing)
        where = tuple(round(p[c] + rotate(att, s["offset"])[c], 2) for c in range(3))
        if cam:
            cut(anim, cam, where)
        else:
            cam = anim.add(Obj(pos=where, note="the camera, cutting between shots"))
        hold = round(t0 + s["seconds"] - landing, 2)
        move = s["move"] or ("KRP", node)
        if turn[0] == "KRA":
            cam.seg(clock, ("KRP", node), ("FCS", turn[1]), note=s["note"])
            cam.seg(round(hold - clock, 2), move, turn)
        else:
            cam.seg(hold, move, turn, note=s["note"])
        # The frame at a cut still shows the shot before it, at that shot's zoom.
        t1 = round(t0 + s["seconds"], 2)
        if s["size"]:
            n = max(1, int((t1 - landing) / 3))
            zooms += framing(anim, s["of"], cam, [round(landing + (t1 - landing) * k / n, 2) for k in range(n + 1)],
                             s["size"], most=s["most"])
        else:
            zooms += [(round(landing, 2), s["zoom"], s["zoom"]), (t1, s["zoom"], s["zoom"])]
        t0 = t1
    anim.riding_camera(cam, zooms=zooms)
    return cam


def light_behind(anim, cam, offset=(-1500, 4000, -3000)):
    """A light riding with the camera at offset in its frame (by default high behind it
    and to its left), so that the side of the aircraft it looks at is the lit one."""
    p, att = Simulation(anim).pose(cam.index, 0.0)
    at = rotate(att, offset)
    sun = anim.add(Obj(pos=tuple(round(p[c] + at[c], 1) for c in range(3)), note="the light, high behind the camera"))
    sun.seg(cam.duration(), ("KRP", cam))
    anim.object_light(sun)


def bomb_burst():
    a = Animation("Bomb burst")
    colours = [(250, 250, 250), (240, 30, 30), (40, 90, 250), (250, 220, 20), (30, 210, 70)]
    speed = 150
    lead = a.add(Obj("jet_team.srf", pos=(0, 60, -speed * 3), note="leader"))
    lead.seg(3, ("FWD", speed), note="low past the crowd")
    lead.seg(2.5, ("FWD", speed), ("PYR", deg(90), 0, 0), note="pulls up into the vertical")
    lead.seg(2.5, ("ACC", speed, 115), note="climbing together")
    burst = [0, 55, -55, 110, -110]
    slots = [(-14, -2, -12), (14, -2, -12), (-28, -4, -24), (28, -4, -24)]
    jets = [lead]
    for k, (dx, dy, dz) in enumerate(slots):
        w = a.add(Obj("jet_team.srf", pos=(dx * 1.6, 60 + dy - 4, -speed * 3 + dz * 1.6 - 12),
                      note="wingman %d" % (k + 1)))
        w.seg(2.5, ("MSR", lead, dx, dy, dz), ("KRA", lead), note="closes into the arrowhead")
        w.seg(lead.duration() - 2.5, ("KRP", lead), ("KRA", lead))
        jets.append(w)
    # The break: each jet turns in its own direction by pitching and yawing together, so
    # that its wings stay square to the crowd and the smoke shows its full width.
    for k, j in enumerate(jets):
        c, s_ = math.cos(math.radians(burst[k])), math.sin(math.radians(burst[k]))
        j.seg(4.5, ("ACC", 115, 120), ("PYR", deg(140 * c), deg(140 * s_), 0), note="the burst")
        j.seg(3, ("ACC", 120, 150), note="down and out")
        j.seg(4, ("FWD", 150), ("PYR", deg(-50 * c), deg(-50 * s_), 0), note="pulls out")
        j.seg(9, ("FWD", 150))
        j.smoking(Smoke(Smoke.RIBBON, colours[k], max_age=26, width=3, max_width=15, growth=1.5, offset=(0, 0, -8),
                        intervals=[(3, 23)], lod=(1, 120, 3, 400, 4)))
    g = ground(a, lead.duration())
    cutting_camera(a, [
        shot(3.45, g, (45, 12, -60), ("FCS", lead), size=320, most=10, note="from the crowd line, the five come low"),
        shot(5, lead, (-45, -30, 20), ("FCS", lead), zoom=1.4, note="below them as they pull up"),
        shot(6, lead, (0, -40, 30), ("FCS", lead), zoom=1.4, note="under the leader: the burst opens round it"),
        shot(lead.duration() - 14.45, lead, (25, 8, 80), ("FCS", lead), ("MSR", lead, -35, 4, 40), size=320,
             note="ahead of the leader, swinging round it, the flower of smoke behind it"),
    ])
    a.fixed_light((1000, 7000, -6000))
    return a


def thermal():
    a = Animation("Thermal")
    speed, climb, bank = 25.0, 2.0, deg(32)
    turn = 120 / 8.0  # degrees per second
    g = a.add(Obj("glider.srf", pos=(-160, 240, -260), att=(deg(-70), deg(-2), 0), note="glider"))
    g.seg(4, ("ACC", 20, speed), ("HPB", 0, deg(2), 0), note="glides into the thermal")
    g.seg(2, ("FWD", speed), ("HPB", deg(turn * 1), 0, bank), note="rolls into the turn")
    circling = 22
    g.seg(circling, ("PRC", 0, climb, speed), ("HPB", deg(turn * circling), 0, 0), note="circling up")
    g.seg(2, ("PRC", 0, climb / 2, speed), ("HPB", deg(turn * 1), 0, -bank), note="rolls out")
    g.seg(6, ("ACC", speed, 30), note="and glides away")
    # The middle of the circles, rising with the glider: found by averaging a whole turn.
    sim = Simulation(a)
    start = 6.0
    ring = [sim.pose(g.index, start + k * 0.1)[0] for k in range(int(360 / turn / 0.1))]
    middle = tuple(sum(p[c] for p in ring) / len(ring) for c in range(3))
    core = a.add(Obj(pos=(middle[0], middle[1] - climb * 360 / turn / 2, middle[2]),
                     note="the core of the thermal, rising with the glider and turning slowly the other way"))
    core.seg(start, ("FWD", 0))
    core.seg(circling + 2, ("PRC", 0, climb, 0), ("HPB", deg(-80), 0, 0))
    core.seg(6, ("FWD", 0))
    air = ground(a, g.duration())
    cam = cutting_camera(a, [
        shot(5, g, (-22, 4, 26), ("FCS", g), zoom=1.6, note="ahead and to the side as it glides in"),
        shot(9, core, (0, 30, -125), ("FCS", g), size=470, most=8, note="just outside the circles, orbiting the other way"),
        shot(12, g, (0, 7, -16), ("KRA", g), note="a ride over the tail: the fields turn below"),
        shot(g.duration() - 26, air, (100, 290, -200), ("FCS", g), size=480, most=10,
             note="on its way out: it rolls out and passes"),
    ])
    light_behind(a, cam)
    return a


def helicopter():
    a = Animation("Helicopter")
    h = a.add(Obj("helicopter.dyn", pos=(0, 1.56, 0), att=(deg(-50), 0, 0), note="helicopter"))
    h.seg(2.5, ("FWD", 0), note="on the pad")
    h.seg(4.5, ("MTL", 0, 14, 0), note="lifts off")
    h.seg(1, ("FWD", 0), note="hovers")
    h.seg(4, ("FWD", 0), ("HPB", deg(180), 0, 0), note="turns on the spot")
    h.seg(3, ("MTS", -16, 4, 0), note="side-steps to the left")
    h.seg(2, ("FWD", 0), ("HPB", 0, deg(-10), 0), note="dips the nose")
    h.seg(4, ("PRC", 0, 3, 18), ("HPB", 0, deg(3), 0), note="gathers speed")
    h.seg(4, ("PRC", 0, 6, 40), ("HPB", 0, deg(2), 0), note="climbs out across the field")
    h.seg(2, ("PRC", 0, 3, 42), ("HPB", deg(-6), 0, deg(-28)), note="banks to the right")
    h.seg(7, ("PRC", 0, 3, 42), ("HPB", deg(-110), 0, 0), note="and turns back round the field")
    h.seg(2, ("PRC", 0, 3, 42), ("HPB", deg(-6), 0, deg(28)))
    h.states = spin_keys(h.duration())
    pad = ground(a, h.duration())
    # The tower stands with the airfield, moved east for this animation.
    tower = add(TOWER_CAB, scenery.AIRFIELD_OFFSET["zero_a9.mpa"])
    cutting_camera(a, [
        shot(11.1, pad, (-30, 9, 36), ("FCS", h), zoom=1.5, note="by the pad: lift-off, hover, a turn on the spot"),
        shot(6.9, pad, (-45, 10, -25), ("FCS", h), size=320, note="low beside it as it side-steps and dips its nose"),
        shot(6, pad, tower, ("FCS", h), size=340, most=24, note="from the tower, a long lens, as it climbs out"),
        shot(h.duration() - 24, h, (20, 6, -30), ("FCS", h), zoom=1.2, note="behind it as it turns back round the field"),
    ])
    a.fixed_light((-250, 500, 350))
    return a


def approach():
    a = Animation("Approach")
    glide = deg(-3)
    liner = a.add(Obj("airliner.dyn", pos=(0, 0, 0), att=(0, glide, 0), note="airliner on the glide slope"))
    liner.states = [(1, 0), (6, 1)]  # gear and flaps come down in the first seconds
    liner.seg(12, ("ACC", 78, 72), note="down the glide slope")
    liner.seg(6, ("ACC", 72, 64), ("HPB", 0, -glide, 0), note="flare: the descent dies away")
    liner.seg(11, ("ACC", 64, 15), note="touchdown and roll-out")
    liner.seg(5, ("ACC", 15, 8), ("HPB", deg(-90), 0, 0), note="turns off the runway")
    liner.seg(2, ("ACC", 8, 0), note="stops")
    # Placed so that the wheels reach the runway at the end of the flare.
    placed(a, liner, 18, (0, 3.1, 0))
    field = ground(a, liner.duration())
    cutting_camera(a, [
        shot(4.05, field, (90, 25, -850), ("FCS", liner), size=300, most=12,
             note="below the approach, the airliner coming in over the fields"),
        shot(7.05, liner, (0, 13, -48), ("KRA", liner), note="over the tail: the runway comes up ahead"),
        shot(7.5, field, (70, 4, -60), ("FCS", liner), size=430, most=14, note="beside the touchdown zone: flare and touchdown"),
        shot(liner.duration() - 18.6, liner, (45, 6, 25), ("FCS", liner), ("MSR", liner, 40, 14, -60), zoom=1.1,
             note="alongside the roll-out, then behind as it turns off"),
    ])
    a.fixed_light((5000, 7000, -1000))
    return a


def mirror():
    a = Animation("Mirror")
    speed, level = 130, 27
    low = a.add(Obj("jet_black.srf", pos=(0, 70, -2000), note="the lower jet"))
    low.seg(level, ("FWD", speed))
    low.seg(7, ("FWD", speed), ("HPB", deg(30), deg(6), deg(55)), note="the break: turns away to the left")
    high = a.add(Obj("jet_black.srf", pos=(0, 78, -2000), att=(0, 0, deg(180)), note="the upper jet, inverted"))
    high.seg(level, ("PRL", low), ("KRA", low))
    high.seg(2, ("FWD", speed), ("PYR", 0, 0, deg(180)), note="rolls upright")
    high.seg(5, ("FWD", speed), ("HPB", deg(-15), deg(25), deg(-35)), note="and pulls up to the right")
    box = lambda colour: Smoke(Smoke.BOX, colour, max_age=3, width=1, max_width=4, growth=1.5, offset=(0, 0, -8),
                               intervals=[(1, level + 7)], lod=(2, 80, 3, 300, 4))
    low.smoking(box((80, 150, 255)))
    high.smoking(box((255, 80, 80)))
    aim = a.add(Obj(pos=(0, 74, -2000), note="between the two jets"))
    aim.seg(level, ("PRL", low))
    aim.seg(7, ("FWD", speed * 0.8), note="carries on along the line as the jets split")
    field = ground(a, low.duration())
    cutting_camera(a, [
        shot(3.45, field, (25, 66, -1530), ("FCS", aim), size=600, of=low, most=24, note="ahead of the pair as it comes"),
        shot(9.6, low, (32, 4, 4), ("FCS", aim), note="alongside the pair, on its sunlit side"),
        shot(7, low, (5, 0.5, -20), ("KRA", high), note="from behind the lower jet's wing, up at the inverted one"),
        shot(6.9, low, (18, 10, 65), ("FCS", aim), size=260, of=low, note="ahead and above, the smoke boxes streaming behind"),
        shot(low.duration() - 26.95, low, (22, 5, -32), ("FCS", low), zoom=1.2,
             note="with the lower jet as it breaks away to the left"),
    ])
    a.fixed_light((3000, 8000, -3000))
    return a


def circuit():
    a = Animation("Circuit")
    speed, alt = 60, 150

    def lap(t):
        # Downwind, base, upwind and crosswind legs with level 90-degree turns between.
        for length in (3, 1.5, 3, 1.5):
            t.seg(length, ("FWD", speed))
            t.seg(0.8, ("FWD", speed), ("HPB", deg(9), 0, deg(30)))
            t.seg(2.4, ("FWD", speed), ("HPB", deg(72), 0, 0))
            t.seg(0.8, ("FWD", speed), ("HPB", deg(9), 0, deg(-30)))
    start = (-150, alt, -200)
    first = a.add(Obj("trainer.dyn", pos=start, att=(deg(-90), 0, 0), note="the first trainer, on the downwind leg"))
    lap(first)
    first.seg(12, ("FWD", speed), note="the downwind leg again")
    first.states = spin_keys(first.duration())
    first.smoking(Smoke(Smoke.LINE | Smoke.EDGES, (255, 200, 60), max_age=30, width=3, max_width=9, growth=0.4,
                        offset=(0, 0, -4.5), intervals=[(0, 60)], lod=(1, 150, 2, 600, 4)))
    # The second trainer joins from above and behind, reaching the start of the downwind
    # leg three and a half seconds after the first one's second pass there.
    inbound, join = 16, 25 + 3.5
    second = a.add(Obj("trainer_blue.dyn", pos=start, att=(deg(-90), deg(-14), 0), window=(join - inbound, 60),
                       note="joins later"))
    second.seg(inbound - 2, ("FWD", speed + 5))
    second.seg(2, ("FWD", speed), ("HPB", 0, deg(14), 0), note="levels off on the downwind leg")
    second.seg(first.duration() - join, ("FWD", speed), note="and follows the first one")
    second.states = spin_keys(first.duration())
    placed(a, second, join, start)
    second.smoking(Smoke(Smoke.LINE, (80, 220, 255), max_age=25, offset=(0, 0, -4.5), intervals=[(join - 3, 60)],
                         lod=(1, 150, 2, 600, 4)))
    field = ground(a, first.duration())
    cutting_camera(a, [
        shot(4.05, field, TOWER_CAB, ("FCS", first), size=300, most=20, note="from the tower"),
        shot(10.05, first, (8, 5, 30), ("FCS", first), note="ahead of it, looking back along its smoke"),
        shot(11.1, first, (0, 7, -18), ("FCS", first), note="riding over its tail round the circuit"),
        shot(first.duration() - 25.2, second, (-12, 6, -28), ("FCS", first), zoom=1.1,
             note="over the second one's shoulder as it joins, looking ahead to the first"),
    ])
    a.fixed_light((2000, 9000, -3000))
    return a


def finale():
    a = Animation("Finale")
    speed, alt = 110, 220
    centre = a.add(Obj(pos=(0, alt, -1600), note="the middle of the line, which the six keep their places on"))
    centre.seg(2, ("FWD", speed))
    centre.seg(2, ("FWD", speed), ("HPB", deg(4), 0, deg(30)), note="into a wide left turn")
    centre.seg(8, ("FWD", speed), ("HPB", deg(110), 0, 0))
    centre.seg(2, ("FWD", speed), ("HPB", deg(4), 0, deg(-30)))
    centre.seg(4, ("FWD", speed))
    centre.seg(11, ("FWD", speed), ("PYR", 65536, 0, 0), note="a loop in line abreast")
    centre.seg(3, ("FWD", speed))
    # Style, colour, shape, and what each smoke costs: boxes and tubes are the expensive
    # ones, so they are short and coarse.
    members = [
        (Smoke.RIBBON, (250, 60, 60), "trainer_blue.dyn", 10, (1, 150, 2, 500, 3)),
        (Smoke.LINE, (250, 250, 250), "jet_grey.srf", 10, (1, 150, 2, 500, 3)),
        (Smoke.BOX, (255, 210, 40), "jet_black.srf", 4, (2, 100, 3, 300, 4)),
        (Smoke.TUBE, (120, 255, 120), "jet_black.srf", 4, (2, 100, 3, 300, 4)),
        (Smoke.EDGES, (60, 160, 255), "jet_grey.srf", 10, (1, 150, 2, 500, 3)),
        (Smoke.RIBBON | Smoke.LINE, (255, 120, 220), "trainer_blue.dyn", 10, (1, 150, 2, 500, 3)),
    ]
    planes = []
    for k, (style, colour, shape, age, lod) in enumerate(members):
        x = (k - 2.5) * 17
        back = 10 - abs(k - 2.5) * 7
        o = a.add(Obj(shape, pos=(x, alt - abs(k - 2.5) * 2, -1600 + back), note="line abreast, place %d" % (k + 1)))
        o.seg(centre.duration(), ("KRP", centre), ("KRA", centre))
        # The break: the left three turn away left, the right three right, each climbing a
        # little more than its inner neighbour.
        side = -1 if k < 3 else 1
        spread = abs(k - 2.5) + 0.5
        o.seg(1.5, ("FWD", speed), ("HPB", -side * deg(5 * spread), deg(4 * spread), -side * deg(20 + 12 * spread)),
              note="breaks away")
        o.seg(6, ("FWD", speed), ("HPB", -side * deg(22 * spread), deg(3), 0))
        intervals = [(1, 55)] if k % 2 == 0 else [(1, 19), (22, 55)]
        o.smoking(Smoke(style, colour, max_age=age, width=3, max_width=9, growth=1.5, offset=(0, 0, -5),
                        intervals=intervals, lod=lod))
        if shape.endswith(".dyn"):
            o.states = spin_keys(o.duration())
        planes.append(o)
    # The camera sweeps round the line, rides through the loop and swings round one
    # trainer as the six break.
    n = centre.duration()
    cam = cutting_camera(a, [
        shot(3, centre, (-50, 4, 45), ("FCS", centre), zoom=1.2, note="ahead of the line as it comes"),
        shot(5.4, centre, (-62, 6, -20), ("FCS", centre), zoom=1.1, note="at the end of the line into the turn"),
        shot(3.6, centre, (15, -40, 15), ("FCS", centre), zoom=1.1, note="below the line as it rolls out"),
        shot(13.05, centre, (0, 14, -45), ("KRA", centre), zoom=1.4, note="a ride behind the line through the loop"),
        shot(n - 25.05, centre, (62, 8, 30), ("FCS", centre), zoom=1.1, note="ahead on the right"),
        shot(7.5, planes[5], (14, 5, -30), ("FCS", planes[5]), ("MSR", planes[5], 30, 2, 25), zoom=1.2,
             note="round the right-hand trainer as the six break"),
    ])
    light_behind(a, cam, (-2000, 6000, -3000))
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
