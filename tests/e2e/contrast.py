#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The contrast of texts on a screenshot, as the accessibility guidelines reckon it.

    contrast.py PICTURE.ppm NAME=X,Y,WIDTH,HEIGHT...

PICTURE is a binary PPM (ImageMagick's "convert shot.png ppm:shot.ppm"). In each region, the
background is the colour most pixels have, and the text's colour the one that stands out most
from it (anti-aliased edges stand out less). Prints one line a region, "NAME 12.3:1", and ends
with 1 when a region has less than 4.5:1, or holds a single colour (no text at all)."""
import sys
from collections import Counter

LEAST = 4.5


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:]


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(one, other):
    a, b = luminance(one), luminance(other)
    return (max(a, b) + 0.05) / (min(a, b) + 0.05)


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    failed = False
    for region in sys.argv[2:]:
        name, box = region.split("=")
        x, y, w, h = (int(v) for v in box.split(","))
        colours = Counter()
        for row in range(max(0, y), min(height, y + h)):
            for col in range(max(0, x), min(width, x + w)):
                at = (row * width + col) * 3
                colours[tuple(pixels[at:at + 3])] += 1
        if not colours:
            print(f"{name}: outside the picture")
            failed = True
            continue
        background = colours.most_common(1)[0][0]
        most = max(contrast(background, colour) for colour in colours)
        ok = most >= LEAST and len(colours) > 1
        failed |= not ok
        print(f"{name} {most:.1f}:1 on #{bytes(background).hex()}{'' if ok else '  (unreadable)'}")
    sys.exit(1 if failed else 0)


main()
