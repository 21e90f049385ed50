#!/usr/bin/env python3
"""Makes defaults/Setting/pyjc.dat, the pinyin initials of all GBK characters, from Debian's unicode-data."""

import bz2
import collections
import pathlib
import string
import unicodedata

READINGS = "/usr/share/unicode/Unihan_Readings.txt.bz2"
TARGET = pathlib.Path(__file__).resolve().parents[2] / "defaults/Setting/pyjc.dat"

# The customary readings and those met in running text. A name keeps only four spellings, so rare ones stay out.
COMMON_FIELDS = ("kMandarin", "kHanyuPinlu")
# Readings that are rare in running text but usual in the names of places and companies.
NAME_READINGS = {"厦": "X", "藏": "Z", "乐": "Y", "单": "S", "番": "P", "莘": "X", "蚌": "B", "泊": "P", "朝": "Z",
                 "参": "S", "券": "Q", "广": "G", "查": "Z", "解": "X", "曾": "Z", "晟": "S"}


def read_initials():
    initials = collections.defaultdict(set)
    with bz2.open(READINGS, "rt", encoding="utf-8") as lines:
        for line in lines:
            if not line.startswith("U+"):
                continue
            point, field, readings = line.rstrip("\n").split("\t")
            character = chr(int(point[2:], 16))
            if field in COMMON_FIELDS and character.encode("gbk", "ignore"):
                initials[character].update(unicodedata.normalize("NFD", r)[0].upper() for r in readings.split())
    for character, letter in NAME_READINGS.items():
        initials[character].add(letter)
    # GBK also holds compatibility forms of some ideographs; they read as the ideographs they stand for.
    for point in range(0xF900, 0xFB00):
        character = chr(point)
        unified = unicodedata.normalize("NFC", character)
        if unified != character and unified in initials and character.encode("gbk", "ignore"):
            initials[character] |= initials[unified]
    return initials


def main():
    initials = read_initials()
    with TARGET.open("w", encoding="utf-8") as target:
        for letter in string.ascii_uppercase:
            characters = sorted(c for c, letters in initials.items() if letter in letters)
            target.write(f"[{letter}]\n{letter}={','.join(characters)}\n")


if __name__ == "__main__":
    main()
