#!/usr/bin/env python3
"""Writes the templates of the outfit shop (its tabs, its seven pages and a slot
template per part), of the customer album and of the thank-you box into
assets/templates/, and the two mannequin pictures the outfit slots show a piece
on (assets/sprites/ui/mannequin*.svg, made of the witch's own pictures).

Run it after changing the layout or the zoom of a part:  python3 tools/panel_templates.py
The templates are committed; the game does not run this."""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
TEMPLATES = os.path.join(ASSETS, "templates")
SPRITES = os.path.join(ASSETS, "sprites")

INK = "#2a1633"
TITLE_INK = "#4a2c6e"
STYLES = {"TH": {"font": "NotoSansThai-Bold.ttf", "size": 62}, "EN": {"font": "NotoSans-Bold.ttf", "size": 60},
          "ES": {"font": "NotoSans-Bold.ttf", "size": 60}, "FR": {"font": "NotoSans-Bold.ttf", "size": 60}}
BODY_STYLES = {"TH": {"font": "NotoSansThai-Bold.ttf", "size": 44}, "EN": {"font": "NotoSans-Bold.ttf", "size": 44},
               "ES": {"font": "NotoSans-Bold.ttf", "size": 44}, "FR": {"font": "NotoSans-Bold.ttf", "size": 44}}

# Outfit parts in tab order: the region of the 140 x 200 outfit picture a slot
# zooms in on (x0, y0, x1, y1, SVG units, y down), the mannequin under it, and
# the piece its tab shows.
PARTS = [
    ("Hat", (5, 0, 135, 78), "ui/mannequin", 1),
    ("Hair", (18, 30, 122, 140), "ui/mannequin", 1),
    ("Glasses", (30, 64, 110, 112), "ui/mannequin", 0),
    ("Body", (26, 92, 114, 198), "ui/mannequin", 1),
    ("Scarf", (32, 100, 108, 172), "ui/mannequin", 1),
    ("Face", (24, 46, 116, 128), "ui/mannequin_bare", 1),
    ("Eyes", (40, 70, 100, 104), "ui/mannequin_bare", 1),
]


def rect(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite=None, **kw):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    c.update(kw)
    c.setdefault("raycastTarget", False)
    return c


def panel_image():
    return image("ui/panel", imageType=1, sliceBorder=[40, 40, 40, 40], borderScale=1.5, raycastTarget=True)


def node(name, *components, children=None, active=None):
    n = {"name": name, "components": list(components)}
    if children:
        n["children"] = children
    if active is not None:
        n["active"] = active
    return n


def button(target, component, method):
    return {"type": "Button", "onClick": [{"target": target, "component": component, "method": method}]}


def backdrop(raycast=True):
    return [rect(size=(0, 0), amin=(0, 0), amax=(1, 1)), image(color="#120a1acc", raycastTarget=raycast)]


def close(component):
    return node("Close", rect((-24, -24), (130, 130), (1, 1), pivot=(0.5, 0.5)),
                image("ui/close_round", raycastTarget=True), button(".", component, "Hide"))


def title(text, pos):
    return node("Title", rect(pos, (760, 96)),
                {"type": "Text", "text": text, "font": "NotoSans-Bold.ttf", "fontSize": 60, "alignment": 4,
                 "color": TITLE_INK, "raycastTarget": False, "wrap": False},
                {"type": "LanguageSelector", "lang_style": STYLES})


def zoomed(name, region, window, mannequin, sprite=""):
    """A window onto `region` of an outfit picture: the mannequin in grey and the piece over it."""
    x0, y0, x1, y1 = region
    w, h = window
    s = min(w / (x1 - x0), h / (y1 - y0))
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    pos = [round((70 - cx) * s, 1), round((cy - 100) * s, 1)]
    size = [round(140 * s, 1), round(200 * s, 1)]
    return node(name, rect((0, 0), window), image("ui/slot", color=[1, 1, 1, 0]),
                {"type": "Mask", "showMaskGraphic": False},
                children=[
                    node("Mannequin", rect(pos, size), image(mannequin, color=[1, 1, 1, 0.9]),
                         {"type": "GrayscaleEffect", "dim": 1.0}),
                    node("Picture", rect(pos, size), image(sprite)),
                ])


def slot_template(part, region, mannequin):
    window = zoomed("Window", region, (250, 190), mannequin)
    window["components"][0]["anchoredPosition"] = [0, 32]
    return node("CharacterSlot" + part, rect((0, 0), (280, 300)),
                image("ui/slot", imageType=1, sliceBorder=[30, 30, 30, 30], borderScale=1.6, raycastTarget=True),
                button(".", "CharacterSlot", "SelectSlot"),
                {"type": "CharacterSlot", "image": "./Window/Picture", "priceText": "./PriceBar/Price",
                 "useSign": "./UseSign", "priceBar": "./PriceBar"},
                children=[
                    window,
                    node("UseSign", rect((0, 0), (0, 0), (0, 0), (1, 1)),
                         image("ui/slot_used", imageType=1, sliceBorder=[30, 30, 30, 30], borderScale=1.6),
                         children=[node("Badge", rect((-40, -40), (84, 84), (1, 1)), image("ui/ring"),
                                        children=[node("Check", rect((0, 0), (58, 58)), image("ui/check"))])]),
                    node("PriceBar", rect((0, 40), (250, 70), (0.5, 0)),
                         children=[
                             node("Coin", rect((-86, 0), (58, 58)), image("ui/coin")),
                             node("Price", rect((24, 0), (160, 70)),
                                  {"type": "Text", "text": "", "font": "NotoSans-Bold.ttf", "fontSize": 42,
                                   "alignment": 3, "color": INK, "raycastTarget": False, "wrap": False}),
                         ]),
                ])


def character_box():
    tabs, pages = [], []
    n = len(PARTS)
    # The row leaves the top right corner to the close control.
    width, gap, shift = 104, 8, -80
    x0 = shift - (n * width + (n - 1) * gap) / 2 + width / 2
    for i, (part, region, mannequin, icon) in enumerate(PARTS):
        icon_window = zoomed("Icon", region, (86, 86), mannequin, "outfit_%s_%d" % (part.lower(), icon))
        icon_window["components"][0]["anchoredPosition"] = [0, -4]
        tabs.append(node(part, rect((round(x0 + i * (width + gap), 1), 50), (width, 124), (0.5, 1), pivot=(0.5, 1)),
                         image("ui/slot", imageType=1, sliceBorder=[30, 30, 30, 30], borderScale=1.2,
                               raycastTarget=True),
                         button(".", "CharacterBox", "Show" + part), children=[icon_window]))
        pages.append(node(part, rect((0, -40), (0, -60), (0, 0), (1, 1)),
                          {"type": "CharacterPanel", "panelName": part, "charSlotPrefab": "CharacterSlot" + part,
                           "list": "./Box/Pages/" + part + "/List"},
                          children=[node("List", rect((0, 0), (900, 948)),
                                         {"type": "GridLayoutGroup", "cellSize": [280, 300], "spacing": [30, 24],
                                          "columns": 3, "padding": 0})]))
    # Low enough to fit a 4:3 screen (1440 canvas units high) below the top bar.
    box = node("Box", rect((0, -40), (980, 1240)), panel_image(),
               children=[
                   node("Tabs", rect((0, -30), (980, 130), (0.5, 1), pivot=(0.5, 1)), children=tabs),
                   node("Pages", rect((0, -70), (-40, -220), (0, 0), (1, 1)), children=pages),
                   close("CharacterBox"),
               ])
    doc = node("CharacterBox", *backdrop(),
               {"type": "CharacterBox", "box": "./Box", "panels": ["./Box/Pages/" + p[0] for p in PARTS],
                "buttons": ["./Box/Tabs/" + p[0] for p in PARTS]},
               children=[box])
    return doc


def customer_box():
    box = node("Box", rect((0, -40), (980, 1140)), panel_image(),
               children=[
                   title("~ Customers ~", (0, 470)),
                   close("CustomerBox"),
                   node("Content", rect((0, -70), (900, 860)),
                        {"type": "GridLayoutGroup", "cellSize": [210, 260], "spacing": [20, 26], "columns": 4,
                         "padding": 0}),
               ])
    return node("CustomerBox", *backdrop(),
                {"type": "CustomerBox", "text": "./Box/Title", "customerManager": "Customers",
                 "content": "./Box/Content", "cusPrefab": "CustomerSlot"},
                children=[box])


def customer_slot():
    return node("CustomerSlot", rect((0, 0), (210, 260)),
                image("ui/slot", imageType=1, sliceBorder=[30, 30, 30, 30], borderScale=1.4),
                {"type": "CustomerSlot", "image": "./Portrait", "fx": "./Portrait",
                 "lockColor": [0.3, 0.2, 0.4, 1]},
                children=[node("Portrait", rect((0, 0), (180, 230)), image(preserveAspect=True),
                               {"type": "GrayscaleEffect", "dim": 0.35})])


THANKS = {
    "EN": "Every recipe is written and every herb grows in your garden. Thank you for keeping the little "
          "potion shop! The customers will keep coming, so brew on.",
    # Thai runs without spaces between words: the lines break where the words do.
    "TH": "คุณเขียนสูตรยาครบทุกสูตร\nและปลูกสมุนไพรครบทุกชนิดแล้ว\nขอบคุณที่ดูแลร้านยาเล็ก ๆ แห่งนี้\n"
          "ลูกค้ายังคงแวะมาเสมอ ปรุงยาต่อไปนะ",
    "ES": "Has escrito todas las recetas y todas las hierbas crecen en tu huerto. ¡Gracias por cuidar la "
          "pequeña tienda de pociones! Los clientes seguirán viniendo.",
    "FR": "Toutes les recettes sont écrites et toutes les herbes poussent au jardin. Merci de tenir la "
          "petite boutique de potions ! Les clients reviendront encore.",
}


def thanks():
    box = node("Box", rect((0, 80), (900, 700)), panel_image(),
               children=[
                   node("Badge", rect((0, 0), (190, 190), (0.5, 1)), image("ui/edit_sign_full")),
                   node("Title", rect((0, 180), (760, 110)),
                        {"type": "Text", "text": "", "font": "NotoSans-Bold.ttf", "fontSize": 76, "alignment": 4,
                         "color": TITLE_INK, "raycastTarget": False, "wrap": False},
                        {"type": "LanguageSelector", "lang_style": {k: {"font": v["font"], "size": v["size"] + 16}
                                                                    for k, v in STYLES.items()}}),
                   node("Body", rect((0, -110), (780, 400)),
                        {"type": "Text", "text": "", "font": "NotoSans-Bold.ttf", "fontSize": 44, "alignment": 1,
                         "color": INK, "lineSpacing": 1.15, "raycastTarget": False},
                        {"type": "LanguageSelector", "lang_style": BODY_STYLES},
                        {"type": "TextReveal", "lettersPerSecond": 30}),
               ])
    comp = {"type": "ThankBox", "thankText": "./Box/Title", "text": "./Box/Body", "lettersPerSecond": 30,
            "revealSeconds": 6}
    for lang, text in THANKS.items():
        comp[lang] = {"name": "Thanks", "desc": text}
    return node("Thanks", *backdrop(raycast=False), comp, children=[box])


def svg_body(name):
    text = open(os.path.join(SPRITES, name + ".svg")).read()
    return re.sub(r"^<svg[^>]*>\s*|\s*</svg>\s*$", "", text)


def mannequin(parts):
    head = '<svg xmlns="http://www.w3.org/2000/svg" width="140" height="200" viewBox="0 0 140 200">\n'
    return head + "\n".join(svg_body(p) for p in parts) + "\n</svg>\n"


def write(name, doc):
    with open(os.path.join(TEMPLATES, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("CharacterBox", character_box())
    for part, region, man, _ in PARTS:
        write("CharacterSlot" + part, slot_template(part, region, man))
    write("CustomerBox", customer_box())
    write("CustomerSlot", customer_slot())
    write("Thanks", thanks())
    with open(os.path.join(SPRITES, "ui", "mannequin.svg"), "w") as f:
        f.write(mannequin(["witch_body", "outfit_face_0", "outfit_eyes_0"]))
    with open(os.path.join(SPRITES, "ui", "mannequin_bare.svg"), "w") as f:
        f.write(mannequin(["witch_body", "outfit_face_0"]))


if __name__ == "__main__":
    main()
