#!/usr/bin/env python3
"""Writes the object template of every room look named in assets/data/lookLists.json
(assets/templates/<look>.json) and of every worn outfit piece, and the pivots
those pictures need in assets/sprites/sprites.json.

Run it after adding a look or an outfit piece:  python3 tools/look_templates.py
The templates are committed; the game does not run this."""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# Path-finding blocker of a look that stands on the floor: a box on the
# layer that never takes taps, from the look's foot backwards.
def nav(w, d):
    return {"name": "Nav", "components": [
        {"type": "BoxCollider2D", "size": [w, d], "offset": [0, d / 2], "layer": 2}]}

LAMPS = {"name": "lights", "children": [
    {"name": "Lamp" + str(i), "position": [x, 0.75],
     "components": [{"type": "SpriteRenderer", "sprite": "scene/wall_lamp", "sortingLayer": "Background",
                     "sortingOrder": 1}]} for i, x in enumerate((-1.45, 1.45))]}

# What the cauldron shows while it brews, hidden until a brew starts: the brew
# water at the pot's mouth (tinted in the brew's colour), the brew light and
# the rising bubbles.
BREW = [
    {"name": "water", "position": [0, 0.94], "active": False,
     "components": [{"type": "SpriteRenderer", "sprite": "caldron_water", "sortingLayer": "Default",
                     "sortingOrder": 1}]},
    {"name": "Light", "position": [0, 1.1], "active": False,
     "components": [{"type": "Light2D", "sprite": "fx/brew_light", "intensity": 1.2}]},
    {"name": "Bubbles", "position": [0, 1.0], "active": False,
     "components": [{"type": "ParticleSystem", "startLifetime": 1.3, "startSpeedMin": 0.35, "startSpeedMax": 0.8,
                     "angleMin": 75, "angleMax": 105, "radius": 0.4, "startSize": 0.16, "emissionRate": 7,
                     "burstCount": 3, "maxParticles": 30, "sprite": "fx/bubble", "sortingLayer": "Default",
                     "sortingOrder": 2}]},
]

# Look list -> (sorting layer, order, pivot or None, root position, children)
KINDS = {
    "Ceil": ("Background", 2, None, [0, 0], []),
    "Wall": ("Background", 0, None, [0, 0], [LAMPS]),
    "FloorBack": ("Background", 0, None, [0, 0], []),
    "Floor": ("Background", 0, None, [0, 0], []),
    "Door": ("Background", 3, [0.5, 0], [0, 0], []),
    "Counter": ("Default", 0, [0.5, 0], [0, 0], [nav(2.9, 0.9)]),
    "Caldron": ("Default", 0, [0.5, 0], [0, 0], [nav(1.4, 0.7)] + BREW),
    # A table's picture hangs from its top edge, so the item standing on it
    # (just below that edge) is drawn in front of the table top.
    "PotionTable": ("Default", 0, [0.5, 1], [0, 1.2], []),
    "WitchTable": ("Default", 0, [0.5, 0], [0, 0], [nav(1.9, 0.7)]),
}

OUTFIT_OBJECT_PARTS = ("Hat", "Hair", "Glasses", "Body", "Scarf")


def write(path, doc, indent=1):
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent, ensure_ascii=False)
        f.write("\n")


def main():
    looks = json.load(open(os.path.join(ASSETS, "data", "lookLists.json")))
    items = json.load(open(os.path.join(ASSETS, "data", "items.json")))
    sprites_path = os.path.join(ASSETS, "sprites", "sprites.json")
    sprites = json.load(open(sprites_path))
    faults = []
    for kind, names in looks.items():
        if kind not in KINDS:
            faults.append("no template rule for look list " + kind)
            continue
        layer, order, pivot, pos, children = KINDS[kind]
        for name in names:
            item = items.get(name)
            if not item:
                faults.append("look %s is not in items.json" % name)
                continue
            doc = {"name": item["obj"], "position": pos,
                   "components": [{"type": "SpriteRenderer", "sprite": item["image"], "sortingLayer": layer,
                                   "sortingOrder": order}]}
            if children:
                doc["children"] = children
            write(os.path.join(ASSETS, "templates", item["obj"] + ".json"), doc)
            if pivot:
                sprites[item["image"]] = {"pivot": pivot}
    outfits = json.load(open(os.path.join(ASSETS, "data", "outfits.json")))
    # Every outfit picture stands on the witch's feet, like her own body.
    for part in outfits.values():
        for piece in part.get("pieces", []):
            sprites[piece["sprite"]] = {"pivot": [0.5, 0]}
    for part in OUTFIT_OBJECT_PARTS:
        for piece in outfits.get(part, {}).get("pieces", []):
            if piece.get("obj"):
                write(os.path.join(ASSETS, "templates", piece["obj"] + ".json"),
                      {"name": part, "components": [{"type": "SpriteRenderer", "sprite": piece["sprite"]}]})
    # The cauldron shows its special picture on every look, standing like the looks do.
    for name, pivot in (("scene/bottle_shadow", [0.5, 1]), ("witch_body", [0.5, 0]), ("witch_wand", [0.5, 0]),
                        ("caldron_special", [0.5, 0])):
        sprites[name] = {"pivot": pivot}
    write(sprites_path, sprites, 2)
    for f in faults:
        print(f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
