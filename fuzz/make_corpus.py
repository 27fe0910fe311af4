#!/usr/bin/env python3
"""Writes the small seed files of the fuzz targets into fuzz/corpus/."""
import hashlib
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent
SETTINGS = dict(
    line.split("=", 1)
    for line in (ROOT.parent / "settings" / "installation.ini").read_text().splitlines()
    if "=" in line and not line.lstrip().startswith("#"))


def store(sections):
    out = b""
    for name, keys in sections:
        out += name + b"\x01" + b"".join(k + b"=" + v + b"\x02" for k, v in keys)
    return out


def mask(data, key):
    if not key:
        return data
    table = hashlib.sha512(key).digest()
    offset = int(SETTINGS["MaskOffset"])
    return bytes(b ^ table[(i + offset) % 64] for i, b in enumerate(data))


def bank(password, sections, instruction, pictures):
    header = mask(zlib.compress(store(sections), 6), password)
    return struct.pack("<i", len(header)) + header + instruction + b"".join(pictures)


def write(name, files):
    folder = ROOT / "corpus" / name
    folder.mkdir(parents=True, exist_ok=True)
    for index, data in enumerate(files):
        (folder / f"seed{index}").write_bytes(data)


record = [(b"Info", [(b"Host", b"5"), (b"Step", b"11")]),
          (b"Clip_001", [(b"Resp", b"1=2"), (b"Time", b"")])]
write("manual_load", [store(record), b"Info\x01B=2\x02A=1\x02tail", b""])
write("stored_integer", [b"  42", b"-7", b"$1F", b"0x7fffffff", b"12a"])
passphrase = SETTINGS["ProtocolPassphrase"].strip().encode()
write("protocol_load", [mask(zlib.compress(store(record), 6), passphrase),
                        mask(zlib.compress(b"", 6), passphrase)])
picture = zlib.compress(b"BM" + bytes(30), 6)
rules = [(b"Bank", [(b"Counter", b"1"), (b"Subject", b"1107")]),
         (b"Ques_001_001", [(b"Length", str(len(picture)).encode()),
                            (b"Offset", str(len(picture)).encode())]),
         (b"Task_001", [(b"Number", b"1")]),
         (b"Test", [(b"Director", str(len(picture)).encode())])]
write("bank_load", [b"\x00" + bank(b"", rules, picture, [picture]),
                    b"\x01" + bank(b"pw", rules, picture, [picture]),
                    b"\x00" + struct.pack("<i", 0)])
write("block_decompress", [zlib.compress(store(record), 6), zlib.compress(b"", 6)])


def bmp(width, height, bits, palette=b"", top_down=False, core=False):
    """A complete uncompressed bitmap file of zero-valued pixels."""
    stride = (width * bits + 31) // 32 * 4
    pixels = bytes(stride * height)
    if core:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits,
                           0, len(pixels), 0, 0, len(palette) // 4, 0)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels


def provider_string(text):
    """Text as FuzzedDataProvider's ConsumeRandomLengthString reads it back."""
    return text.replace(b"\\", b"\\\\") + b"\\|"


tiny = zlib.compress(bmp(2, 2, 24), 6)
plain_rules = [(b"Bank", [(b"Counter", b"2"), (b"Subject", b"1107")]),
               (b"Ques_001_001", [(b"Length", str(len(tiny)).encode()),
                                  (b"Offset", str(len(tiny)).encode())]),
               (b"Ques_002_001", [(b"Length", b"9"), (b"Offset", b"-4")]),
               (b"Task_001", [(b"Number", b"1")]),
               (b"Task_002", [(b"Number", b"1")]),
               (b"Test", [(b"Director", str(len(tiny)).encode())])]
write("bank_header", [provider_string(store(plain_rules)) + tiny + tiny + b"\x00",
                      provider_string(store(plain_rules)) + tiny + b"\x01",
                      provider_string(store(rules)) + picture + picture + b"\x00"])
write("protocol_plain", [store(record), b"Info\x01B=2\x02A=1\x02S\x01a=1\x02s\x01A=2\x02tail", b""])
grey = b"".join(bytes([i, i, i, 0]) for i in (0, 255))
write("bitmap_decode", [bmp(2, 2, 24), bmp(3, 2, 8, grey), bmp(9, 1, 1, grey),
                        bmp(2, 3, 32, top_down=True), bmp(2, 2, 4, grey), bmp(2, 2, 24, core=True)])
write("bank_ini", [(ROOT.parent / "examples" / name / "bank.ini").read_bytes()
                   for name in ("demo", "adaptive")] +
      ["[Bank]\nSubject=7\n[Test]\nPassWord=abc1\nText=Инструкция\n[Task_001]\nWeight=1\n"
       "[Ques_001_001]\nSortID=0\nTypeID=4\nAnswer=3\nPicture=pic.bmp\n".encode()])
