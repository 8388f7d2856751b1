#!/usr/bin/env python3
"""Writes the garden's pictures (assets/sprites/garden/) and its object
templates (Garden, GardenBed, GardenPlot, GardenBlock, GardenPuff,
HarvestIcon). Run after changing the garden's layout; the output is committed."""
import json
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SPR = os.path.join(ROOT, "assets", "sprites", "garden")
TPL = os.path.join(ROOT, "assets", "templates")
INK = "#2b1d3a"
LINE = f'stroke="{INK}" stroke-width="4" stroke-linejoin="round" stroke-linecap="round"'

ROWS = 7           # rows of two plots per bed
ROW_TOP = 3.0      # local y of row 0; rows are one unit apart
PLOT_X = 0.6       # plots of a row at local x -0.6 and 0.6
BED_X = 2.2        # beds at world x -2.2 and 2.2
BED_Y = -28.2
MARKS = 10         # fertilizer levels


def svg(name, w, h, body):
    with open(os.path.join(SPR, name + ".svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')


def ground():
    # The grass and the path are the scene's ground tiles (tools/ground_assets.py);
    # the garden adds its pond and a rock below the beds.
    svg("pond", 520, 260, "\n".join([
        f'<ellipse cx="260" cy="130" rx="250" ry="120" fill="#2f8f83" {LINE}/>',
        '<ellipse cx="220" cy="105" rx="150" ry="55" fill="#4fb3a5"/>',
        f'<ellipse cx="140" cy="150" rx="40" ry="16" fill="#6fa35f" {LINE}/>']))
    svg("rock", 260, 140, "\n".join([
        f'<ellipse cx="130" cy="70" rx="120" ry="60" fill="#7a6a8c" {LINE}/>',
        '<ellipse cx="110" cy="55" rx="70" ry="26" fill="#9c8cb0"/>']))


def bed():
    w, h = 270, 790
    body = [f'<rect x="6" y="6" width="{w - 12}" height="{h - 12}" rx="26" fill="#7a4f3a" {LINE}/>',
            f'<rect x="22" y="22" width="{w - 44}" height="{h - 84}" rx="16" fill="#4a2f26" {LINE}/>',
            f'<rect x="22" y="{h - 56}" width="{w - 44}" height="34" rx="12" fill="#5a3a2e" {LINE}/>']
    for y in range(90, h - 90, 100):
        body.append(f'<path d="M30 {y}L{w - 30} {y}" stroke="#3c2620" stroke-width="4" opacity="0.6"/>')
    for x, y in [(14, 14), (w - 14, 14), (14, h - 14), (w - 14, h - 14)]:
        body.append(f'<circle cx="{x}" cy="{y}" r="9" fill="#a86f4f" {LINE}/>')
    svg("bed", w, h, "\n".join(body))


def plot():
    svg("plot", 110, 60, f'<ellipse cx="55" cy="34" rx="48" ry="20" fill="#5a3a2e" {LINE}/>'
        '<ellipse cx="48" cy="28" rx="26" ry="7" fill="#6e4a3a"/>')


def block():
    w, h = 230, 92
    body = [f'<rect x="6" y="8" width="{w - 12}" height="{h - 16}" rx="14" fill="#6b5a80" {LINE}/>',
            f'<path d="M20 30L{w - 20} 30M20 58L{w - 20} 58" stroke="#55466a" stroke-width="5"/>',
            f'<rect x="{w / 2 - 18}" y="36" width="36" height="30" rx="6" fill="#f6c945" {LINE}/>',
            f'<path d="M{w / 2 - 10} 37L{w / 2 - 10} 26Q{w / 2} 14 {w / 2 + 10} 26L{w / 2 + 10} 37" fill="none" {LINE}/>',
            f'<circle cx="{w / 2}" cy="50" r="4" fill="{INK}"/>']
    svg("block", w, h, "\n".join(body))


def puff():
    body = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#e9dcc7" {LINE}/>'
                   for x, y, r in [(40, 70, 28), (80, 52, 34), (122, 72, 26), (78, 86, 26)])
    svg("puff", 160, 120, body)


def fence():
    w, h = 400, 110
    body = [f'<rect x="0" y="34" width="{w}" height="16" fill="#a86f4f" {LINE}/>',
            f'<rect x="0" y="70" width="{w}" height="16" fill="#a86f4f" {LINE}/>']
    for x in range(14, w, 62):
        body.append(f'<path d="M{x} 104L{x} 20L{x + 14} 6L{x + 28} 20L{x + 28} 104Z" fill="#c29b6b" {LINE}/>')
    svg("fence", w, h, "\n".join(body))


def post():
    svg("post", 40, 130, f'<path d="M6 126L6 22L20 6L34 22L34 126Z" fill="#c29b6b" {LINE}/>')


def mole_home():
    w, h = 300, 230
    body = [f'<path d="M10 220Q20 40 150 30Q280 40 290 220Z" fill="#7a4f3a" {LINE}/>',
            '<path d="M40 200Q60 80 150 70Q200 72 230 110Q170 90 120 130Q80 170 80 200Z" fill="#8d5e45"/>',
            f'<path d="M95 220L95 150Q150 96 205 150L205 220Z" fill="#2b1d3a" {LINE}/>',
            f'<path d="M108 220L108 156Q150 114 192 156L192 220Z" fill="#4fb3a5" {LINE}/>',
            f'<circle cx="180" cy="186" r="7" fill="#f6c945" {LINE}/>',
            f'<rect x="200" y="30" width="36" height="52" rx="6" fill="#6b4a8c" {LINE}/>',
            f'<path d="M192 34L244 34" {LINE}/>',
            f'<circle cx="56" cy="150" r="12" fill="#b7a4e0" {LINE}/><circle cx="250" cy="168" r="10" fill="#e58a6b" {LINE}/>']
    svg("mole_home", w, h, "\n".join(body))


def mark():
    svg("mark", 40, 40, f'<path d="M20 4Q34 14 34 24Q34 36 20 36Q6 36 6 24Q6 14 20 4Z" fill="#ffffff" {LINE}/>')


def mole():
    # Faces right; the game mirrors it when it walks left.
    w, h = 150, 130
    body = [f'<ellipse cx="70" cy="80" rx="56" ry="44" fill="#6b4a5e" {LINE}/>',
            '<ellipse cx="62" cy="92" rx="34" ry="24" fill="#8d6b7e"/>',
            f'<path d="M112 70Q146 72 144 84Q140 96 110 92Z" fill="#e9a7b4" {LINE}/>',
            f'<circle cx="142" cy="82" r="7" fill="#e58a8f" {LINE}/>',
            f'<circle cx="104" cy="62" r="6" fill="{INK}"/><circle cx="106" cy="60" r="2" fill="#fff"/>',
            f'<path d="M30 118Q40 104 56 118Z" fill="#e9a7b4" {LINE}/>',
            f'<path d="M84 120Q96 104 110 120Z" fill="#e9a7b4" {LINE}/>',
            f'<path d="M40 44Q52 20 78 30Q66 40 40 44Z" fill="#6b4a8c" {LINE}/>',
            f'<path d="M30 50Q48 36 94 38Q90 48 30 50Z" fill="#8d6bb3" {LINE}/>',
            f'<path d="M118 98L134 108M122 90L140 96" {LINE}/>']
    svg("mole", w, h, "\n".join(body))


def sprite_meta():
    path = os.path.join(ROOT, "assets", "sprites", "sprites.json")
    meta = json.load(open(path))
    meta["garden/mole"] = {"pivot": [0.5, 0.05]}
    meta["garden/mole_home"] = {"pivot": [0.5, 0.03]}
    meta["garden/fence"] = {"pivot": [0.5, 0.05]}
    meta["garden/post"] = {"pivot": [0.5, 0.03]}
    with open(path, "w") as f:
        json.dump(meta, f, indent=2, ensure_ascii=False)
        f.write("\n")


def sr(sprite, layer="Background", order=0, **extra):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "sortingOrder": order}
    c.update(extra)
    return c


def write(name, obj):
    with open(os.path.join(TPL, name + ".json"), "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def templates():
    write("GardenPlot", {
        "name": "GardenPlot",
        "components": [{"type": "PlantPlot", "seedPrefab": "plant_seed", "seedbag": "./SeedBag"}],
        "children": [
            {"name": "Soil", "position": [0, 0.08], "components": [sr("garden/plot", order=3)]},
            {"name": "SeedBag", "template": "SeedBag"}]})
    write("GardenBlock", {"name": "GardenBlock", "components": [sr("garden/block", order=4)]})
    write("GardenPuff", {"name": "GardenPuff", "scale": [1.2, 1.2],
                         "components": [sr("garden/puff", "Default", 30), {"type": "Remover", "delayTime": 1.2}]})
    write("HarvestIcon", {
        "name": "HarvestIcon",
        "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5], "sizeDelta": [120, 120]},
            {"type": "Image", "sprite": "", "raycastTarget": False, "preserveAspect": True},
            {"type": "Product", "image": ".", "time": 0.7, "easeX": "Linear", "easeY1": "OutQuad", "easeY2": "InQuad"}]})

    def bed_obj(i):
        plots = []
        for p in range(ROWS * 2):
            row, side = divmod(p, 2)
            plots.append({"name": f"Plot{p}", "template": "GardenPlot",
                          "position": [(-1 if side == 0 else 1) * PLOT_X, ROW_TOP - row]})
        marks = []
        for m in range(MARKS):
            marks.append({"name": f"Mark{m}", "position": [-0.99 + m * 0.22, -3.72], "scale": [0.42, 0.42],
                          "components": [sr("garden/mark", order=3)]})
        return {
            "name": f"Bed{i}", "position": [(-1 if i == 0 else 1) * BED_X, BED_Y],
            "components": [
                {"type": "PlantHerb", "index": i, "blockPrefab": "GardenBlock", "stinkyPrefab": "GardenPuff",
                 "mole": "./Mole",
                 "plants": [f"./Bed{i}/Plot{p}" for p in range(ROWS * 2)],
                 "levelMarks": [f"./Bed{i}/Level/Mark{m}" for m in range(MARKS)]},
                {"type": "BoxCollider2D", "size": [2.7, 7.9], "offset": [0, -0.15]}],
            "children": [{"name": "Frame", "position": [0, -0.15], "components": [sr("garden/bed", order=1)]},
                         {"name": "Level", "children": marks}] + plots}

    fences = []
    for k, x in enumerate([-5.2, -2.8, 2.8, 5.2]):
        fences.append({"name": f"Fence{k}", "position": [x, -21.6], "scale": [0.62, 0.7],
                       "components": [sr("garden/fence", "Default", 0)]})
    for k, (x, y) in enumerate([(-6.9, -24), (-6.9, -27), (-6.9, -30), (6.9, -24), (6.9, -27), (6.9, -30)]):
        fences.append({"name": f"Post{k}", "position": [x, y], "scale": [0.8, 0.8],
                       "components": [sr("garden/post", "Default", 0)]})

    write("Garden", {
        "name": "Garden",
        "components": [
            {"type": "PlantManager", "plants": ["./Bed0", "./Bed1"]},
            {"type": "NavGrid", "min": [-7, -34], "max": [7, -22.2], "cellSize": 0.1, "agentRadius": 0.3}],
        "children": [
            {"name": "Ground", "children": [
                {"name": "Pond", "position": [3.6, -40.3], "components": [sr("garden/pond", order=-2)]},
                {"name": "Rock", "position": [-4.2, -41.3], "components": [sr("garden/rock", order=-2)]}]},
            {"name": "Fences", "children": fences},
            {"name": "MoleHome", "position": [-5.2, -26.2], "scale": [0.9, 0.9],
             "components": [sr("garden/mole_home", "Default", 0)]},
            bed_obj(0), bed_obj(1),
            {"name": "Mole", "position": [-3.9, -26.5],
             "components": [
                 {"type": "NavAgent", "maxSpeed": 3.2, "endReachedDistance": 0.1, "canMove": False, "updateRotation": False},
                 {"type": "Mole", "spriteRenderer": "./Mole/Body/Picture", "animations": ["mole_idle", "mole_walk", "mole_dig"]},
                 {"type": "Animator"}],
             "children": [
                 {"name": "Shadow", "position": [0, 0.03], "scale": [0.9, 0.25],
                  "components": [sr("scene/shadow", order=5, color=[0.17, 0.11, 0.23, 0.35])]},
                 {"name": "Body", "children": [
                     {"name": "Picture", "scale": [0.9, 0.9], "components": [sr("garden/mole", "Default", 0)]}]}]}]})


def anims():
    d = os.path.join(ROOT, "assets", "anims")
    clips = {
        "mole_idle": {"length": 1.6, "loop": True, "tracks": [
            {"path": "Body", "component": "Transform", "field": "localScale.y",
             "keys": [[0, 1], [0.8, 1.04], [1.6, 1]]},
            {"path": "Body", "component": "Transform", "field": "localScale.x",
             "keys": [[0, 1], [0.8, 0.98], [1.6, 1]]}]},
        "mole_walk": {"length": 0.36, "loop": True, "tracks": [
            {"path": "Body", "component": "Transform", "field": "localPosition.y",
             "keys": [[0, 0], [0.09, 0.08], [0.18, 0], [0.27, 0.08], [0.36, 0]]},
            {"path": "Body", "component": "Transform", "field": "localRotation",
             "keys": [[0, 0], [0.09, 4], [0.18, 0], [0.27, -4], [0.36, 0]]}]},
        "mole_dig": {"length": 0.8, "loop": False, "tracks": [
            {"path": "Body", "component": "Transform", "field": "localRotation",
             "keys": [[0, 0], [0.1, -14], [0.2, -4], [0.3, -14], [0.4, -4], [0.5, -14], [0.6, -4], [0.8, 0]]},
            {"path": "Body", "component": "Transform", "field": "localScale.y",
             "keys": [[0, 1], [0.1, 0.9], [0.2, 1], [0.3, 0.9], [0.4, 1], [0.5, 0.9], [0.6, 1], [0.8, 1]]}]},
    }
    for name, clip in clips.items():
        with open(os.path.join(d, name + ".json"), "w") as f:
            json.dump(clip, f)
            f.write("\n")


if __name__ == "__main__":
    os.makedirs(SPR, exist_ok=True)
    ground(); bed(); plot(); block(); puff(); fence(); post(); mole_home(); mark(); mole()
    sprite_meta()
    templates()
    anims()
