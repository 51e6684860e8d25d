"""The English translation is whole and current: lupdate finds in texts.h
exactly the texts the translation file holds, each translated, and each
translation keeps its original's places for values ("%1") and, in a menu,
a letter of its own to choose it by.

Usage: translation_test.py LUPDATE TEXTS_H TRANSLATION_TS"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

LUPDATE = TEXTS = TRANSLATION = None
MENU_ID = re.compile(r"^#define IDS_MENU_\w+ \d+$")


def messages(path):
    return [(message.find("source").text, message.find("translation"))
            for message in ElementTree.parse(path).iter("message")]


class TranslationTest(unittest.TestCase):
    def test_the_translation_file_is_what_lupdate_makes_of_the_texts(self):
        with tempfile.TemporaryDirectory() as folder:
            updated = os.path.join(folder, os.path.basename(TRANSLATION))
            shutil.copy(TRANSLATION, updated)
            subprocess.run([LUPDATE, "-silent", "-locations", "none", "-no-obsolete",
                            "-target-language", "en_US", TEXTS, "-ts", updated],
                           check=True, capture_output=True, timeout=60)
            with open(updated, encoding="utf-8") as made, \
                    open(TRANSLATION, encoding="utf-8") as kept:
                self.assertEqual(made.read(), kept.read(),
                                 "texts.h and the translation differ: run lupdate")

    def test_each_text_is_translated_with_its_places_for_values(self):
        found = messages(TRANSLATION)
        self.assertGreater(len(found), 30)
        for source, translation in found:
            with self.subTest(source=source):
                self.assertIsNone(translation.get("type"), "unfinished or obsolete")
                self.assertTrue(translation.text)
                self.assertEqual(sorted(set(re.findall(r"%\d", source))),
                                 sorted(set(re.findall(r"%\d", translation.text))))
                self.assertEqual(source.count("&"), translation.text.count("&"))

    def test_the_english_menu_chooses_each_item_by_a_letter_of_its_own(self):
        with open(TEXTS, encoding="utf-8") as header:
            lines = header.read().splitlines()
        menu = [lines[i + 1].split('"sntp-clock", "')[1].rsplit('")', 1)[0]
                for i, line in enumerate(lines) if MENU_ID.match(line)]
        english = dict((source, translation.text) for source, translation in
                       messages(TRANSLATION))
        letters = [english[text].split("&")[1][0].lower() for text in menu]
        self.assertGreaterEqual(len(letters), 9)
        self.assertEqual(len(set(letters)), len(letters), letters)


if __name__ == "__main__":
    LUPDATE, TEXTS, TRANSLATION = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
