"""talvek-launch.exe under Wine, in Wine's console: a first start asks the
child's name, makes and seeds the child's folder in %APPDATA%\\TALVEK, runs
talvek.exe there (the settings first) and keeps the console open until
Enter; a second child named once, both are offered by "Who is practising?".

launcher.py PREFIX_LINK talvek-launch.exe VERSION [unittest options]
(talvek.exe, its manual and TALVEK.CFG lie beside the launcher, as installed).
"""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing, wine  # noqa: E402

ANSWERS_HEADER = b"TALVEK answers 1: date time kind a b typed result seconds try\r\n"
# Usage count 7, addition and multiplication, operands 2 to 12, 5 minutes, sound on.
BENS_SETTINGS = bytes([0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x0C, 0x05, 0x01])


class LauncherUnderWine(unittest.TestCase):

    def setUp(self):
        self.prefix = wine.Prefix(testing.argument(0))
        self.prefix.ensure_ready()
        self.launcher = testing.argument(1)
        self.version = testing.argument(2, path=False)
        self.children = os.path.join(self.prefix.app_data(), "TALVEK")
        self.assertFalse(os.path.exists(self.children), "children's folders before the test")
        self.addCleanup(shutil.rmtree, self.children, True)
        with open(os.path.join(os.path.dirname(self.launcher), "TALVEK.CFG"), "rb") as f:
            self.default_settings = f.read()

    def start(self, *arguments):
        terminal = self.prefix.terminal([self.launcher, *arguments], self.prefix.user_dir())
        self.addCleanup(terminal.close)
        return terminal

    def settings_then_leave(self, terminal):
        """The settings dialogue of talvek.exe, left unchanged, then its end."""
        terminal.wait_until_shown("Make any changes? y/n:")
        terminal.type("n")
        terminal.wait_until_shown("Exit to DOS y/n")
        terminal.type("y")
        terminal.wait_until_shown("Press Enter to close.")

    def test_a_first_child_then_a_second(self):
        first = self.start()
        first.wait_until_shown("The child's name (Enter alone: default): ")
        first.type("Anna\r")
        self.settings_then_leave(first)  # a new child's first start opens the settings
        self.assertTrue(first.running(), "the console stays open until Enter")
        first.type("\r")
        self.assertEqual(first.finish(), 0)
        anna = os.path.join(self.children, "Anna")
        with open(os.path.join(anna, "TALVEK.CFG"), "rb") as f:
            self.assertEqual(f.read(), self.default_settings, "seeded with the default settings")
        with open(os.path.join(anna, "ANSWERS.TXT"), "rb") as f:
            self.assertEqual(f.read(), ANSWERS_HEADER, "every answer kept from the first drill")
        self.assertTrue(os.path.isfile(os.path.join(anna, "RESULTS.TXT")), "talvek.exe ran in Anna's folder")

        # A second child by name, as a Command Prompt starts one.
        second = self.start("Ben")
        self.settings_then_leave(second)
        second.type("\r")
        self.assertEqual(second.finish(), 0)
        self.assertEqual(sorted(os.listdir(self.children)), ["Anna", "Ben"])
        with open(os.path.join(self.children, "Ben", "TALVEK.CFG"), "wb") as f:
            f.write(BENS_SETTINGS)

        # Now the entries ask who is practising, and run talvek.exe in that child's folder.
        chooser = self.start("/C")
        chooser.wait_until_shown("Who is practising?")
        chooser.wait_until_shown("Type a number and press Enter: ")
        shown = "\n".join(chooser.screen.text())
        for line in ("  1  Anna", "  2  Ben", "  3  A new child"):
            self.assertIn(line, shown)
        chooser.type("2\r")
        chooser.wait_until_shown("Make any changes? y/n:")
        self.assertIn("duration of session in minutes: 5", "\n".join(chooser.screen.text()), "Ben's settings")
        chooser.type("n")
        chooser.wait_until_shown("Exit to DOS y/n")
        chooser.type("y")
        chooser.wait_until_shown("Press Enter to close.")
        chooser.type("\r")
        self.assertEqual(chooser.finish(), 0)

    def test_a_child_by_name_and_the_version(self):
        named = self.start("Cleo", "/C")
        self.settings_then_leave(named)
        named.type("\r")
        self.assertEqual(named.finish(), 0)
        self.assertTrue(os.path.isfile(os.path.join(self.children, "Cleo", "RESULTS.TXT")))
        version = self.prefix.run([self.launcher, "--version"])
        self.assertEqual(version.returncode, 0)
        self.assertIn(b"talvek-launch " + self.version.encode(), version.stdout)


if __name__ == "__main__":
    testing.main("PREFIX_LINK", "LAUNCHER", "VERSION")
