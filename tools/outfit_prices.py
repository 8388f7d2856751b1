#!/usr/bin/env python3
"""The designer's price rule for outfit pieces: lists every picture
assets/sprites/outfit_<part>_<n>.svg as piece n of its part in
assets/data/outfits.json and writes its price,
    startPrice + floor(n / subPriceAt) * multiplyPrice,
from the part's own "startPrice", "multiplyPrice" and "subPriceAt" (9 when absent).

Run it after adding a piece or changing a part's inputs:  python3 tools/outfit_prices.py
then tools/look_templates.py for the object templates. The game reads the stored prices."""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
PICTURE_PARTS = ("Face", "Eyes")  # worn as pictures; the others as object templates


def main():
    path = os.path.join(ASSETS, "data", "outfits.json")
    outfits = json.load(open(path))
    for part, data in outfits.items():
        key = part.lower()
        count = 0
        while os.path.exists(os.path.join(ASSETS, "sprites", "outfit_%s_%d.svg" % (key, count))):
            count += 1
        start, multiply = data.get("startPrice", 0), data.get("multiplyPrice", 0)
        every = max(1, data.get("subPriceAt", 9))
        pieces = []
        for i in range(count):
            name = "outfit_%s_%d" % (key, i)
            pieces.append({"sprite": name, "obj": "" if part in PICTURE_PARTS else name,
                           "price": start + math.floor(i / every) * multiply})
        data["pieces"] = pieces
    with open(path, "w") as f:
        json.dump(outfits, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
