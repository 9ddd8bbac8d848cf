#!/usr/bin/env python3
"""A random source config for old-against-new byte comparisons: names and strings of every
length around the name table's inline limit, repeats, doubled marks, numbers, arrays and
nesting. Usage: gen-config.py SEED MEGABYTES [DISTINCT] > out.cpp"""
import random
import sys

seed, mb = int(sys.argv[1]), float(sys.argv[2])
distinct = int(sys.argv[3]) if len(sys.argv) > 3 else 6000
rng = random.Random(seed)
letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"


def word(n):
    # a letter first: a bare value that starts with a digit reads as a number
    return "".join(rng.choice(letters[:52] if i == 0 else letters) for i in range(n))


# lengths 0..48, weighted toward 12..24 where the inline and the arena cases meet
names = [word(rng.choice([1, 2, 7, 8, 9, 15, 16, 17, 19, 20, 21, 23, 24, 25, 31, 32, 33, 40, 48] + list(range(3, 30))))
         for _ in range(distinct // 3)]
values = [word(rng.randint(0, 60)).replace("_", " ") for _ in range(distinct)]
values += [v[:10] + '""' + v[10:] for v in values[:50]]


def pick(pool):
    # a few much used, most rarely
    return pool[int(len(pool) * rng.random() ** 3)]


out = ["// generated\r\n", "#define LIMIT 7\r\n"]
size = 0
depth = 0
target = int(mb * 1e6)
while size < target:
    r = rng.random()
    pad = "\t" * depth
    if r < 0.08 and depth < 6:
        base = (" : " + pick(names)) if rng.random() < 0.3 else ""
        line = f"{pad}class {pick(names) or 'c'}{base}\r\n{pad}{{\r\n"
        depth += 1
    elif r < 0.15 and depth > 0:
        depth -= 1
        line = f"{pad[:-1]}}};\r\n"
    elif r < 0.22:
        items = []
        for _ in range(rng.randint(0, 8)):
            k = rng.random()
            items.append(f'"{pick(values)}"' if k < 0.5 else (str(rng.randint(-99999, 99999)) if k < 0.8 else f"{rng.uniform(-1e3, 1e3):.4g}"))
        line = f"{pad}{pick(names) or 'a'}[] = {{{', '.join(items)}}};\r\n"
    elif r < 0.6:
        line = f'{pad}{pick(names) or "p"} = "{pick(values)}";\r\n'
    elif r < 0.8:
        line = f"{pad}{pick(names) or 'n'} = {rng.randint(-2**31, 2**31 - 1)};\r\n"
    elif r < 0.9:
        line = f"{pad}{pick(names) or 'f'} = {rng.uniform(-1e6, 1e6):.6g};\r\n"
    else:
        line = f"{pad}{pick(names) or 'w'} = {pick(names) or 'word'};\r\n"
    out.append(line)
    size += len(line)
while depth > 0:
    depth -= 1
    out.append("\t" * depth + "};\r\n")
sys.stdout.write("".join(out))
