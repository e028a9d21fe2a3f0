#!/usr/bin/env python3
"""Writes the shape fuzzer's seeds beside this script, in shapes/.

Each seed is the fuzzer's input: a byte that says whether the rest is packed (1) or not (0),
then a made-up shape file: a small dashboard (colour map and bitmaps in each pixel order),
a small body (two shapes with every kind of primitive), and the dashboard packed by a
run-length pass alone, by both stages of it, and by a prefix-code pass (plain and additive)
in front of a run-length pass.
"""
import os
import struct


def container(resources):
    table, data = b"", b""
    offsets = []
    for rid, blob in resources:
        offsets.append(len(data))
        data += blob
    count = len(resources)
    size = 6 + 8 * count + len(data)
    head = struct.pack("<IH", size, count) + b"".join(rid.encode() for rid, _ in resources)
    head += b"".join(struct.pack("<I", o) for o in offsets)
    return head + data


def bitmap(width, height, x, y, order, fill):
    pixels = bytes((fill + i) % 256 for i in range(width * height))
    return struct.pack("<HHHHHH", width, height, 0, 0, x, y) + bytes([0, 0, order, 0]) + pixels


def colour_map():
    return bytes(16) + bytes((i % 16) * 17 for i in range(256))


def shape(vertices, primitives, paint_jobs=1):
    out = struct.pack("<BBBB", len(vertices), len(primitives), paint_jobs, 0)
    for v in vertices:
        out += struct.pack("<hhh", *v)
    out += bytes(8 * len(primitives))
    for kind, indices in primitives:
        out += bytes([kind, 0]) + bytes(paint_jobs) + bytes(indices)
    return out


def run_length(data, stage_one_run=None, stage_one_output=b""):
    """Escapes 0xF0 (counted run), 0xF1 (stage 1's run marker), 0xF2 (16-bit count); runs of
    four or more equal bytes are counted, escape bytes in the data are not expected. A stage 1
    run is put at the end, repeated three times; stage_one_output is what one copy of it
    unpacks to."""
    escapes = bytes([0xF0, 0xF1, 0xF2])
    body = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and data[i + run] == data[i] and run < 255:
            run += 1
        if run >= 4:
            body += bytes([0xF0, run, data[i]])
            i += run
        else:
            body.append(data[i])
            i += 1
    flags = len(escapes)
    if stage_one_run is None:
        flags |= 0x80
    else:
        body += bytes([0xF1]) + stage_one_run + bytes([0xF1, 3])
        data = data + stage_one_output * 3
    head = bytes([1]) + len(data).to_bytes(3, "little") + len(body).to_bytes(3, "little")
    return head + bytes([0, flags]) + escapes + bytes(body), len(data)


def prefix_code(data, additive=False):
    values, previous = [], 0
    for b in data:
        values.append((b - previous) % 256 if additive else b)
        previous = b
    alphabet = sorted(set(values))
    width = max(1, (len(alphabet) - 1).bit_length())
    counts = bytes(width - 1) + bytes([len(alphabet)])
    bits = "".join(format(alphabet.index(v), "0%db" % width) for v in values)
    bits += "0" * (-len(bits) % 8)
    stream = bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    head = bytes([2]) + len(data).to_bytes(3, "little") + bytes([width | (0x80 if additive else 0)])
    return head + counts + bytes(alphabet) + stream


def multi_pass(passes, final_size, first):
    return bytes([0x80 | passes]) + final_size.to_bytes(3, "little") + first


DASHBOARD = container([
    ("!eg0", colour_map()),
    ("dash", bitmap(8, 6, 0, 0, 0x00, 1)),
    ("ins2", bitmap(5, 4, 2, 1, 0x10, 7)),
    ("roof", bitmap(3, 5, 4, 2, 0x20, 12)),
    ("gbox", bitmap(2, 2, 318, 198, 0x00, 0)),
])
BODY = container([
    ("car0", shape([(-5, 0, 8), (5, 0, 8), (5, 4, -8), (-5, 4, -8)],
                   [(1, [0]), (2, [0, 1]), (4, [0, 1, 2, 3]), (11, [0, 1])])),
    ("car1", shape([(-6, 0, 9), (6, 0, 9), (6, 5, -9), (-6, 5, -9), (-7, 2, 6), (-7, 4, 6)],
                   [(3, [0, 1, 2]), (12, [4, 5, 4, 0, 1, 2]), (13, [])], paint_jobs=2)),
])

rle, _ = run_length(DASHBOARD)
rle_stage_one, _ = run_length(DASHBOARD, stage_one_run=b"\x01\x02\xf0\x05\x03",
                                             stage_one_output=b"\x01\x02\x03\x03\x03\x03\x03")
SEEDS = {
    "dashboard": b"\0" + DASHBOARD,
    "body": b"\0" + BODY,
    "run_length": b"\1" + rle,
    "run_length_stage_one": b"\1" + rle_stage_one,
    "two_passes": b"\1" + multi_pass(2, len(DASHBOARD), prefix_code(rle)),
    "additive": b"\1" + multi_pass(2, len(BODY), prefix_code(run_length(BODY)[0], additive=True)),
}

if __name__ == "__main__":
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shapes")
    os.makedirs(here, exist_ok=True)
    for name, seed in SEEDS.items():
        with open(os.path.join(here, name + ".bin"), "wb") as f:
            f.write(seed)
