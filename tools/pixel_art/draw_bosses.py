#!/usr/bin/env python3
"""Draws the five river bosses as pixel art and writes their animation strips as SVG.

Each frame is painted on a 48 x 48 grid from simple parts (ellipses, polygons, capsules). A part gets
its own shade along its lower edge and its own 1 px dark outline, so overlapping parts stay readable
at six times their size. The strips come out as integer-aligned rectangles, one per run of equal
pixels, which the bake rasterises without any softening.

    python3 tools/pixel_art/draw_bosses.py            # rewrites assets/art/BOSS/<n>/<Strip>.svg

Every boss faces right. The idle strip keeps its highest painted row on every frame, since the health
bar floats just above it; the script refuses to write a strip that breaks that.
"""

import math
import os
import sys

SIZE = 48
OUTLINE = "#2b1a12"
FRAMES = {"Idle": 4, "Walk": 6, "Attack": 8, "Hurt": 2, "Death": 7}


class Frame:
    """One 48 x 48 frame: a colour (or None) and an opacity per pixel."""

    def __init__(self):
        self.px = [[None] * SIZE for _ in range(SIZE)]
        self.alpha = [[1.0] * SIZE for _ in range(SIZE)]

    def set(self, x, y, colour, alpha=1.0):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = colour
            self.alpha[y][x] = alpha

    def part(self, mask, base, shade=None, light=None, outline=True):
        """Paints a shape: base, a 1-2 px shade on its lower edge, an optional top highlight, its outline."""
        if outline:
            for (x, y) in mask:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    q = (x + dx, y + dy)
                    if q not in mask:
                        self.set(q[0], q[1], OUTLINE)
        for (x, y) in mask:
            colour = base
            if shade and ((x, y + 1) not in mask or (x, y + 2) not in mask or (x + 1, y + 1) not in mask):
                colour = shade
            if light and (x, y - 1) not in mask and (x - 1, y) not in mask and (x, y + 2) in mask:
                colour = light
            self.set(x, y, colour)

    def dots(self, points, colour, alpha=1.0):
        for (x, y) in points:
            self.set(x, y, colour, alpha)

    def shifted(self, dx, dy):
        out = Frame()
        for y in range(SIZE):
            for x in range(SIZE):
                if self.px[y][x] is not None:
                    out.set(x + dx, y + dy, self.px[y][x], self.alpha[y][x])
        return out

    def flipped_vertically(self, about):
        out = Frame()
        for y in range(SIZE):
            for x in range(SIZE):
                if self.px[y][x] is not None:
                    out.set(x, 2 * about - y, self.px[y][x], self.alpha[y][x])
        return out

    def faded(self, alpha, keep=()):
        out = Frame()
        for y in range(SIZE):
            for x in range(SIZE):
                c = self.px[y][x]
                if c is not None:
                    out.set(x, y, c, self.alpha[y][x] if c in keep else self.alpha[y][x] * alpha)
        return out

    def tinted(self, towards, amount, keep=()):
        out = Frame()
        for y in range(SIZE):
            for x in range(SIZE):
                c = self.px[y][x]
                if c is not None:
                    out.set(x, y, c if c in keep else mix(c, towards, amount), self.alpha[y][x])
        return out

    def top_row(self):
        for y in range(SIZE):
            if any(c is not None and self.alpha[y][x] > 0.1 for x, c in enumerate(self.px[y])):
                return y
        return None


def mix(a, b, t):
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


# ---- Shapes: sets of pixel coordinates, a pixel counting when its centre lies inside ---------------

def ellipse(cx, cy, rx, ry):
    out = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x + 0.5 - cx) / rx) ** 2 + ((y + 0.5 - cy) / ry) ** 2 <= 1.0:
                out.add((x, y))
    return out


def polygon(points):
    out = set()
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        for x in range(int(min(xs)) - 1, int(max(xs)) + 2):
            px, py, inside = x + 0.5, y + 0.5, False
            for i in range(len(points)):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
                if (y0 > py) != (y1 > py) and px < x0 + (py - y0) * (x1 - x0) / (y1 - y0):
                    inside = not inside
            if inside:
                out.add((x, y))
    return out


def capsule(x0, y0, x1, y1, r):
    out = set()
    for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
        for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
            px, py = x + 0.5, y + 0.5
            dx, dy = x1 - x0, y1 - y0
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy)))
            if (px - x0 - t * dx) ** 2 + (py - y0 - t * dy) ** 2 <= r * r:
                out.add((x, y))
    return out


def chain(points, radii):
    """A tapering tube through the points (the eel's body)."""
    out = set()
    for i in range(len(points) - 1):
        r = (radii[i] + radii[i + 1]) / 2
        out |= capsule(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], r)
    return out


def rect(x, y, w, h):
    return {(i, j) for j in range(y, y + h) for i in range(x, x + w)}


def wave(i, n, amplitude=1.0, phase=0.0):
    return amplitude * math.sin(2 * math.pi * i / n + phase)


def eye(f, x, y, colour="#fbf4e4", pupil=OUTLINE, glint=True):
    """A 2 x 2 eye with its pupil to the front (right)."""
    f.dots([(x, y), (x, y + 1)], colour)
    f.dots([(x + 1, y), (x + 1, y + 1)], pupil)
    if glint:
        f.dots([(x, y)], "#ffffff")


# ---- 2: the snapping-turtle beast ---------------------------------------------------------------

TURTLE = dict(shell="#6f8a3e", shell_dark="#53692e", shell_light="#93ad55", plate="#5b7233", moss="#8aa64a",
              spike="#e0d2a8", spike_dark="#b3a27a", skin="#9a9460", skin_dark="#76703f", beak="#d9b45a",
              beak_dark="#a9843a", mouth="#8e3a30", tongue="#f29bb5", belly="#d8c98e")


def turtle(head_dx=0, head_dy=0, jaw=0, legs=0, tail=0, bob=0, neck_reach=0):
    """jaw: 0 closed .. 4 wide open; legs: -1 .. 1 paddle phase; neck_reach: forward stretch of the head."""
    p = TURTLE
    f = Frame()
    b = bob
    # tail and the back legs behind the shell
    f.part(polygon([(8, 30 + b), (2, 32 + b + tail), (3, 34 + b + tail), (10, 33 + b)]), p["skin"], p["skin_dark"])
    f.part(capsule(14, 34 + b, 11 - legs * 2, 40 + b, 2.4), p["skin"], p["skin_dark"])
    f.part(capsule(30, 34 + b, 33 + legs * 2, 40 + b, 2.4), p["skin"], p["skin_dark"])
    # neck and head: the upper head lifts and the lower jaw drops as the jaws open
    hx, hy = 38 + head_dx + neck_reach, 26 + head_dy + b
    up, down = jaw // 2, jaw
    f.part(capsule(29, 29 + b, hx - 3, hy + 1, 4.0), p["skin"], p["skin_dark"])
    f.part(polygon([(hx - 5, hy + 1), (hx + 5, hy + 2 + down), (hx + 4, hy + 5 + down), (hx - 5, hy + 5)]), p["skin"],
           p["skin_dark"])
    f.part(polygon([(hx + 3, hy + 2 + down), (hx + 7, hy + 1 + down), (hx + 6, hy + 4 + down), (hx + 3, hy + 5 + down)]),
           p["beak"], p["beak_dark"])
    if jaw >= 2:
        f.part(polygon([(hx - 3, hy + 1), (hx + 5, hy + 1 - up), (hx + 5, hy + 2 + down), (hx - 3, hy + 3)]),
               p["mouth"], None, outline=False)
        f.dots([(hx, hy + 2), (hx + 1, hy + 2), (hx + 2, hy + 2 + down // 2)], p["tongue"])
    f.part(ellipse(hx, hy - 1 - up, 6.2, 4.4), p["skin"], p["skin_dark"])
    # the hooked upper beak, its point curling down over the jaw
    f.part(polygon([(hx + 2, hy - 5 - up), (hx + 8, hy - 3 - up), (hx + 10, hy + 1 - up), (hx + 8, hy + 3 - up),
                    (hx + 7, hy + 1 - up), (hx + 3, hy + 2 - up)]), p["beak"], p["beak_dark"])
    ey = hy - 3 - up
    f.dots([(hx - 1, ey), (hx - 1, ey + 1), (hx + 1, ey + 1)], "#f6d55c")
    f.dots([(hx, ey), (hx, ey + 1), (hx + 1, ey)], OUTLINE)
    f.dots([(hx - 2, ey - 1), (hx - 1, ey - 1), (hx, ey - 1), (hx + 1, ey - 1)], p["skin_dark"])  # a heavy brow
    # front legs in front of the belly
    f.part(capsule(26, 35 + b, 29 - legs * 2, 41 + b, 2.6), p["skin"], p["skin_dark"])
    f.dots([(28 - legs * 2, 43 + b), (30 - legs * 2, 43 + b)], p["spike"])  # claws
    f.part(capsule(10, 35 + b, 8 + legs * 2, 41 + b, 2.4), p["skin"], p["skin_dark"])
    # belly plate and the domed shell with its spikes
    f.part(polygon([(6, 31 + b), (34, 31 + b), (31, 36 + b), (9, 36 + b)]), p["belly"], "#b8a870")
    shell = ellipse(20, 27 + b, 15.5, 10) - {(x, y) for x in range(0, 48) for y in range(32 + b, 48)}
    f.part(shell, p["shell"], p["shell_dark"], p["shell_light"])
    for cx, cy in ((14, 22), (21, 21), (28, 23), (10, 28), (18, 28), (26, 28)):
        plate = ellipse(cx, cy + b, 3.2, 2.4)
        for (x, y) in plate:
            if (x, y) in shell and ((x + y) % 2 == 0 or y == int(cy + b) + 1):
                f.set(x, y, p["plate"])
    f.dots([(8, 24 + b), (9, 23 + b), (24, 19 + b), (25, 19 + b), (31, 25 + b)], p["moss"])
    f.dots([(x, 31 + b) for x in range(5, 36, 2)], p["shell_dark"])  # the shell's rim
    for sx, sy, h in ((9, 20, 3), (15, 17, 4), (21, 16, 4), (27, 17, 4), (32, 20, 3)):
        spike = polygon([(sx - 1.6, sy + 2 + b), (sx + 0.5, sy - h + b), (sx + 1.8, sy + 2 + b)])
        f.part(spike, p["spike"], None)
        f.dots([(sx + 1, sy + 1 + b)], p["spike_dark"])
    return f


def turtle_strips():
    s = {}
    s["Idle"] = [turtle(head_dy=[0, 0, 1, 1][i], legs=[0, 0.5, 0, -0.5][i], tail=[0, 1, 1, 0][i]) for i in range(4)]
    s["Walk"] = [turtle(legs=wave(i, 6), bob=[0, 1, 1, 0, 1, 1][i], tail=round(wave(i, 6, 1.4)),
                        head_dy=[0, 1, 1, 0, 1, 1][i] * 0) for i in range(6)]
    jaws = [0, 1, 4, 6, 6, 2, 0, 0]
    reach = [-1, -2, 0, 2, 2, 1, 0, 0]
    s["Attack"] = [turtle(jaw=jaws[i], neck_reach=reach[i], head_dy=[0, -1, -1, 0, 0, 0, 0, 0][i]) for i in range(8)]
    s["Hurt"] = [turtle(head_dx=-2, jaw=1).tinted("#ffffff", 0.45, (OUTLINE,)), turtle(head_dx=-1).shifted(-1, 0)]
    s["Death"] = dying(turtle(), 32, [turtle(head_dy=1, jaw=2), turtle(head_dy=2, jaw=2, legs=1)])
    return s


# ---- 3: the sword-snouted fish ------------------------------------------------------------------

SWORD = dict(back="#5f7f3e", back_dark="#4a6530", bronze="#b8904a", bronze_dark="#93703a", belly="#e8dcae",
             belly_dark="#c8b884", sword="#d8c79a", sword_dark="#a8966a", fin="#a8843e", fin_dark="#7f6230")


def swordfish(tail=0, fin=0, lunge=0, stretch=0, mouth=0, bob=0):
    p = SWORD
    f = Frame()
    x0 = lunge
    cy = 26 + bob
    # tail fork, swinging up and down
    f.part(polygon([(8 + x0, cy), (1 + x0, cy - 6 + tail), (3 + x0, cy + tail // 2), (1 + x0, cy + 6 + tail),
                    (8 + x0, cy + 1)]), p["fin"], p["fin_dark"])
    # dorsal sail stays put in idle: it is the top of the figure
    f.part(polygon([(16 + x0, cy - 4), (21 + x0, cy - 13), (26 + x0, cy - 12), (30 + x0, cy - 4)]), p["fin"],
           p["fin_dark"])
    f.part(polygon([(22 + x0, cy + 3), (26 + x0, cy + 8 + fin), (29 + x0, cy + 7 + fin), (29 + x0, cy + 3)]),
           p["fin"], p["fin_dark"])
    # the lean body, stretched on the lunge
    body = ellipse(22 + x0 + stretch / 2, cy, 15 + stretch / 2, 6)
    f.part(body, p["back"], p["belly_dark"])
    for (x, y) in body:
        if y >= cy + 1 and (x, y + 1) in body and (x, y + 2) in body:
            f.set(x, y, p["belly"])
        elif y == int(cy):
            f.set(x, y, p["bronze"] if (x + y) % 3 else p["bronze_dark"])
        elif y == int(cy) - 3 and x % 3 == 0:
            f.set(x, y, p["back_dark"])
    # the sword snout
    sx = 36 + x0 + stretch
    snout = polygon([(sx - 1, cy - 2), (sx + 11, cy - 0.6), (sx + 11, cy + 0.4), (sx - 1, cy + 1 + mouth)])
    f.part(snout, p["sword"], p["sword_dark"])
    if mouth:
        f.dots([(sx - 2, cy + 1), (sx - 1, cy + 1)], "#7a3a30")
    # pectoral fin and the eye
    fx = 29 + x0 + stretch
    f.part(polygon([(fx, cy), (fx - 6, cy + 3 + fin), (fx - 4, cy + 4 + fin), (fx + 1, cy + 2)]), p["fin"],
           p["fin_dark"])
    eye(f, 32 + x0 + stretch, cy - 2, "#f6d55c")
    f.dots([(29 + x0 + stretch, cy - 3), (29 + x0 + stretch, cy - 2), (29 + x0 + stretch, cy - 1)], p["back_dark"])
    return f


def sword_strips():
    s = {}
    s["Idle"] = [swordfish(tail=[0, 1, 0, -1][i], fin=[0, 1, 1, 0][i]) for i in range(4)]
    s["Walk"] = [swordfish(tail=round(wave(i, 6, 2)), fin=round(wave(i, 6, 1, 1)), bob=[0, 0, 1, 1, 1, 0][i])
                 for i in range(6)]
    lunge = [0, -2, -4, 3, 5, 3, 1, 0]
    stretch = [0, 0, -1, 2, 3, 2, 1, 0]
    s["Attack"] = [swordfish(lunge=lunge[i], stretch=stretch[i], tail=[0, 2, 3, -2, -1, 0, 1, 0][i],
                             mouth=1 if 3 <= i <= 4 else 0) for i in range(8)]
    s["Hurt"] = [swordfish(lunge=-2, tail=2).tinted("#ffffff", 0.45, (OUTLINE,)), swordfish(lunge=-1, tail=1)]
    s["Death"] = dying(swordfish(), 29, [swordfish(tail=2), swordfish(tail=-2, fin=1)])
    return s


# ---- 4: the ice-spike puffer --------------------------------------------------------------------

PUFFER = dict(body="#cfe6f2", body_dark="#9fc3dc", body_light="#f4f8fb", belly="#f4f8fb", spike="#e8f6ff",
              spike_dark="#8fc0dc", spot="#7fa8c8", fin="#a8d4ec", fin_dark="#7fb0d0", cheek="#f29bb5")


def puffer(puff=0.0, fin=0, tail=0, blink=False, bob=0, spikes_out=0):
    """puff 0 resting .. 1 blown up round; spikes_out lengthens the spikes."""
    p = PUFFER
    f = Frame()
    cx, cy = 23, 27 + bob
    rx, ry = 12 + 5 * puff, 9.5 + 6.5 * puff
    # tail
    tx = cx - rx
    f.part(polygon([(tx + 2, cy - 1), (tx - 5, cy - 5 + tail), (tx - 4, cy + 5 + tail), (tx + 2, cy + 2)]), p["fin"],
           p["fin_dark"])
    # spikes round the body, drawn first so the body's outline closes them
    spikes = []
    for deg in (200, 225, 250, 275, 300, 325, 350, 15, 160, 40):
        a = math.radians(deg)
        ex, ey = cx + (rx - 1) * math.cos(a), cy + (ry - 1) * math.sin(a)
        length = 4.5 + spikes_out + 2 * puff
        tipx, tipy = cx + (rx + length) * math.cos(a), cy + (ry + length) * math.sin(a)
        nx, ny = -math.sin(a) * 2.2, math.cos(a) * 2.2
        spikes.append(polygon([(ex + nx, ey + ny), (tipx, tipy), (ex - nx, ey - ny)]))
    for sp in spikes:
        f.part(sp, p["spike"], p["spike_dark"])
        tip = max(sp, key=lambda q: (q[0] - cx) ** 2 / rx ** 2 + (q[1] - cy) ** 2 / ry ** 2)
        f.dots([tip], "#ffffff")
    body = ellipse(cx, cy, rx, ry)
    f.part(body, p["body"], p["body_dark"], p["body_light"])
    for (x, y) in body:
        if y > cy + ry * 0.35 and (x, y + 2) in body:
            f.set(x, y, p["belly"])
    for sx, sy in ((-6, -5), (-2, -7), (3, -6), (-8, -1), (-3, -2), (1, -3), (6, -3)):
        f.dots([(round(cx + sx * (1 + 0.35 * puff)), round(cy + sy * (1 + 0.5 * puff)))], p["spot"])
    # fin, eye, small beak mouth at the front
    fx, fy = round(cx + rx * 0.15), round(cy + ry * 0.1)
    f.part(polygon([(fx, fy), (fx - 4, fy - 2 + fin), (fx - 4, fy + 2 + fin)]), p["fin"], None)
    ex, ey = round(cx + rx * 0.45), round(cy - ry * 0.45)
    if blink:
        f.dots([(ex, ey + 1), (ex + 1, ey + 1), (ex + 2, ey + 1)], OUTLINE)
    else:
        f.dots([(ex, ey), (ex + 1, ey), (ex + 2, ey), (ex, ey + 1), (ex + 1, ey + 1), (ex + 2, ey + 1),
                (ex, ey + 2), (ex + 1, ey + 2), (ex + 2, ey + 2)], "#fbf4e4")
        f.dots([(ex + 1, ey + 1), (ex + 2, ey + 1), (ex + 1, ey + 2), (ex + 2, ey + 2)], "#23485a")
        f.dots([(ex + 1, ey + 1)], "#ffffff")
    mx, my = round(cx + rx) - 1, round(cy + 1)
    f.dots([(mx, my), (mx, my + 1)], OUTLINE)
    f.dots([(mx - 1, my)], "#e38a8a")
    f.dots([(ex - 2, ey + 4), (ex - 1, ey + 4)], p["cheek"])
    return f


def puffer_strips():
    s = {}
    s["Idle"] = [puffer(fin=[0, 1, 1, 0][i], tail=[0, 1, 0, -1][i], blink=i == 2) for i in range(4)]
    s["Walk"] = [puffer(fin=round(wave(i, 6, 1.4)), tail=round(wave(i, 6, 2)), bob=[0, 1, 1, 0, -1, 0][i])
                 for i in range(6)]
    puffs = [0.0, 0.25, 0.6, 1.0, 1.0, 0.9, 0.5, 0.15]
    s["Attack"] = [puffer(puff=puffs[i], spikes_out=1 if 3 <= i <= 5 else 0, tail=[0, 1, 2, 0, 0, 1, 0, 0][i],
                          blink=i == 3) for i in range(8)]
    s["Hurt"] = [puffer(puff=0.15, blink=True).tinted("#ffffff", 0.45, (OUTLINE,)), puffer(tail=2).shifted(-1, 0)]
    s["Death"] = dying(puffer(), 27, [puffer(puff=0.3, blink=True), puffer(puff=0.1, blink=True)])
    return s


# ---- 5: the deep-water eel ----------------------------------------------------------------------

EEL = dict(body="#34435a", body_dark="#232e3f", fin="#4a5d78", fin_dark="#34435a", belly="#6a7d8a", eye="#b8ffd8",
           glow="#7af0c0")


def eel(phase=0.0, amplitude=2.0, head_dy=0, jaw=False, eyes=1.0, dim=1.0, reach=0):
    p = EEL
    f = Frame()
    head_x, head_y = 39 + reach, 20 + head_dy
    points, radii = [], []
    for k in range(15):
        t = k / 14  # 0 at the tail, 1 at the neck
        x = 3 + t * (head_x - 7 - 3)
        envelope = (1 - t) ** 0.6
        y = head_y + 6 + 2.5 * (1 - t) + amplitude * envelope * math.sin(phase + t * 7.0)
        points.append((x, y))
        radii.append(1.2 + 3.1 * t ** 0.6)
    tube = chain(points, radii)
    # a ragged fin along the back, kept below the head so the figure's top is the head
    fin = set()
    for (x, y) in tube:
        if (x, y - 1) not in tube and 5 < x < head_x - 10 and (x // 2) % 2 == 0:
            fin |= {(x, y - 1), (x, y - 2)} - {(x, r) for r in range(0, head_y + 1)}
    f.part(fin, p["fin"], None)
    f.part(tube, p["body"], p["body_dark"])
    for (x, y) in tube:
        if (x, y + 1) in tube and (x, y + 2) not in tube and x % 2 == 0:
            f.set(x, y, p["belly"])
    # the head, jaw and the glowing eyes
    f.part(ellipse(head_x - 3, head_y + 3, 6, 4.2), p["body"], p["body_dark"])
    if jaw:
        f.part(polygon([(head_x - 4, head_y + 3), (head_x + 4, head_y + 6), (head_x + 3, head_y + 7),
                        (head_x - 4, head_y + 6)]), p["body"], p["body_dark"])
        f.dots([(head_x - 1, head_y + 4), (head_x + 1, head_y + 5)], "#e8e2d0")
    f.part(polygon([(head_x, head_y), (head_x + 4, head_y + 2.5), (head_x + 3, head_y + 4.5), (head_x, head_y + 4)]),
           p["body"], p["body_dark"])
    ex, ey = head_x - 1, head_y + 1
    if eyes > 0:
        halo = [(ex - 1, ey), (ex + 2, ey), (ex, ey - 1), (ex + 1, ey - 1), (ex, ey + 1), (ex + 1, ey + 1)]
        f.dots(halo, p["glow"], 0.55 * eyes)
        f.dots([(ex, ey), (ex + 1, ey)], p["eye"], min(1.0, eyes + 0.2))
        f.dots([(ex - 4, ey + 1)], p["glow"], 0.8 * eyes)  # a second, smaller lamp by the gill
    if dim < 1.0:
        f = f.faded(dim, keep=(p["eye"], p["glow"]))
    return f


def eel_strips():
    s = {}
    s["Idle"] = [eel(phase=i * math.pi / 2, amplitude=1.6) for i in range(4)]
    s["Walk"] = [eel(phase=i * math.pi / 3, amplitude=3.0, head_dy=[0, 1, 1, 0, 1, 1][i] * 0) for i in range(6)]
    dims = [1.0, 0.8, 0.55, 0.35, 0.35, 0.55, 0.8, 1.0]
    s["Attack"] = [eel(phase=i * math.pi / 4, amplitude=2.0, dim=dims[i], eyes=1.0, jaw=3 <= i <= 4,
                       reach=[0, 0, 1, 3, 3, 2, 1, 0][i]) for i in range(8)]
    s["Hurt"] = [eel(amplitude=3, jaw=True).tinted("#ffffff", 0.4, (OUTLINE,)), eel(amplitude=2.5).shifted(-1, 0)]
    s["Death"] = dying(eel(amplitude=1.0), 26, [eel(amplitude=3.5, jaw=True, eyes=0.6),
                                                eel(amplitude=1.0, jaw=True, eyes=0.3)], keep_glow=False)
    return s


# ---- 6: the molten-core guardian ----------------------------------------------------------------

GUARD = dict(plate="#5b4a4c", plate_dark="#3a2f33", plate_light="#7a6668", crack="#ff895b", core="#ffd25a",
             core_rim="#dd6742", claw="#6e5c5e", claw_dark="#3a2f33", fin="#4a3c40", ember="#ffd25a")


def guardian(jaw=0, lunge=0, tail=0, glow=1.0, bob=0, fin=0):
    """jaw 0 shut .. 4 gaping; lunge pushes the whole fish forward on a grab."""
    p = GUARD
    f = Frame()
    cx, cy = 21 + lunge, 27 + bob
    # tail
    f.part(polygon([(cx - 13, cy - 1), (cx - 20, cy - 7 + tail), (cx - 18, cy + tail // 2), (cx - 20, cy + 7 + tail),
                    (cx - 13, cy + 2)]), p["fin"], p["plate_dark"])
    # the crest: three basalt fins on the back (the figure's top)
    for sx, h in ((-6, 5), (-1, 7), (4, 6)):
        f.part(polygon([(cx + sx - 2, cy - 8), (cx + sx, cy - 9 - h), (cx + sx + 3, cy - 8)]), p["plate"],
               p["plate_dark"])
    # the lower jaw, hinged under the eye, drops as it gapes
    hx, hy = cx + 9, cy + 1
    f.part(polygon([(hx - 3, hy), (hx + 9, hy + 1 + jaw), (hx + 9, hy + 4 + jaw), (hx + 1, hy + 7), (hx - 4, hy + 6)]),
           p["plate_light"], p["plate"])
    f.dots([(hx + 3, hy + jaw // 2), (hx + 5, hy + 1 + jaw * 3 // 4), (hx + 7, hy + 1 + jaw)], "#f4e2b8")
    if jaw >= 2:
        f.part(polygon([(hx - 2, hy - 1), (hx + 8, hy - 2 - jaw // 2), (hx + 8, hy + jaw), (hx - 2, hy + 1)]),
               mix(p["plate_dark"], p["crack"], 0.5 * glow), None, outline=False)
    body = ellipse(cx, cy, 14, 9.5)
    f.part(body, p["plate"], p["plate_dark"], p["plate_light"])
    for (x, y) in body:
        if (x - cx) in (-7, 1) and (x, y + 1) in body and (x, y - 1) in body:
            f.set(x, y, p["plate_dark"])
    hot = mix(p["plate"], p["crack"], glow)
    f.dots([(cx - 10, cy - 2), (cx - 9, cy - 1), (cx - 9, cy), (cx - 4, cy - 6), (cx - 3, cy - 5), (cx + 5, cy - 6),
            (cx + 6, cy - 5), (cx + 4, cy + 6), (cx + 5, cy + 5)], hot)
    # the molten core, a ring of rim colour round a bright heart
    f.part(ellipse(cx - 2, cy + 1, 4.5, 4), mix(p["plate_dark"], p["core_rim"], glow), None)
    f.part(ellipse(cx - 2, cy + 1, 2.5, 2.2), mix(p["plate_dark"], p["core"], glow), None, outline=False)
    if glow > 0.5:
        f.dots([(cx - 3, cy)], "#fff6d0")
    # the armoured snout, lifting a little as the jaw drops, with its upper fangs and the ember eye
    up = jaw // 2
    f.part(polygon([(cx + 7, cy - 8), (cx + 16, cy - 4 - up), (cx + 17, cy - up), (cx + 9, cy + 1)]), p["plate_light"],
           p["plate"])
    f.dots([(cx + 13, cy - up), (cx + 15, cy - up)], "#f4e2b8")
    f.dots([(cx + 11, cy - 4), (cx + 12, cy - 4)], mix("#3a2f33", p["ember"], glow))
    f.dots([(cx + 11, cy - 5)], mix("#3a2f33", "#fff6d0", glow))
    # stubby pectoral plate
    f.part(polygon([(cx - 1, cy + 5), (cx - 6, cy + 11 + fin), (cx, cy + 10 + fin), (cx + 3, cy + 6)]), p["fin"],
           p["plate_dark"])
    return f


def guardian_strips():
    s = {}
    s["Idle"] = [guardian(tail=[0, 1, 0, -1][i], glow=[1.0, 0.85, 0.7, 0.85][i], fin=[0, 1, 1, 0][i])
                 for i in range(4)]
    s["Walk"] = [guardian(tail=round(wave(i, 6, 2)), fin=round(wave(i, 6, 1.2)), bob=[0, 1, 1, 0, 1, 1][i],
                          jaw=[0, 1, 1, 0, 1, 1][i]) for i in range(6)]
    jaws = [0, 2, 4, 4, 0, 0, 1, 0]
    lunge = [0, -2, -1, 3, 4, 2, 1, 0]
    s["Attack"] = [guardian(jaw=jaws[i], lunge=lunge[i], glow=[0.8, 0.9, 1, 1, 1, 0.9, 0.8, 0.8][i],
                            tail=[0, 1, 2, -1, -1, 0, 0, 0][i]) for i in range(8)]
    s["Hurt"] = [guardian(jaw=2, glow=0.4).tinted("#ffffff", 0.4, (OUTLINE,)), guardian(glow=0.6).shifted(-1, 0)]
    s["Death"] = dying(guardian(), 27, [guardian(glow=0.6, jaw=2), guardian(glow=0.3, jaw=4)])
    return s


# ---- The shared death: a flinch, a roll belly up, a sink that fades to a last floating pose ----------

def bounds(frame):
    rows = [y for y in range(SIZE) if any(c is not None for c in frame.px[y])]
    return rows[0], rows[-1]


def dying(rest, axis, flinches, keep_glow=True):
    del rest, axis, keep_glow
    frames = list(flinches)
    top, bottom = bounds(flinches[-1])
    over = flinches[-1].flipped_vertically((top + bottom) // 2)
    room = SIZE - 1 - bounds(over)[1]
    sink = [0, 1, min(3, room), min(4, room), min(5, room)]
    frames.append(over.shifted(0, sink[0]))
    frames.append(over.shifted(0, sink[1]))
    frames.append(over.shifted(0, sink[2]).tinted("#b8c8d0", 0.25, (OUTLINE,)))
    frames.append(over.shifted(0, sink[3]).tinted("#b8c8d0", 0.4, (OUTLINE,)).faded(0.8))
    frames.append(over.shifted(0, sink[4]).tinted("#b8c8d0", 0.5, (OUTLINE,)).faded(0.6))
    return frames[:7]


# ---- Output ------------------------------------------------------------------------------------

def strip_svg(frames):
    """One path per colour, each run of equal pixels in a row a closed 1 px high rectangle in it."""
    width = SIZE * len(frames)
    runs = {}
    for i, frame in enumerate(frames):
        for y in range(SIZE):
            x = 0
            while x < SIZE:
                c = frame.px[y][x]
                if c is None:
                    x += 1
                    continue
                a = round(frame.alpha[y][x], 2)
                run = 1
                while x + run < SIZE and frame.px[y][x + run] == c and round(frame.alpha[y][x + run], 2) == a:
                    run += 1
                runs.setdefault((c, a), []).append(f"M{i * SIZE + x} {y}h{run}v1h-{run}z")
                x += run
    paths = []
    for (colour, alpha), parts in runs.items():
        opacity = "" if alpha >= 0.999 else f' fill-opacity="{alpha:.2f}"'
        paths.append(f'<path d="{"".join(parts)}" fill="{colour}"{opacity}/>')
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{SIZE}" '
            f'viewBox="0 0 {width} {SIZE}">' + "".join(paths) + "</svg>\n")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art", "BOSS")
    bosses = {2: turtle_strips, 3: sword_strips, 4: puffer_strips, 5: eel_strips, 6: guardian_strips}
    for n, make in bosses.items():
        strips = make()
        tops = {frame.top_row() for frame in strips["Idle"]}
        if len(tops) != 1:
            sys.exit(f"boss {n}: the idle strip's top row moves between frames ({sorted(tops)})")
        folder = os.path.join(root, str(n))
        os.makedirs(folder, exist_ok=True)
        for name, count in FRAMES.items():
            frames = strips[name]
            if len(frames) != count:
                sys.exit(f"boss {n}: {name} has {len(frames)} frames, not {count}")
            with open(os.path.join(folder, name + ".svg"), "w") as out:
                out.write(strip_svg(frames))


if __name__ == "__main__":
    main()
