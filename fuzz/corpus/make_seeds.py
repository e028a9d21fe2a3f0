#!/usr/bin/env python3
"""Writes the seed car files for the loader fuzzer into load_car/ beside this script.

Each seed is a small, made-up car file: the saver's layout with and without texts, the
smallest file that loads, resources in another order, and a few that fail late checks, so
that the fuzzer starts from inputs that reach every check.
"""
import os
import struct

TAGS = ("simd", "edes", "gsna", "gnam")


def car_file(sim=bytes(776), edes=b"]" * 9, gsna=b"", gnam=b"",
             header=("edes", "gnam", "gsna", "simd"), data=("simd", "edes", "gsna", "gnam"),
             tail=b""):
    body = {"simd": sim, "edes": edes + b"\0", "gsna": gsna + b"\0", "gnam": gnam + b"\0"}
    offsets, blob = {}, b""
    for tag in data:
        offsets[tag] = len(blob)
        blob += body[tag]
    size = 38 + len(blob) + len(tail)
    head = struct.pack("<IH", size, 4) + "".join(header).encode()
    head += b"".join(struct.pack("<I", offsets[tag]) for tag in header)
    return head + blob + tail


def pattern(seed):
    state, out = seed, bytearray()
    for _ in range(776):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(state >> 23 & 0xFF)
    return bytes(out)


SEEDS = {
    "empty_texts": car_file(),
    "smallest": car_file(edes=b""),
    "with_texts": car_file(sim=pattern(1), edes=b"Made-up demo car]Six gears]]]]]]]]",
                           gsna=b"DEMO", gnam=b"Demo Roadster"),
    "reordered": car_file(sim=pattern(2), edes=b"Reordered]", gsna=b"RO", gnam=b"Reordered",
                          header=("simd", "gnam", "edes", "gsna"),
                          data=("gnam", "edes", "gsna", "simd")),
    "long_lines": car_file(edes=b"x" * 40 + b"]1]2]3]4]5]6]7]8]]", gsna=b"SIXSIX",
                           gnam=b"N" * 25),
    "spare_byte": car_file(tail=b"x"),
    "tenth_line": car_file(edes=b"]" * 9 + b"x"),
}

if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "load_car")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name + ".res"), "wb") as f:
            f.write(data)
