#!/usr/bin/env python3
"""Writes the sample files shipped beside the program into resources/Samples/.

Each file is a short everyday text in which "three" occurs at line 3 or later with a line
after it, so the example options (2 lines above, 1 below, find "three") show rows at once.
The files differ on purpose in encoding and line ending, so the samples also show that every
supported reading works. Run again to reproduce them byte for byte.
"""
import codecs
import pathlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "Samples"

SAMPLES = [
    # name, encoding, byte-order mark, line break, lines
    ("grocery-list.txt", "utf-8", b"", "\n", [
        "Grocery list for the weekend",
        "two loaves of bread",
        "a litre of milk",
        "three apples, the green kind",
        "butter and eggs",
    ]),
    ("garden-notes.txt", "utf-8", codecs.BOM_UTF8, "\r\n", [
        "Garden notes, early spring",
        "Sowed carrots in the long bed.",
        "Watered the tomatoes in the morning.",
        "Moved the three rosemary pots into the sun.",
        "Next week: weed the herb corner.",
    ]),
    ("pancake-recipe.txt", "utf-16-le", codecs.BOM_UTF16_LE, "\r\n", [
        "Simple pancakes",
        "Makes about twelve.",
        "1 cup flour, 1 cup milk, 1 egg, a pinch of salt.",
        "Whisk for three minutes until smooth.",
        "Rest the batter, then fry in a hot pan.",
    ]),
    ("cafe-menu.txt", "cp1252", b"", "\r\n", [
        "Café du Coin – menu du jour",
        "Soupe à l'oignon gratinée",
        "Crème brûlée or crêpes",
        "Set menu: three courses for 18 €",
        "Coffee included, naïve questions welcome.",
    ]),
    ("bike-check.txt", "utf-8", b"", "\n", [
        "Bike check before a long ride",
        "Pump the tyres to the pressure on the sidewall.",
        "Oil the chain and wipe off the extra.",
        "Brakes: three firm squeezes, the same every time.",
        "Pack a spare tube, a pump and a small tool.",
    ]),
]


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, encoding, mark, newline, lines in SAMPLES:
        text = newline.join(lines) + newline
        (OUT / name).write_bytes(mark + text.encode(encoding))


if __name__ == "__main__":
    main()
