"""End-to-end tests of talvek-launch.exe under Wine, in Wine's console on a
pseudo-terminal, as a family meets it from the Start menu: the first child
made and seeded under %APPDATA%\\TALVEK with a Start-menu shortcut of their
own, the choice of two children, a name differing only in case (one folder on
Windows), the friendly summary after a drill, Ctrl+C in the drill, a name
Windows refuses, the console kept open at the end until Enter, and the
progress page opened by the shell (Wine's browser hands it to the xdg-open
on PATH: a stand-in records it).

Each case has a bin folder of its own holding a copy of the launcher, the
default settings and a stand-in talvek.exe beside it, which records where and
with what it ran and appends what a drill would have written to RESULTS.TXT
(tests/windows/standin_talvek.cpp). The children's folders and the shortcuts
are the prefix's own (the shell names them), so each case starts without them
and removes them at its end.

Usage: launcher.py PREFIX TALVEK-LAUNCH.EXE STANDIN.EXE TALVEK.CFG TALVEK-REPORT.EXE [unittest options]
"""

import glob
import os
import shutil
import tempfile
import time
import unittest

from talvek_e2e import WAIT_S, testing
from talvek_e2e.wine import Prefix, shortcut, windows_path

CLOSE_PROMPT = "Press Enter to close."
NUMBER_PROMPT = "Type a number and press Enter: "
NAME_PROMPT = "The child's name (Enter alone: default): "
ANSWERS_HEADER = b"TALVEK answers 1: date time kind a b typed result seconds try\r\n"
STANDIN_RAN = "The stand-in drill ran."
SUMMARY = b" 2027  1  3      add:(2/2) mul:(2/4)\r\n"

STANDIN_XDG_OPEN = """#!/bin/sh
printf '%s\\n' "$*" >> "$STANDIN_OPENED"
"""


class Launcher(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix(testing.argument(0))
        cls.prefix.ensure_ready()
        cls.children = os.path.join(cls.prefix.app_data(), "TALVEK")
        cls.menu = os.path.join(cls.prefix.start_menu_programs(), "TALVEK")

    def setUp(self):
        self.remove_children()
        self.addCleanup(self.remove_children)
        self.bin = tempfile.mkdtemp(prefix="talvek-launch-bin-")
        self.addCleanup(shutil.rmtree, self.bin, True)
        self.launcher = os.path.join(self.bin, "talvek-launch.exe")
        shutil.copy2(testing.argument(1), self.launcher)
        shutil.copy2(testing.argument(2), os.path.join(self.bin, "talvek.exe"))
        shutil.copy2(testing.argument(3), os.path.join(self.bin, "TALVEK.CFG"))
        self.record = os.path.join(self.bin, "record.txt")

    def remove_children(self):
        shutil.rmtree(self.children, ignore_errors=True)
        for entry in glob.glob(os.path.join(self.menu, "TALVEK for *.lnk")):
            os.remove(entry)

    def make_child(self, name, results=True):
        folder = os.path.join(self.children, name)
        os.makedirs(folder)
        shutil.copy2(testing.argument(3), os.path.join(folder, "TALVEK.CFG"))  # three minutes
        if results:
            with open(os.path.join(folder, "RESULTS.TXT"), "wb") as f:
                f.write(b"Results for TALVEK\r\n\r\n")
        return folder

    def start(self, *arguments, results=None, exit_code=None, wait=False):
        env = {"STANDIN_RECORD": windows_path(self.record)}
        if wait:
            env["STANDIN_WAIT"] = "1"
        if results is not None:
            path = os.path.join(self.bin, "results.txt")
            with open(path, "wb") as f:
                f.write(results)
            env["STANDIN_RESULTS"] = windows_path(path)
        if exit_code is not None:
            env["STANDIN_EXIT"] = str(exit_code)
        session = self.prefix.terminal([self.launcher, *arguments], self.bin, env=env)
        self.addCleanup(session.close)
        return session

    def shown(self, session):
        return "\n".join(session.screen.text())

    def runs(self):
        """Where the stand-in ran and with what: [(folder, arguments)]."""
        if not os.path.exists(self.record):
            return []
        with open(self.record, "rb") as f:
            return [tuple(line.split("|", 1)) for line in f.read().decode("utf-8").splitlines()]

    def assertRanIn(self, name, arguments):
        runs = self.runs()
        self.assertEqual(len(runs), 1, "one run of talvek.exe: %r" % runs)
        folder, given = runs[0]
        self.assertTrue(folder.lower().endswith("\\appdata\\roaming\\talvek\\" + name.lower()),
                        "talvek.exe ran in the child's folder: %r" % folder)
        self.assertEqual(given, arguments, "talvek.exe's arguments")

    def close(self, session, code):
        """The console is kept open at the end: the launcher still runs at its
        last line, and ends with the code once Enter is typed."""
        session.wait_until_shown(CLOSE_PROMPT)
        self.assertTrue(session.running(), "the launcher waits for Enter before the console can close")
        session.type(b"\r")
        self.assertEqual(session.finish(), code, "the exit code")

    # --- the cases -----------------------------------------------------------

    def test_progress_page_made_and_opened_by_the_shell(self):
        folder = self.make_child("Ben")
        with open(os.path.join(folder, "RESULTS.TXT"), "ab") as f:
            f.write(SUMMARY)
        shutil.copy2(testing.argument(4), os.path.join(self.bin, "talvek-report.exe"))
        # A new prefix names no program for .html; Wine's browser is the one
        # that the class htmlfile opens with.
        added = self.prefix.run(["reg", "add", r"HKCR\.html", "/ve", "/d", "htmlfile", "/f"])
        self.assertEqual(added.returncode, 0, "the page's kind registered")
        tools = os.path.join(self.bin, "tools")
        os.mkdir(tools)
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write(STANDIN_XDG_OPEN)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        opened = os.path.join(self.bin, "opened.txt")
        env = {"PATH": tools + os.pathsep + os.environ.get("PATH", ""), "STANDIN_OPENED": opened}
        result = self.prefix.run([self.launcher, "--progress", "Ben"], cwd=self.bin, env=env)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn(b"Ben's progress is open in the browser.", result.stdout)
        page = os.path.join(self.prefix.local_app_data(), "TALVEK", "Ben.html")
        self.addCleanup(shutil.rmtree, os.path.dirname(page), True)
        with open(page, "rb") as f:
            self.assertIn(b"Ben", f.read(), "the report's page of that child")
        deadline = time.monotonic() + WAIT_S  # the browser is started, not waited for
        while not os.path.exists(opened) and time.monotonic() < deadline:
            time.sleep(0.05)
        with open(opened) as f:
            self.assertTrue(f.read().strip().endswith("/AppData/Local/TALVEK/Ben.html"), "the page opened")

    def test_first_child_made_and_seeded_with_a_shortcut(self):
        session = self.start()
        session.wait_until_shown(NAME_PROMPT)
        self.assertIn("TALVEK keeps each child's settings and results in a folder of their own.", self.shown(session))
        session.type(b"Anna\r")
        session.wait_until_shown(STANDIN_RAN)
        self.close(session, 0)
        folder = os.path.join(self.children, "Anna")
        self.assertEqual(sorted(os.listdir(folder)), ["ANSWERS.TXT", "RESULTS.TXT", "TALVEK.CFG"])
        with open(os.path.join(folder, "TALVEK.CFG"), "rb") as made, open(testing.argument(3), "rb") as defaults:
            self.assertEqual(made.read(), defaults.read(), "the default settings from beside the launcher")
        with open(os.path.join(folder, "ANSWERS.TXT"), "rb") as f:
            self.assertEqual(f.read(), ANSWERS_HEADER, "ANSWERS.TXT holds its first line alone")
        self.assertRanIn("Anna", "/C")  # a new child's first start opens the settings
        self.assertIn('The menu now has an entry of Anna\'s own: "TALVEK for Anna".', self.shown(session))
        link = shortcut(os.path.join(self.menu, "TALVEK for Anna.lnk"))
        self.assertTrue(link["target"].lower().endswith("\\talvek-launch.exe"), "the shortcut runs the launcher: %r"
                        % link["target"])
        self.assertEqual(link["arguments"], "Anna", "for that child")
        self.assertIn("for Anna", link["description"])

    def test_a_name_beyond_ascii(self):
        """The name from the command line as typed, the folder and the
        shortcut named with it, the drill run there."""
        session = self.start("Zoë", "/S")
        session.wait_until_shown(STANDIN_RAN)
        self.close(session, 0)
        self.assertEqual(os.listdir(self.children), ["Zoë"])
        self.assertRanIn("Zoë", "/S")
        self.assertEqual(shortcut(os.path.join(self.menu, "TALVEK for Zoë.lnk"))["arguments"], "Zoë")

    def test_two_children_chosen_by_number(self):
        self.make_child("Anna")
        self.make_child("Ben")
        session = self.start()
        session.wait_until_shown(NUMBER_PROMPT)
        self.assertIn("Who is practising?\n  1  Anna\n  2  Ben\n  3  A new child", self.shown(session))
        session.type(b"4\r")  # no such number: asked again
        asked_again = NUMBER_PROMPT + "4\n" + NUMBER_PROMPT.rstrip()
        session.wait_until("the question asked again", lambda: asked_again in self.shown(session))
        session.type(b"2\r")
        session.wait_until_shown(STANDIN_RAN)
        self.close(session, 0)
        self.assertRanIn("Ben", "")
        self.assertEqual(sorted(os.listdir(self.children)), ["Anna", "Ben"], "no child made")

    def test_the_friendly_summary_after_a_drill(self):
        self.make_child("Ben")
        session = self.start("Ben", results=SUMMARY)
        session.wait_until_shown(CLOSE_PROMPT)
        self.assertIn("Well done, Ben!\nYou answered 4 questions, with 2 wrong answers on the way.\n"
                      "That is 1.3 questions a minute.\nYou practised today.", self.shown(session))
        self.close(session, 0)

    def test_a_name_differing_in_case_is_that_child(self):
        """Windows takes "anna" and "Anna" for one folder: no second child."""
        self.make_child("Anna")
        session = self.start("anna", "/S", exit_code=3)
        session.wait_until_shown(STANDIN_RAN)
        self.close(session, 3)  # the drill's own exit code
        self.assertRanIn("Anna", "/S")
        self.assertEqual(os.listdir(self.children), ["Anna"])

    def test_ctrl_c_ends_the_drill_and_the_launcher_stays(self):
        """Ctrl+C reaches every program of the console: the drill ends by it,
        the launcher stays at its last line, and tells nothing of a drill.
        (Under Wine the stopped program's read of the console stays pending
        and takes the next Enter: the end is not waited for here.)"""
        self.make_child("Ben")
        session = self.start("Ben", results=SUMMARY, wait=True)
        session.wait_until_shown("The stand-in drill waits.")
        session.type(b"\x03")
        session.wait_until_shown(CLOSE_PROMPT)
        self.assertTrue(session.running(), "the launcher outlives the drill's stop")
        self.assertNotIn("Well done", self.shown(session))
        self.assertRanIn("Ben", "")

    def test_a_name_windows_refuses_makes_nothing(self):
        for name in ("CON", "a:b"):
            with self.subTest(name=name):
                session = self.start(name)
                session.wait_until_shown(CLOSE_PROMPT)
                self.assertIn('talvek-launch: "%s" cannot name a child\'s folder' % name, self.shown(session))
                self.close(session, 2)
        self.assertFalse(os.path.exists(self.children), "no folder made")
        self.assertEqual(self.runs(), [], "talvek.exe never ran")


if __name__ == "__main__":
    testing.main("PREFIX", "TALVEK-LAUNCH.EXE", "STANDIN.EXE", "TALVEK.CFG", "TALVEK-REPORT.EXE")
