#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

"""What a Windows program's resources say, read from its file.

    pe_resources.py PROGRAM.exe

Prints one line a fact:
  icon <group id>: <n> image(s)
  icon image <width>x<height> <bits> bits, data <kind> <width>x<height> <bits> bits
  manifest common-controls <version> <publicKeyToken>
  manifest execution-level <level> uiAccess=<true|false>
A file that is no PE image, or has no resources, ends with status 1 and a
line on stderr.
"""
import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24


def fail(why):
    print(f"pe_resources: {why}", file=sys.stderr)
    sys.exit(1)


def read_image(path):
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        fail(f"{path}: no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail(f"{path}: no PE signature")
    sections, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if rsrc_rva == 0:
        fail(f"{path}: no resources")
    table = []
    for i in range(sections):
        at = optional + optional_size + 40 * i
        vsize, vaddr, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
        table.append((vaddr, max(vsize, raw_size), raw_at))

    def offset(rva):
        for vaddr, size, raw_at in table:
            if vaddr <= rva < vaddr + size:
                return raw_at + rva - vaddr
        fail(f"{path}: RVA {rva:#x} in no section")

    return data, offset(rsrc_rva), offset


def entries(data, base, at):
    named, ids = struct.unpack_from("<HH", data, at + 12)
    for i in range(named + ids):
        name, target = struct.unpack_from("<II", data, at + 16 + 8 * i)
        yield name, target


def resources(path):
    """{type: {id: bytes}} for the first language of each resource."""
    data, base, offset = read_image(path)
    found = {}
    for rtype, to_names in entries(data, base, base):
        if not to_names & 0x80000000:
            continue
        for rid, to_langs in entries(data, base, base + (to_names & 0x7FFFFFFF)):
            if not to_langs & 0x80000000:
                continue
            for _, to_leaf in entries(data, base, base + (to_langs & 0x7FFFFFFF)):
                rva, size = struct.unpack_from("<II", data, base + to_leaf)
                at = offset(rva)
                found.setdefault(rtype, {})[rid] = data[at:at + size]
                break
    return found


def image_kind(blob):
    if blob[:8] == b"\x89PNG\r\n\x1a\n":
        width, height = struct.unpack_from(">II", blob, 16)
        return f"png {width}x{height} {blob[24] * {6: 4, 2: 3}.get(blob[25], 1)} bits"
    header, width, height, _, bits = struct.unpack_from("<IiiHH", blob, 0)
    return f"dib {width}x{height // 2} {bits} bits"


def main():
    if len(sys.argv) != 2:
        fail("usage: pe_resources.py PROGRAM.exe")
    found = resources(sys.argv[1])
    icons = found.get(RT_ICON, {})
    for gid, group in sorted(found.get(RT_GROUP_ICON, {}).items()):
        count, = struct.unpack_from("<H", group, 4)
        print(f"icon {gid}: {count} image(s)")
        for i in range(count):
            width, height, _, _, _, bits, _, iid = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            blob = icons.get(iid)
            kind = image_kind(blob) if blob else "missing"
            print(f"icon image {width or 256}x{height or 256} {bits} bits, data {kind}")
    for _, text in sorted(found.get(RT_MANIFEST, {}).items()):
        root = ET.fromstring(text.decode("utf-8-sig"))
        for identity in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity"):
            if identity.get("name") == "Microsoft.Windows.Common-Controls":
                print(f"manifest common-controls {identity.get('version')} {identity.get('publicKeyToken')}")
        for level in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel"):
            print(f"manifest execution-level {level.get('level')} uiAccess={level.get('uiAccess')}")


main()
