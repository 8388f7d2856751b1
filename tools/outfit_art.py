#!/usr/bin/env python3
"""Draws the outfit pieces beyond the first hand-drawn ones as SVG pictures on
the witch's 140 x 200 canvas (assets/sprites/outfit_<part>_<n>.svg), in the
store's style: flat colours, a lighter inset for the lit side, a dark outline.

Run it after changing a piece here, then tools/look_templates.py for the
object templates:  python3 tools/outfit_art.py
The pictures are committed; the game does not run this."""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPRITES = os.path.join(ROOT, "assets", "sprites")

INK = "#2b1d3a"
PURPLE, PURPLE_D = "#6b4c9a", "#553a7e"
TEAL, TEAL_D, TEAL_L = "#2a9d8f", "#207a70", "#8fd3c7"
GOLD, GOLD_L = "#f2c14e", "#f9dc8c"
CORAL, CORAL_D = "#e76f51", "#c4533a"
PINK, LILAC, CREAM = "#ef8fa8", "#b7a4e0", "#f7ecd9"
NIGHT, NIGHT_D = "#3b2a5a", "#2f2148"
BROWN, BROWN_D = "#b98a5e", "#8a6040"
NAVY, NAVY_D = "#34467e", "#273563"
GREEN, GREEN_D = "#6aa84f", "#4f8a3a"
WHITE = "#fffaf2"

LINE = 'stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"'


def path(d, fill="none", w=3, stroke=INK, extra=""):
    return '<path d="%s" fill="%s" %s%s/>' % (d, fill, LINE % (stroke, w), extra)


def shaded(d, dark, light, ox, oy, sx=0.9, sy=0.9):
    """A shape in its dark colour, its lit part inset from (ox, oy), and its outline."""
    return "\n".join([
        '<path d="%s" fill="%s"/>' % (d, dark),
        '<g transform="translate(%s %s) scale(%s %s) translate(%s %s)">' % (ox, oy, sx, sy, -ox, -oy),
        '<path d="%s" fill="%s"/>' % (d, light),
        "</g>",
        path(d),
    ])


def circle(cx, cy, r, fill, w=3, extra="", stroke=INK):
    line = LINE % (stroke, w) if w else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s" %s%s/>' % (cx, cy, r, fill, line, extra)


def ellipse(cx, cy, rx, ry, fill, w=3, extra=""):
    stroke = LINE % (INK, w) if w else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" %s%s/>' % (cx, cy, rx, ry, fill, stroke, extra)


def star(cx, cy, r, fill, w=2.2, points=5, inner=0.45):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * inner
        pts.append("%.2f,%.2f" % (cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return '<polygon points="%s" fill="%s" %s/>' % (" ".join(pts), fill, LINE % (INK, w))


def heart(cx, cy, s, fill, w=2.2):
    f = lambda v: "%.2f" % v
    d = "M{0} {1}C{2} {3} {4} {5} {0} {6}C{7} {5} {8} {3} {0} {1}Z".format(
        f(cx), f(cy + s), f(cx - 1.2 * s), f(cy + 0.2 * s), f(cx - 0.9 * s), f(cy - 0.9 * s), f(cy - 0.35 * s),
        f(cx + 0.9 * s), f(cx + 1.2 * s))
    return path(d, fill, w)


# ---------------------------------------------------------------- hats (brim about y 58)

def hats():
    return {
        5: [  # a golden crown with three gems
            shaded("M36 60L32 26L50 42L70 18L90 42L108 26L104 60Z", "#d9a93a", GOLD, 34, 24),
            path("M38 52Q70 58 102 52", GOLD_L, 3),
            circle(70, 40, 5, CORAL, 2.4), circle(50, 50, 4, TEAL, 2.4), circle(90, 50, 4, TEAL, 2.4),
            circle(32, 26, 4, GOLD_L, 2.4), circle(70, 18, 4, GOLD_L, 2.4), circle(108, 26, 4, GOLD_L, 2.4),
        ],
        6: [  # a coral beret worn aslant, with its stalk
            shaded("M28 58Q22 40 48 34Q76 26 104 36Q122 44 112 56Q96 64 70 62Q44 64 28 58Z", CORAL_D, CORAL, 30, 34),
            path("M34 56Q70 66 108 54", "none", 4, CORAL_D),
            path("M66 30Q64 20 72 16", "none", 4),
            circle(104, 46, 4, GOLD, 2.2),
        ],
        7: [  # a tall top hat with a teal band
            ellipse(70, 58, 50, 9, NIGHT_D),
            shaded("M44 56L46 8Q70 2 94 8L96 56Z", NIGHT_D, NIGHT, 46, 8, 0.86, 0.92),
            path("M45 44Q70 50 95 44L95 34Q70 40 45 34Z", TEAL),
            ellipse(70, 58, 50, 9, "none"),
            path("M56 12L55 30", "none", 3, "#5a4680"),
            star(84, 39, 5, GOLD, 1.8),
        ],
        8: [  # a striped knit cap with a pompom
            shaded("M34 64Q30 22 70 20Q110 22 106 64Z", TEAL_D, TEAL, 36, 22),
            path("M40 40Q70 32 100 40M36 52Q70 44 104 52", "none", 4, TEAL_L),
            path("M32 66Q70 56 108 66L108 56Q70 46 32 56Z", CREAM),
            circle(70, 16, 10, CREAM, 3),
            path("M64 12Q68 10 72 12", "none", 2.4, "#d8cbb4"),
        ],
    }


# ---------------------------------------------------------------- hair (face below y 74)

CAP = "M32 96Q28 44 70 44Q112 44 108 96Q104 84 102 74Q94 76 86 66Q80 74 72 70Q64 64 58 70Q50 76 38 74Q36 84 32 96Z"


def hair():
    return {
        4: [  # a chestnut bob with a straight fringe
            shaded("M30 112Q24 46 70 44Q116 46 110 112L100 112Q102 90 100 76Q70 82 40 76Q38 90 40 112Z",
                   BROWN_D, BROWN, 30, 46),
            path("M48 56Q60 50 74 52", "none", 3.4, "#d8ad80"),
        ],
        5: [  # lilac hair in two buns
            circle(40, 48, 14, "#9c87cc"), circle(100, 48, 14, "#9c87cc"),
            path("M34 44Q38 40 44 40M96 40Q102 40 106 44", "none", 2.4, "#d4c8ef"),
            shaded(CAP, "#9c87cc", LILAC, 32, 46),
            path("M50 54Q62 48 76 50", "none", 3.4, "#d4c8ef"),
        ],
        6: [  # long golden hair falling beside the face
            shaded("M36 70Q16 80 18 120Q18 146 30 160Q28 130 38 100Z", "#d9a93a", GOLD, 20, 80),
            shaded("M104 70Q124 80 122 120Q122 146 110 160Q112 130 102 100Z", "#d9a93a", GOLD, 104, 80),
            shaded("M32 90Q28 44 70 42Q112 44 108 90Q98 70 84 62Q70 72 50 66Q40 74 32 90Z", "#d9a93a", GOLD, 32, 44),
            path("M48 52Q60 46 74 48", "none", 3.4, GOLD_L),
        ],
        7: [  # spiky teal hair
            shaded("M30 96L32 64L20 52L38 50L34 30L52 42L58 20L70 38L84 18L88 42L106 30L102 50L120 52L108 64"
                   "L110 96Q104 84 100 74Q86 78 78 68Q70 76 60 70Q50 78 40 74Q36 84 30 96Z", TEAL_D, TEAL, 30, 30),
            path("M54 50Q64 44 74 46", "none", 3.2, TEAL_L),
        ],
        8: [  # coral hair with a ponytail swinging out on the right
            shaded("M100 56Q132 50 134 80Q134 110 118 128Q124 98 106 78Z", CORAL_D, CORAL, 104, 56),
            circle(104, 60, 6, GOLD, 2.6),
            shaded(CAP, CORAL_D, CORAL, 32, 46),
            path("M48 54Q60 48 74 50", "none", 3.4, "#f29a7f"),
        ],
    }


# ---------------------------------------------------------------- glasses (eyes at 57/83, 88)

def glasses():
    bridge = path("M68 86Q70 82 72 86", "none", 3)
    arms = path("M46 86L38 83M94 86L102 83", "none", 3)
    return {
        3: [  # square frames
            '<rect x="44" y="79" width="24" height="18" rx="3" fill="#dff1f3" fill-opacity="0.35" %s/>' % (LINE % (NIGHT, 3.4)),
            '<rect x="72" y="79" width="24" height="18" rx="3" fill="#dff1f3" fill-opacity="0.35" %s/>' % (LINE % (NIGHT, 3.4)),
            path("M68 85L72 85", "none", 3.4, NIGHT), path("M44 84L38 82M96 84L102 82", "none", 3, NIGHT),
            path("M48 83L53 80M76 83L81 80", "none", 2, WHITE),
        ],
        4: [  # golden star shades
            star(56, 88, 14, GOLD, 2.6, inner=0.55), star(84, 88, 14, GOLD, 2.6, inner=0.55),
            circle(56, 89, 5.5, NIGHT, 0), circle(84, 89, 5.5, NIGHT, 0), bridge, arms,
        ],
        5: [  # a monocle on a chain
            circle(83, 88, 12, "#dff1f3", 3.4, ' fill-opacity="0.35"'),
            circle(83, 88, 12, "none", 1.6, stroke=GOLD),
            path("M94 94Q102 110 96 126", "none", 2, GOLD),
            path("M77 83A7 7 0 0 1 82 80", "none", 2, WHITE),
        ],
        6: [  # round sunglasses on a teal frame
            circle(57, 88, 11, NIGHT, 3.4), circle(83, 88, 11, NIGHT, 3.4),
            circle(57, 88, 11, "none", 1.6, stroke=TEAL), circle(83, 88, 11, "none", 1.6, stroke=TEAL),
            path("M51 84L56 81M77 84L82 81", "none", 2.4, "#8f7fb3"), bridge, arms,
        ],
        7: [  # pink cat-eye frames
            path("M44 82Q56 78 68 84Q66 96 56 97Q46 96 44 88L40 78Z", PINK, 3, extra=' fill-opacity="0.6"'),
            path("M96 82Q84 78 72 84Q74 96 84 97Q94 96 96 88L100 78Z", PINK, 3, extra=' fill-opacity="0.6"'),
            bridge, circle(41, 79, 2.4, GOLD, 1.6), circle(99, 79, 2.4, GOLD, 1.6),
        ],
        8: [  # brass goggles on a strap
            path("M34 88L106 88", "none", 7, BROWN_D), path("M34 88L106 88", "none", 3.4, BROWN),
            circle(57, 88, 12, GOLD, 3), circle(83, 88, 12, GOLD, 3),
            circle(57, 88, 8, TEAL_L, 2.4, ' fill-opacity="0.8"'), circle(83, 88, 8, TEAL_L, 2.4, ' fill-opacity="0.8"'),
            path("M52 85L56 82M78 85L82 82", "none", 2, WHITE),
        ],
    }


# ---------------------------------------------------------------- body (torso 112..182)

def boots(color, light):
    return [shaded("M43 184Q44 178 56 178Q69 178 69 188Q69 196 56 196Q43 196 43 190Z", color, light, 45, 180),
            shaded("M71 188Q71 178 84 178Q96 178 97 184L97 190Q97 196 84 196Q71 196 71 188Z", color, light, 73, 180)]


def sleeve(side, dark, light):
    if side < 0:
        d = "M48 116Q34 120 30 140L24 160Q30 166 38 162L46 142Z"
        return [shaded(d, dark, light, 30, 116, 0.86, 0.86)]
    d = "M92 116Q106 120 110 140L116 160Q110 166 102 162L94 142Z"
    return [shaded(d, dark, light, 92, 116, 0.86, 0.86)]


def hands():
    return [circle(30, 168, 7, "#f6d2b4"), circle(110, 168, 7, "#f6d2b4")]


def body():
    return {
        5: boots(NIGHT_D, NIGHT) + sleeve(-1, TEAL_D, TEAL) + sleeve(1, TEAL_D, TEAL) + hands() + [
            # a teal dress with a white apron and pocket
            shaded("M52 112Q40 118 38 140L28 184Q70 192 112 184L102 140Q100 118 88 112Z", TEAL_D, TEAL, 52, 112,
                   0.9, 0.96),
            path("M54 130Q70 136 86 130L92 182Q70 188 48 182Z", WHITE),
            path("M60 156Q70 160 80 156L80 168Q70 172 60 168Z", "#e8dccb", 2.4),
            path("M54 112Q70 120 86 112", "none", 4, TEAL_L),
        ],
        6: boots(BROWN_D, BROWN) + hands() + [
            # a wide coral cloak over a dark dress, held by a gold clasp
            path("M54 116L50 182Q70 188 90 182L86 116Z", NIGHT),
            shaded("M56 110Q30 116 24 160L18 186Q34 190 48 184L56 130Z", CORAL_D, CORAL, 24, 112),
            shaded("M84 110Q110 116 116 160L122 186Q106 190 92 184L84 130Z", CORAL_D, CORAL, 84, 112),
            path("M52 110Q70 122 88 110", "none", 6, CORAL_D),
            circle(70, 118, 6, GOLD, 2.6),
        ],
        7: boots(NIGHT_D, NIGHT) + sleeve(-1, "#d8708d", PINK) + sleeve(1, "#d8708d", PINK) + hands() + [
            # a pink dress in three ruffled tiers
            shaded("M54 112Q44 118 44 134L46 146L94 146L96 134Q96 118 86 112Z", "#d8708d", PINK, 54, 112),
            shaded("M46 144L40 164L100 164L94 144Z", "#d8708d", PINK, 46, 144, 0.92, 0.9),
            shaded("M40 162L32 186Q70 192 108 186L100 162Z", "#d8708d", PINK, 40, 162, 0.94, 0.9),
            path("M40 164Q46 170 52 164Q58 170 64 164Q70 170 76 164Q82 170 88 164Q94 170 100 164", "none", 2.4, WHITE),
            path("M33 186Q40 192 47 187Q55 193 62 188Q70 194 78 188Q85 193 93 187Q100 192 107 186", "none", 2.4,
                 WHITE),
            path("M62 112L70 122L78 112", WHITE, 2.6), circle(70, 134, 4, GOLD, 2),
        ],
        8: boots(BROWN_D, BROWN) + sleeve(-1, GREEN_D, GREEN) + sleeve(1, GREEN_D, GREEN) + hands() + [
            # a green tunic with a belt over a short skirt
            path("M46 150L38 180Q70 186 102 180L94 150Z", BROWN),
            path("M50 170L48 180M62 172L61 182M78 172L79 182M90 170L92 180", "none", 2.4, BROWN_D),
            shaded("M52 112Q42 118 42 136L44 156L96 156L98 136Q98 118 88 112Z", GREEN_D, GREEN, 52, 112),
            '<rect x="43" y="146" width="54" height="10" rx="2" fill="%s" %s/>' % (BROWN_D, LINE % (INK, 3)),
            '<rect x="64" y="144" width="12" height="14" rx="2" fill="%s" %s/>' % (GOLD, LINE % (INK, 2.6)),
            path("M60 112Q70 126 80 112", "none", 3, GREEN_D),
        ],
    }


# ---------------------------------------------------------------- scarves (neck 108..130)

def scarf():
    return {
        3: [  # a coral bow tie
            path("M70 118L52 108Q48 118 52 128Z", CORAL), path("M70 118L88 108Q92 118 88 128Z", CORAL),
            path("M56 112L58 124M84 112L82 124", "none", 2, CORAL_D),
            '<rect x="64" y="112" width="12" height="12" rx="3" fill="%s" %s/>' % (CORAL_D, LINE % (INK, 3)),
        ],
        4: [  # a long scarf in purple and gold stripes
            shaded("M44 108Q70 120 96 108Q100 118 96 126Q70 138 44 126Q40 118 44 108Z", PURPLE_D, PURPLE, 44, 108),
            path("M56 112L54 130M70 116L70 134M84 112L86 130", "none", 4, GOLD),
            shaded("M48 124L40 166L54 168L60 128Z", PURPLE_D, PURPLE, 40, 124),
            path("M44 140L57 142M42 154L55 156", "none", 4, GOLD),
            path("M40 166l-1 6M46 167l0 6M52 168l1 6", "none", 2.4, PURPLE_D),
        ],
        5: [circle(x, y, 7.5, PINK, 2.6) for x, y in
            ((46, 114), (56, 121), (66, 125), (76, 125), (86, 121), (96, 114), (44, 126), (98, 126))] + [
            path("M46 112Q50 110 52 112M84 118Q88 116 90 118", "none", 2, "#f7c2d0")],  # a fluffy boa
        6: [  # a gold chain with a teal pendant
            path("M48 110Q70 132 92 110", "none", 3.4, GOLD),
            path("M48 110Q70 132 92 110", "none", 1.4, INK, ' stroke-dasharray="2 4"'),
            path("M70 124L62 134L70 148L78 134Z", TEAL, 3),
            path("M67 132L70 128L73 132", "none", 2, TEAL_L),
        ],
        7: [  # a white ruffled collar
            path("M40 110L48 124L56 114L62 128L70 116L78 128L84 114L92 124L100 110Q70 122 40 110Z", WHITE, 3),
            path("M48 118L56 114L62 122M78 122L84 114L92 118", "none", 1.8, "#d8cbb4"),
            circle(70, 120, 4, TEAL, 2.2),
        ],
        8: [  # a dotted teal bandana tied in front
            shaded("M42 108Q70 120 98 108L70 146Z", TEAL_D, TEAL, 46, 108),
            circle(62, 122, 2.4, WHITE, 0), circle(78, 122, 2.4, WHITE, 0), circle(70, 134, 2.4, WHITE, 0),
            path("M44 110L36 116M96 110L104 116", "none", 4, TEAL_D),
        ],
    }


# ---------------------------------------------------------------- faces (head at 70, 84)

def head(skin, shade, ears="round"):
    parts = []
    if ears == "pointed":
        parts += [path("M40 82L22 70L38 96Z", skin), path("M100 82L118 70L102 96Z", skin)]
    else:
        parts += [ellipse(38, 88, 6, 8, skin), ellipse(102, 88, 6, 8, skin)]
    parts += [
        '<rect x="61" y="107" width="18" height="16" rx="4" ry="4" fill="%s" %s/>' % (shade, LINE % (INK, 3)),
        ellipse(70, 84, 33, 31, shade, 0),
        '<g transform="translate(46.9 62.3) scale(0.9 0.9) translate(-46.9 -62.3)">',
        ellipse(70, 84, 33, 31, skin, 0),
        "</g>",
        ellipse(70, 84, 33, 31, "none"),
    ]
    return parts


def blush(color, opacity=0.55):
    return [ellipse(50, 96, 6, 3.5, color, 0, ' opacity="%s"' % opacity),
            ellipse(90, 96, 6, 3.5, color, 0, ' opacity="%s"' % opacity)]


def face():
    return {
        3: head("#a86f4c", "#8d5a3b") + blush("#e76f51", 0.35) + [
            path("M62 99Q70 108 78 99Z", WHITE, 2.4)],  # a warm brown face with a wide smile
        4: head("#f8dccb", "#ebc3ad") + blush(PINK) + [
            star(92, 98, 4.5, GOLD, 1.6), path("M64 101Q70 105 76 101", "none", 2.6)],  # a star on the cheek
        5: head("#9ccf8a", "#7fb36d", "pointed") + [
            path("M60 99Q70 104 80 99Q78 108 70 108Q62 108 60 99Z", NIGHT, 2.2),
            path("M64 100L66 104L68 101M72 101L74 104L76 100", WHITE, 1.2)],  # a green grin with pointed ears
        6: head("#d7c6f0", "#bda8e2") + blush(PINK, 0.45) + [
            star(48, 76, 3.5, WHITE, 1.4, 4, 0.35), star(93, 74, 3, WHITE, 1.4, 4, 0.35),
            path("M65 101Q70 104 75 101", "none", 2.6)],  # a lilac face with sparkles
        7: head("#e0a878", "#c98e60") + blush("#e76f51", 0.4) + [
            ellipse(70, 103, 4, 5, CORAL_D, 2.2)] + [  # a surprised little "o"
            circle(x, y, 1.3, "#b47a50", 0) for x, y in ((48, 97), (52, 100), (88, 97), (92, 100))],
        8: head("#fbe6d6", "#f0cfb8") + [heart(50, 97, 4, PINK, 1.4), heart(90, 97, 4, PINK, 1.4),
                                         path("M62 100Q70 108 78 100", "none", 2.6),
                                         path("M68 104Q70 110 73 104", CORAL, 1.8)],  # a tongue-out smile
    }


# ---------------------------------------------------------------- eyes (at 57 / 83, 88)

def eyes():
    both = (57, 83)
    return {
        3: [p for x in both for p in (  # sleepy half-closed eyes
            path("M%d 88Q%d 96 %d 88Z" % (x - 6, x, x + 6), INK, 2.4),
            path("M%d 88L%d 88" % (x - 7, x + 7), "none", 2.8))],
        4: [star(x, 88, 7.5, GOLD, 2) for x in both] + [circle(x - 2, 86, 1.4, WHITE, 0) for x in both],
        5: [heart(x, 88, 6.5, PINK, 2) for x in both] + [circle(x - 2.5, 85.5, 1.3, WHITE, 0) for x in both],
        6: [ellipse(57, 88, 4.2, 5.4, INK, 0), circle(55.6, 86, 1.6, WHITE, 0),
            path("M77 88Q83 94 89 88", "none", 2.8), path("M52 79Q57 77 62 78M78 80Q83 79 89 81", "none", 2)],  # a wink
        7: [p for x in both for p in (  # big sparkly purple eyes with lashes
            ellipse(x, 88, 6.5, 8, INK, 0), ellipse(x, 89.5, 4.6, 6, PURPLE, 0),
            circle(x - 2.2, 85, 2.4, WHITE, 0), circle(x + 2, 92, 1.1, WHITE, 0))] + [
            path("M50 82l-4 -2M50 85l-4 0M90 82l4 -2M90 85l4 0", "none", 2)],
        8: [circle(x, 89, 3.4, INK, 0) for x in both] + [circle(x - 1, 88, 1, WHITE, 0) for x in both] + [
            path("M50 80L63 84M90 80L77 84", "none", 3.2)],  # determined, brows down
    }


PARTS = {"hat": hats, "hair": hair, "glasses": glasses, "body": body, "scarf": scarf, "face": face, "eyes": eyes}


def main():
    for part, make in PARTS.items():
        for i, shapes in make().items():
            svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="140" height="200" viewBox="0 0 140 200">\n'
                   + "\n".join(shapes) + "\n</svg>\n")
            with open(os.path.join(SPRITES, "outfit_%s_%d.svg" % (part, i)), "w") as f:
                f.write(svg)


if __name__ == "__main__":
    main()
