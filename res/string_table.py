#!/usr/bin/env python3
"""Writes the Windows string table of the clock's texts: a block of the
Japanese originals (texts.h) and a block of their English translation (the
Qt translation file). A text without a finished translation stops the build.

Usage: string_table.py TEXTS_H TRANSLATION_TS OUT_RC"""
import ast
import re
import sys
import xml.etree.ElementTree as ElementTree

ID = re.compile(r"^#define (?:IDS|IDP)_(\w+) (\d+)$")
TEXT = re.compile(r'^#define (\w+)_TEXT QT_TRANSLATE_NOOP\("sntp-clock",\s*(.*)\)$', re.S)


def originals(header):
    """(id, Japanese) of each text, in the header's order."""
    with open(header, encoding="utf-8") as source:
        # A text may go on over lines ending in a backslash.
        lines = source.read().replace("\\\n", " ").splitlines()
    ids, texts = {}, {}
    for line in lines:
        line = line.strip()
        if match := ID.match(line):
            ids[match.group(1)] = int(match.group(2))
        elif match := TEXT.match(line):
            # Adjacent C string literals, as Python reads them too.
            texts[match.group(1)] = ast.literal_eval(match.group(2))
    if ids.keys() != texts.keys():
        sys.exit(f"{header}: ids without texts or texts without ids: "
                 f"{sorted(ids.keys() ^ texts.keys())}")
    return [(ids[name], texts[name]) for name in texts]


def translations(ts):
    found = {}
    for message in ElementTree.parse(ts).iter("message"):
        translation = message.find("translation")
        if translation.get("type") is None and translation.text:
            found[message.find("source").text] = translation.text
    return found


def rc_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '""').replace("\n", "\\n") + '"'


def main(header, ts, out):
    texts = originals(header)
    english = translations(ts)
    missing = [original for _, original in texts if original not in english]
    if missing:
        sys.exit(f"{ts}: no finished translation of {missing}")
    blocks = [("LANG_JAPANESE, SUBLANG_DEFAULT", {i: text for i, text in texts}),
              ("LANG_ENGLISH, SUBLANG_ENGLISH_US", {i: english[text] for i, text in texts})]
    with open(out, "w", encoding="utf-8") as rc:
        rc.write("// Made by string_table.py from texts.h and the English translation.\n"
                 "#pragma code_page(65001)\n#include <windows.h>\n")
        for language, strings in blocks:
            rc.write(f"\nLANGUAGE {language}\nSTRINGTABLE\nBEGIN\n")
            for i, text in strings.items():
                rc.write(f"    {i} {rc_string(text)}\n")
            rc.write("END\n")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
