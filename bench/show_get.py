#!/usr/bin/env python3
"""Prints one field of each car resource file named: FILE<TAB>carMass, as a modder's own
script would, for the show benchmark to time against `wrenchbay show --get carMass`."""
import struct
import sys

CAR_MASS = 2  # offset of the word in the physics record


def car_mass(data):
    tags = [data[6 + 4 * i:10 + 4 * i] for i in range(4)]
    offsets = struct.unpack_from("<4I", data, 22)
    simd = 38 + offsets[tags.index(b"simd")]
    return struct.unpack_from("<H", data, simd + CAR_MASS)[0]


out = []
for path in sys.argv[1:]:
    with open(path, "rb") as f:
        out.append(f"{path}\t{car_mass(f.read())}\n")
sys.stdout.write("".join(out))
