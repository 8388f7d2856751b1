#!/usr/bin/env python3
"""Writes the pictures of the ground around the shop (assets/sprites/scene/):
the grass tile and the path tile that the scene repeats from the roof down to
the bottom of the garden, the path's end, the brewing yard's patio and the
shop's front wall with its opening onto the path. One grass tone and one path
width everywhere, and nothing drawn across a tile's edges, so tiles meet
without a seam. Run after changing them; the output is committed."""
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SCENE = os.path.join(ROOT, "assets", "sprites", "scene")
INK = "#2b1d3a"
LINE = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'
GRASS = "#4a7246"
TUFT = "#6fa35f"
PATH = "#b08a5e"
PATH_INNER = "#c29b6b"
STONE = "#9c7a54"
PATH_W = 220  # 2.2 units at 100 px a unit
GAP = (620, 840)  # the front wall's opening, where the path starts


def svg(name, w, h, body):
    with open(os.path.join(SCENE, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
                + "\n".join(body) + "\n</svg>\n")


def tuft(x, y):
    return (f'<path d="M{x} {y}Q{x + 4} {y - 30} {x + 14} {y - 34}Q{x + 18} {y - 14} {x + 22} {y - 36}'
            f'Q{x + 32} {y - 30} {x + 36} {y}Z" fill="{TUFT}" {LINE}/>')


def flower(x, y, colour):
    return f'<circle cx="{x}" cy="{y}" r="11" fill="{colour}" {LINE}/><circle cx="{x}" cy="{y}" r="4" fill="#fff3c4"/>'


def grass():
    # 24 x 9.5 units: wider than the widest view (3:4 screens show 18.9 units, a
    # window shape between the named ones up to 23.7).
    w, h = 2400, 950
    rnd = random.Random(11)
    body = [f'<rect x="0" y="0" width="{w}" height="{h}" fill="{GRASS}"/>']
    colours = ["#e58a6b", "#f6c945", "#b7a4e0", "#8fd3c7"]
    for i in range(28):
        x, y = rnd.randint(60, w - 100), rnd.randint(80, h - 60)
        if 1030 < x < 1370:  # under the path
            continue
        body.append(tuft(x, y) if i % 3 else flower(x, y, colours[i % 4]))
    svg("grass", w, h, body)


def path():
    # 2.2 x 5 units, edges straight down so that tiles join into one path.
    w, h = PATH_W, 500
    body = [f'<rect x="0" y="0" width="{w}" height="{h}" fill="{PATH}"/>',
            f'<rect x="30" y="0" width="{w - 60}" height="{h}" fill="{PATH_INNER}"/>',
            f'<path d="M2 0L2 {h}M{w - 2} 0L{w - 2} {h}" {LINE} fill="none"/>']
    for i, (x, y) in enumerate([(80, 70), (150, 190), (90, 310), (140, 430)]):
        body.append(f'<ellipse cx="{x}" cy="{y}" rx="34" ry="15" fill="{STONE}" {LINE}/>')
    svg("path", w, h, body)


def path_end():
    w, h = PATH_W, 140
    r = w // 2
    body = [f'<path d="M2 0L2 {h - r + 30}Q{r} {h + 10} {w - 2} {h - r + 30}L{w - 2} 0Z" fill="{PATH}"/>',
            f'<path d="M30 0L30 {h - r + 20}Q{r} {h - 20} {w - 30} {h - r + 20}L{w - 30} 0Z" fill="{PATH_INNER}"/>',
            f'<path d="M2 0L2 {h - r + 30}Q{r} {h + 10} {w - 2} {h - r + 30}L{w - 2} 0" {LINE} fill="none"/>']
    svg("path_end", w, h, body)


def patio():
    # The brewing yard: flagstones round the cauldron, 7.2 x 4.6 units.
    w, h = 720, 460
    cx, cy = w // 2, h // 2
    rnd = random.Random(5)
    body = [f'<ellipse cx="{cx}" cy="{cy}" rx="{cx - 6}" ry="{cy - 6}" fill="#7d6f8f" {LINE}/>',
            f'<ellipse cx="{cx}" cy="{cy}" rx="{cx - 40}" ry="{cy - 34}" fill="#8d7f9e"/>']
    for ring, (rx, ry, n) in enumerate([(300, 180, 14), (200, 118, 10), (100, 58, 6)]):
        for k in range(n):
            a = 2 * math.pi * (k + 0.5 * ring) / n
            x, y = cx + rx * math.cos(a), cy + ry * math.sin(a)
            sw, sh = 52 - ring * 6 + rnd.randint(-4, 4), 26 - ring * 3
            body.append(f'<rect x="{x - sw / 2:.0f}" y="{y - sh / 2:.0f}" width="{sw}" height="{sh}" rx="8" '
                        f'fill="#a396b3" {LINE}/>')
    svg("patio", w, h, body)


def store_front():
    # The shop's front wall, 14.6 x 1.3 units, open where the path starts.
    w, h = 1460, 130
    body = []
    for lo, hi in ((0, GAP[0]), (GAP[1], w)):
        body.append(f'<rect x="{lo}" y="0" width="{hi - lo}" height="{h}" fill="#3a2b4f"/>')
        body.append(f'<rect x="{lo}" y="0" width="{hi - lo}" height="26" fill="#7d4b3a" stroke="{INK}" stroke-width="3" '
                    f'stroke-linejoin="round" stroke-linecap="round"/>')
        body.append(f'<rect x="{lo}" y="4" width="{hi - lo}" height="8" fill="#a86f4f" opacity="0.7"/>')
        for row, (y, x0, colour) in enumerate([(30, -20, "#5b4a78"), (80, 40, "#4f3f6b")]):
            x = x0
            while x < w:
                a, b = max(x, lo + 4), min(x + 112, hi - 4)
                if b - a >= 24:
                    body.append(f'<rect x="{a}" y="{y}" width="{b - a}" height="44" rx="8" fill="{colour}" '
                                f'stroke="{INK}" stroke-width="3" stroke-linejoin="round" stroke-linecap="round"/>')
                x += 120
    # Posts either side of the opening.
    for x in (GAP[0] - 16, GAP[1] - 16):
        body.append(f'<rect x="{x}" y="2" width="32" height="{h - 4}" rx="6" fill="#7d4b3a" {LINE}/>')
    svg("store_front", w, h, body)


def store_back():
    # Laid behind the shop's walls and floors, scaled to their size, so no
    # grass shows through where their pieces meet.
    svg("store_back", 100, 100, [f'<rect x="0" y="0" width="100" height="100" fill="{INK}"/>'])


if __name__ == "__main__":
    grass(); path(); path_end(); patio(); store_front(); store_back()
