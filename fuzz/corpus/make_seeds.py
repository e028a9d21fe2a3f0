#!/usr/bin/env python3
"""Writes the seed corpora beside this script: load_car/, settings/ and keys/.

Each car seed is a small, made-up car file: the saver's layout with and without texts, the
smallest file that loads, resources in another order, and a few that fail late checks, so
that the fuzzer starts from inputs that reach every check.

Each settings seed is a settings file: the defaults, two records, a cut record, length bytes
beyond their fields.

Each keys seed is a short key sequence of a typical task in the Garage, the editor or the
Config screen, encoded as the key fuzzer reads its input (KEY_ALPHABET mirrors its table),
after two bytes that pick a file system fault (none, a failing step, a full disk, a kill);
keys.dict holds paths and commands as such sequences, for the fuzzer's dictionary.

Each scan seed is a folder as the scan fuzzer reads its input: a fault byte, a page byte,
then entries of a kind (file, car, FIFO, link, folder, device, dangling link), a name from
the fuzzer's table and the content's length and bytes.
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


def settings_record(video=b"VGA", cars=b"", spare=b".\\SpareCars\\", lengths=None):
    record = bytearray(521)
    for (offset, capacity, text), length in zip(
            ((0, 8, video), (9, 255, cars), (265, 255, spare)), lengths or (None,) * 3):
        record[offset] = len(text) if length is None else length
        record[offset + 1:offset + 1 + min(len(text), capacity)] = text[:capacity]
    return bytes(record)


SETTINGS_SEEDS = {
    "defaults": settings_record(),
    "two_records": settings_record() + settings_record(b"SVGA", b"CARS\\", b"SPARE\\"),
    "cut_record": settings_record(b"SVGA")[:300],
    "long_lengths": settings_record(b"VGA", b"C" * 10, b"S" * 10, lengths=(255, 255, 255)),
}

# The key fuzzer's table: each key as often as its weight, then the digits, the capitals and
# the small letters but y and n, then the dot and the backslash. A byte from 0xE0 up types the keys after it ahead as one
# batch of 2 + (byte - 0xE0) % 8 keys.
KEY_WEIGHTS = (("Up", 4), ("Down", 4), ("Enter", 5), ("Esc", 3), ("y", 4), ("n", 3),
               ("Left", 2), ("Right", 2), ("Tab", 2), ("Home", 2), ("End", 1), ("PgUp", 1),
               ("PgDn", 1), ("Ins", 1), ("Del", 1), ("Backspace", 1), ("Space", 1),
               ("F1", 3), ("F2", 3), ("F3", 3), ("F4", 2), ("F5", 3), ("F6", 3),
               ("F7", 2), ("F8", 2), ("F9", 3), ("F10", 3))
KEY_ALPHABET = ([name for name, weight in KEY_WEIGHTS for _ in range(weight)] +
                [chr(c) for c in range(ord("0"), ord("9") + 1)] +
                [chr(c) for c in range(ord("A"), ord("Z") + 1)] +
                [chr(c) for c in range(ord("a"), ord("z") + 1) if chr(c) not in "yn"] +
                ["."] * 2 + ["\\"] * 3)


def keys(script):
    """A key script ("Enter Tab { Down Down }" or words) as fuzzer input bytes."""
    out, words = bytearray(), script.split()
    i = 0
    while i < len(words):
        if words[i] == "{":
            end = words.index("}", i)
            out.append(0xE0 + (end - i - 1 - 2) % 8)
            out += bytes(KEY_ALPHABET.index(w) for w in words[i + 1:end])
            i = end + 1
        else:
            out.append(KEY_ALPHABET.index(words[i]))
            i += 1
    return bytes(out)


NO_FAULT, FAIL_STEP, DISK_FULL, KILL = 0, 1, 2, 3


def faulty(fault, step_byte, script):
    """A key script run with a file system fault (see fuzz_keys.cpp: step = 1 + 2 * byte)."""
    return bytes((fault, step_byte)) + keys(script)


def typed(text):
    """The words that type text character by character."""
    return " ".join(text)


KEY_TASKS = {
    "edit_and_save": "Enter Tab Up Up F10 y F1 Esc y",
    "leave_unsaved": "Down Enter Tab Down F1 n F1 y Esc n",
    "move_to_spares": "F9 Left Down F9 F2 Down Down F3 Esc y",
    "spare_folder": "Right Down Enter Down F3 F9 Right F7 N E W Enter Esc y",
    "copy_and_rename": "Down F5 C O P Y Enter F6 R E N A Enter Esc y",
    "delete": "Down Down F8 y Up F8 n",
    "config": "Home Down Enter Backspace X Enter F10 y y Home Down Down Enter Z Enter F1 y",
    "partial_set": "Up F5 Q Q Q Q Enter Enter F9 Up F2 Enter Esc y",
    "sub_folder": "Right Down Enter Enter Down Down F3 Enter Left Esc y",
    "cars_in_spares": "Home Down Enter " + " ".join(["Backspace"] * 3) + " " +
                      typed("SpareCars\\") + " Enter F10 y y Right Enter Esc y",
    "spare_is_sub_folder": "Home Down Down Enter End " + typed("CLASSIC\\") +
                           " Enter F10 y F1 Right Esc y",
    "typed_ahead": "{ Down Down Enter } { Tab Up Up } { F1 y Right } { Down F2 Left }",
    # The odd files: a copy onto the left-over shape file, the car behind a link saved and
    # renamed, the car with a FIFO for a shape file copied, moved and deleted, the car with a
    # backup beside its shape file moved.
    "left_over": "F5 G O N E Enter Enter F6 G O N E Enter Enter Esc y",
    "linked_car": "Down Down Down Enter Tab Up F10 y F1 F6 L N K 2 Enter Esc y",
    "fifo_set": "Up F5 P I P 2 Enter Enter F8 y Enter F9 F2 Enter Esc y",
    "backup_beside": "Down F9 F2 Enter Esc y",
}
KEY_SEEDS = {name: bytes((NO_FAULT, 0)) + keys(script) for name, script in KEY_TASKS.items()}
KEY_SEEDS.update({
    "save_failing": faulty(FAIL_STEP, 20, KEY_TASKS["edit_and_save"]),
    "copy_disk_full": faulty(DISK_FULL, 20, KEY_TASKS["copy_and_rename"]),
    "move_killed": faulty(KILL, 30, KEY_TASKS["move_to_spares"]),
    "delete_failing": faulty(FAIL_STEP, 40, KEY_TASKS["delete"]),
    # Removing the set's third shape file fails: the delete stops with two files left.
    "delete_stopping_midway": faulty(FAIL_STEP, 16, "Down F8 y"),
})


def scan_entry(kind, name, content=b""):
    return bytes((kind, name, len(content))) + content


FILE, CAR, FIFO, LINK, FOLDER, DEVICE, DANGLING = range(7)
SCAN_SEEDS = {
    "whole_sets": bytes((0, 0)) + scan_entry(CAR, 0, b"Alpha") + scan_entry(FILE, 5, b"st") +
                  scan_entry(FILE, 8, b"da") + scan_entry(FILE, 10, b"db") +
                  scan_entry(CAR, 2, b"Beta") + scan_entry(FILE, 12, b"st"),
    "odd_kinds": bytes((0, 1)) + scan_entry(CAR, 0, b"Alpha") + scan_entry(FIFO, 5) +
                 scan_entry(DEVICE, 8) + scan_entry(FOLDER, 17) + scan_entry(FIFO, 19) +
                 scan_entry(LINK, 2, b"x") + scan_entry(DANGLING, 1),
    "look_alikes": bytes((3, 0)) + scan_entry(CAR, 1, b"lower") + scan_entry(FILE, 4) +
                   scan_entry(FILE, 7) + scan_entry(FILE, 6) + scan_entry(FILE, 13) +
                   scan_entry(FILE, 14) + scan_entry(FILE, 15) + scan_entry(CAR, 23, b"Space"),
}

# Words for the key fuzzer's dictionary: the garage's folders as paths, and commands.
KEY_WORDS = {
    "spare_dir": typed(".\\SpareCars\\"),
    "spare_sub_dir": typed(".\\SpareCars\\CLASSIC\\"),
    "sub_dir": typed("SpareCars\\CLASSIC\\"),
    "up_dir": typed("..\\"),
    "here": typed(".\\"),
    "root": typed("\\"),
    "save_and_restart": "F10 y y",
    "config_cars_dir": "Home Down Enter",
    "config_spare_dir": "Home Down Down Enter",
    "delete_path": " ".join(["Backspace"] * 12),
}


def dictionary_line(name, words):
    return name + '="' + "".join("\\x%02X" % b for b in keys(words)) + '"\n'


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for corpus, seeds, extension in (("load_car", SEEDS, ".res"),
                                     ("settings", SETTINGS_SEEDS, ".cfg"),
                                     ("keys", KEY_SEEDS, ".keys"),
                                     ("scan", SCAN_SEEDS, ".bin")):
        folder = os.path.join(here, corpus)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, name + extension), "wb") as f:
                f.write(data)
    with open(os.path.join(here, "keys.dict"), "w") as f:
        f.write("# Key sequences for fuzz_keys (-dict=), written by make_seeds.py.\n")
        for name, words in KEY_WORDS.items():
            f.write(dictionary_line(name, words))
