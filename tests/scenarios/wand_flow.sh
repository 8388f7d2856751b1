#!/usr/bin/env bash
# Wand mode on a saved game with 5,000 coins: the switch shows the wand,
# flying demons come within the demon interval, taps through the driver's
# input path fire bolts (one on a demon itself, then aimed ahead of the
# demons as a player leads a moving target), a hit raises the gems by 1 to 3,
# demons crossing the tables and the perch are not killed by them, and with
# wand mode off no new demon comes. Screenshots at 1080 x 1920 and 1080 x 2340.
source "$(dirname "$0")/lib/recorded_game.sh"
write_record WandRecord

for size in 1080x1920 1080x2340; do
  python3 - "$bin" "$data" "$out" "$size" <<'PY'
import json, math, shutil, subprocess, sys
bin, data, out, size = sys.argv[1:5]
W, H = map(int, size.split("x"))
run_data = f"{out}/data-{size}"
shutil.copytree(data, run_data)
p = subprocess.Popen([bin, "--headless", "--size", size, "--seed", "5", "--data-dir", run_data],
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                     stderr=open(f"{out}/wand-{size}.log", "w"), text=True, bufsize=1)
def cmd(c):
    p.stdin.write(c + "\n"); p.stdin.flush()
def state(*paths):
    cmd("state " + " ".join(paths))
    line = p.stdout.readline()
    if not line:
        sys.exit(f"FAIL: the game stopped: {open(f'{out}/wand-{size}.log').read()[-400:]}")
    return json.loads(line)
def fail(msg):
    cmd("quit"); p.wait(); sys.exit("FAIL: " + msg)
def comp(obj, t):
    return next((c for c in obj["components"] if c["type"] == t), None)
def demons(s):
    kids = (s["objects"].get("Customers") or {}).get("children", [])
    return [k for k in kids if comp(k, "Devil2")]
def bolts_flying(s):
    kids = (s["objects"].get("Main/Objects") or {}).get("children", [])
    return sum(1 for k in kids if comp(k, "MagicFX") and comp(k, "MagicFX")["flying"])

cmd("wait 5")
s = state("Camera", "Witches/Witch")
cam = s["objects"]["Camera"]
camera = comp(cam, "Camera")
half_h = camera["orthographicSize"]
ppu = H / (2 * half_h)
cx, cy = cam["position"][0], cam["position"][1]
def to_screen(x, y):  # driver taps count pixels from the top left
    return W / 2 + (x - cx) * ppu, H / 2 - (y - cy) * ppu
witch = s["objects"]["Witches/Witch"]["position"]
origin = (witch[0] + 1.2, witch[1] + 0.9)  # about the wand's tip

cmd("tap Main/Canvas/Panel/Left/WandButton")
s = state("Witches/Witch/Wand", "Main/Canvas/Panel/Left/WandButton")
if not s["objects"]["Witches/Witch/Wand"]["active"]:
    fail("the switch did not show the wand")
if comp(s["objects"]["Main/Canvas/Panel/Left/WandButton"], "Image")["sprite"] != "ui/wand_button_on":
    fail("the button did not take its on sprite")
t_on = s["time"]
cmd("screenshot " + f"{out}/wand-on-{size}.png")

seen = {}          # first time each demon was seen, by its start y
first_demon = None
gem0 = s["save"]["gem"]
gem_before_hit = None
hits = []
last_shot = -10
tapped_on_demon = False
shot_pictures = 0
prev = None
while s["time"] - t_on < 75 and len(hits) < 2:
    cmd("frames 2")
    s = state("Customers", "Main/Objects")
    now = s["time"]
    ds = demons(s)
    if ds and first_demon is None:
        first_demon = now
    gem = s["save"]["gem"]
    if gem != (hits[-1][1] if hits else gem0):
        hits.append((gem - (hits[-1][1] if hits else gem0), gem, now))
        if len(hits) == 1:
            cmd("frames 4")  # the flash at its brightest, the gem label rising
            cmd("screenshot " + f"{out}/wand-hit-{size}.png")
    if not ds:
        prev = None
        continue
    d = ds[0]
    x, y = d["position"][0], d["position"][1]
    if prev and now - last_shot > 2.2 and abs(x) < 6.5:
        vx = (x - prev[0]) / (now - prev[2])
        if not tapped_on_demon:
            # A tap on the demon itself fires a bolt at it.
            cmd("tap Customers/Devil2")
            tapped_on_demon = True
        else:
            # Lead the demon: where a bolt of 10 units a second meets it.
            dx, dy = x - origin[0], y - origin[1]
            a = vx * vx - 100.0
            b = 2 * dx * vx
            c = dx * dx + dy * dy
            disc = b * b - 4 * a * c
            if disc < 0:
                prev = (x, y, now); continue
            t = (-b - math.sqrt(disc)) / (2 * a)
            if t <= 0 or t > 1.2:
                prev = (x, y, now); continue
            ax, ay = x + vx * t, y
            if abs(ax) > 6.8:
                prev = (x, y, now); continue
            sx, sy = to_screen(ax, ay)
            if not (0 <= sx < W and 0 <= sy < H):
                prev = (x, y, now); continue
            cmd(f"tap-at {sx:.1f} {sy:.1f}")
        last_shot = now
        cmd("frames 10")
        s2 = state("Main/Objects")
        if bolts_flying(s2) < 1:
            fail("a tap in wand mode fired no bolt")
        if shot_pictures == 0:
            cmd("screenshot " + f"{out}/wand-bolt-{size}.png")
            shot_pictures += 1
        prev = None
        continue
    prev = (x, y, now)

if first_demon is None:
    fail("no demon came within the demon interval")
if first_demon - t_on > 12.75 + 0.5:
    fail(f"the first demon came {first_demon - t_on:.1f} s after wand mode went on")
if not tapped_on_demon:
    fail("never tapped a demon")
if not hits:
    fail("no bolt hit a demon in 75 s")
for n, gem, at in hits:
    if not 1 <= n <= 3:
        fail(f"a hit paid {n} gems at 5,000 coins")

if size != "1080x1920":  # the taller screen: pictures and shots only
    cmd("quit"); p.wait()
    print(f"{size}: first demon after {first_demon - t_on:.1f} s; hits {[(n, round(at - t_on, 1)) for n, _, at in hits]}")
    sys.exit(0)

# A demon is shot down only by bolts: with no shot fired, each crosses the
# whole store in its 5 s, over the tables, the counter and the owl's perch,
# and leaves on the far side.
s = state("Scene/Owl", "Scene/M/PotionTables/PotionTable1", "Scene/M/PotionTables/PotionTable3")
owl = s["objects"]["Scene/Owl"]
box = comp(owl, "BoxCollider2D")
sy = owl.get("scale", [1, 1])[1] if isinstance(owl.get("scale"), list) else 1
perch = (owl["position"][1] + (box["offset"][1] - box["size"][1] / 2) * sy,
         owl["position"][1] + (box["offset"][1] + box["size"][1] / 2) * sy)
tables = [s["objects"][k]["position"][1] for k in ("Scene/M/PotionTables/PotionTable1", "Scene/M/PotionTables/PotionTable3")]
while demons(state("Customers")):
    cmd("frames 10")
crossings = []  # (start y, lifetime, last x)
current = None
start = state("Customers")["time"]
def covered():
    ys = [c[0] for c in crossings]
    return (any(perch[0] - 0.6 <= y <= perch[1] + 0.6 for y in ys)
            and any(min(tables) - 0.6 <= y <= max(tables) + 1.9 for y in ys))
while not covered() and len(crossings) < 12 and state("Customers")["time"] - start < 160:
    cmd("frames 3")
    s = state("Customers")
    ds = demons(s)
    if ds and current is None:
        current = [s["time"], ds[0]["position"][1], ds[0]["position"][0]]
    elif ds:  # placed at its start edge from its first frame on
        current[1], current[2] = ds[0]["position"][1], ds[0]["position"][0]
    elif current is not None:
        crossings.append((current[1], s["time"] - current[0], current[2]))
        current = None
for y, lived, x in crossings:
    if lived < 4.85:
        fail(f"an unshot demon at y = {y:.2f} vanished after {lived:.2f} s, at x = {x:.2f}")
    if abs(x) < 13.0:
        fail(f"an unshot demon at y = {y:.2f} left at x = {x:.2f}")
over_perch = [y for y, _, _ in crossings if perch[0] - 0.6 <= y <= perch[1] + 0.6]
# The tables stand 1.3 units tall from their rows' y; a demon reaches 0.6 around its centre.
over_tables = [y for y, _, _ in crossings if min(tables) - 0.6 <= y <= max(tables) + 1.3 + 0.6]
if not crossings:
    fail("no demon came to cross the store")
if not over_perch:
    fail(f"no unshot demon crossed the perch (y {perch[0]:.1f} to {perch[1]:.1f}): {[round(c[0], 1) for c in crossings]}")
if not over_tables:
    fail(f"no unshot demon crossed the tables: {[round(c[0], 1) for c in crossings]}")

# Wand mode off: the ones on their way fly on, no new one comes.
cmd("tap Main/Canvas/Panel/Left/WandButton")
cmd("wait 6")
for _ in range(30):
    cmd("wait 1")
    s = state("Customers", "Witches/Witch/Wand")
    if s["objects"]["Witches/Witch/Wand"]["active"]:
        fail("the wand stayed out with wand mode off")
    if demons(s):
        fail("a demon came with wand mode off")
cmd("quit")
p.wait()
print(f"{size}: first demon after {first_demon - t_on:.1f} s; hits {[(n, round(at - t_on, 1)) for n, _, at in hits]}; "
      f"unshot crossings at y {[round(c[0], 1) for c in crossings]}, over the perch {over_perch}, over the tables {over_tables}")
PY
done
echo ok
