#!/usr/bin/env python3
"""The letter merge as a user would script it: csv with apostrophe quoting, plain replacement.

peer_merge.py MASTER DATA COPIES writes MASTER's stem .001, .002, ... in the current folder:
the body without its declaration lines, each ^NAME^ replaced, 128 end marks, padded to 128 bytes.
"""
import csv
import sys

master_path, data_path, copies = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(master_path, "rb") as f:
    master = f.read().split(b"\x1a")[0].decode("latin-1")
names, constants, body = [], {}, []
for line in master.split("\r\n")[:-1]:
    if line.startswith("@1"):
        names += [n.strip() for n in line[2:].split(",")]
    elif line.startswith("@3"):
        name, value = line[2:].split(",", 1)
        constants[name.strip()] = value
    else:
        body.append(line + "\r\n")
body = "".join(body)
for name, value in constants.items():
    body = body.replace("^" + name + "^", value)
stem = master_path.rsplit("/", 1)[-1].split(".")[0]
with open(data_path, newline="", encoding="latin-1") as data:
    for number, record in enumerate(csv.reader(data, quotechar="'"), start=1):
        if number > copies:
            break
        text = body
        for name, value in zip(names, record):
            text = text.replace("^" + name + "^", value)
        text += "\x1a" * (128 + (-len(text)) % 128)
        with open("%s.%03X" % (stem, number), "wb") as out:
            out.write(text.encode("latin-1"))
