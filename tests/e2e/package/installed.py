"""End-to-end tests of the installed Debian package, as a family meets it:
the program run from an empty directory in a terminal, its man pages, the
menu launcher for each child (in a terminal, with a home of its own) and the
menu entry's actions.

scripts/package_test.sh installs the package, runs this and removes the
package again. CTest runs the cases that need no system-wide install
(AnyInstall) on `cmake --install` into a folder of the build tree.

Usage: installed.py VERSION [--prefix PREFIX] [unittest options, e.g. AnyInstall]
       (PREFIX defaults to /usr; all cases by default)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402

# Where the package is installed; set from --prefix by main().
PREFIX = TALVEK = LAUNCHER = DATA = DESKTOP_ENTRY = README = None


def set_prefix(prefix):
    global PREFIX, TALVEK, LAUNCHER, DATA, DESKTOP_ENTRY, README
    PREFIX = prefix
    TALVEK = os.path.join(prefix, "bin", "talvek")
    LAUNCHER = os.path.join(prefix, "bin", "talvek-launch")
    DATA = os.path.join(prefix, "share", "talvek")
    DESKTOP_ENTRY = os.path.join(prefix, "share", "applications", "talvek.desktop")
    README = os.path.join(prefix, "share", "doc", "talvek", "README.md")

PAGE_PROMPT = " " * 43 + "hit enter to continue..."
CLOSE_PROMPT = "Press Enter to close."
CHANGES_PROMPT = "Make any changes? y/n: "
EXIT_INTERRUPTED = 130

VERSION = None  # from the command line


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def manual_lines():
    text = read_bytes(os.path.join(DATA, "TALVEK.DOC")).decode("ascii")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


class Home:
    """A home directory of its own for the launcher, removed at the end."""

    def __init__(self, xdg_data_home=True):
        self.path = tempfile.mkdtemp(prefix="talvek-home-")
        self.saved = {name: os.environ.get(name) for name in ("HOME", "XDG_DATA_HOME")}
        os.environ["HOME"] = self.path
        if xdg_data_home is True:
            self.data_home = os.path.join(self.path, "data")
            os.environ["XDG_DATA_HOME"] = self.data_home
        elif xdg_data_home:  # a value that is not a path to use
            self.data_home = os.path.join(self.path, ".local", "share")
            os.environ["XDG_DATA_HOME"] = xdg_data_home
        else:
            self.data_home = os.path.join(self.path, ".local", "share")
            os.environ.pop("XDG_DATA_HOME", None)

    def child(self, name):
        return os.path.join(self.data_home, "talvek", name)

    def everything(self):
        """Every path under the home, relative to it."""
        found = []
        for folder, folders, files in os.walk(self.path):
            for name in folders + files:
                found.append(os.path.relpath(os.path.join(folder, name), self.path))
        return sorted(found)

    def remove(self):
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        shutil.rmtree(self.path, ignore_errors=True)


class AnyInstall(unittest.TestCase):
    """What holds wherever the package's files are installed."""

    def session(self, command, parameters):
        """The command run as a terminal's foreground job, in a fresh empty
        directory (its `play`)."""
        play = PlayDirectory()
        self.addCleanup(play.remove)
        terminal = Terminal([command, *parameters], play.dir, job=True)
        self.addCleanup(terminal.close)
        terminal.play = play
        return terminal

    def page_through_manual(self, session):
        """Turns every page of the manual with Enter; checks the first line."""
        pages = (len(manual_lines()) + 20) // 21
        session.wait_until_shown("arithmetic flash cards against the clock")
        for number in range(1, pages):
            session.wait_until("screen %d" % number, lambda: len(session.screen.cleared) >= number)
            session.line(PAGE_PROMPT, b"\r")
        session.wait_until("screen %d" % pages, lambda: len(session.screen.cleared) >= pages)
        session.wait_until_shown(manual_lines()[-1].rstrip())
        first_page = session.screen.cleared[1]
        self.assertEqual(first_page[0], "TALVEK %s - arithmetic flash cards against the clock" % VERSION,
                    "the manual's first line, with the version")

    def finish_launcher(self, session, exit_code):
        """The launcher's last words and its wait for Enter, then its end."""
        session.wait_until_shown(CLOSE_PROMPT)
        # Still there a while later: it waits for Enter, not merely says so.
        time.sleep(0.5)
        self.assertTrue(session.running(), "the launcher still running before Enter")
        session.line(CLOSE_PROMPT, b"\r")
        self.assertEqual(session.finish(), exit_code, "the launcher's exit code")
        self.assertEqual(session.stty_after, session.stty_before, "the terminal's settings (stty -g) after the run")

    def test_manual_from_an_empty_directory(self):
        """talvek HELP in an empty directory pages the installed manual."""
        session = self.session(TALVEK, ["HELP"])
        self.page_through_manual(session)
        exit_code = session.finish()
        self.assertEqual(exit_code, 0, "the exit code")
        self.assertEqual(session.play.names(), ["RESULTS.TXT"], "the files in the directory (the log made at start-up)")

    def test_version_shows_the_manual(self):
        """--version is a parameter like any other: the manual, whose first line
        names the version."""
        session = self.session(TALVEK, ["--version"])
        self.page_through_manual(session)
        self.assertEqual(session.finish(), 0, "the exit code")

    def test_launcher_first_use(self):
        """talvek-launch anna HELP: Anna's folder is made under XDG_DATA_HOME,
        given the default settings and ANSWERS.TXT, her menu entry is made,
        TALVEK runs there, and the terminal waits for Enter after it."""
        home = Home()
        session = self.session(LAUNCHER, ["anna", "HELP"])
        try:
            self.page_through_manual(session)
            self.finish_launcher(session, 0)
            folder = home.child("anna")
            self.assertEqual(sorted(os.listdir(folder)), ["ANSWERS.TXT", "RESULTS.TXT", "TALVEK.CFG"], "Anna's folder")
            self.assertEqual(read_bytes(os.path.join(folder, "TALVEK.CFG")), read_bytes(os.path.join(DATA, "TALVEK.CFG")),
                        "Anna's settings, the defaults")
            self.assertEqual(home.everything(), ["data", "data/applications", "data/applications/talvek-anna.desktop",
                                            "data/talvek", "data/talvek/anna", "data/talvek/anna/ANSWERS.TXT",
                                            "data/talvek/anna/RESULTS.TXT", "data/talvek/anna/TALVEK.CFG"],
                        "everything under the home")
            entry = read_bytes(os.path.join(home.data_home, "applications", "talvek-anna.desktop")).decode()
            self.assertIn("\nExec=%s anna /C\n" % LAUNCHER, entry, "Anna's settings action runs the installed launcher")
            self.assertEqual(session.play.names(), [], "the directory the launcher was started in")
        finally:
            home.remove()

    def test_launcher_keeps_a_childs_settings(self):
        """A second start leaves the child's own settings as they are."""
        home = Home()
        own_settings = bytes([0x09, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x05, 0x01, 0x00])
        os.makedirs(home.child("ben"))
        with open(os.path.join(home.child("ben"), "TALVEK.CFG"), "wb") as file:
            file.write(own_settings)
        session = self.session(LAUNCHER, ["ben", "/S"])
        try:
            session.wait_until_shown("Results for TALVEK")
            self.finish_launcher(session, 0)
            self.assertEqual(read_bytes(os.path.join(home.child("ben"), "TALVEK.CFG")), own_settings, "Ben's settings")
            self.assertTrue("min: 2  max: 5  dur: 1  sound: off" in "\n".join(session.screen.text()),
                  "the log's parameter line shows Ben's settings: %r" % session.screen.text())
        finally:
            home.remove()

    def test_menu_actions(self):
        """Each Exec line of the installed menu entry runs as written: the
        entry itself starts a drill in the default child's folder, its actions
        the settings (/C) and the results (/S) there. Without XDG_DATA_HOME (or
        with one that is not an absolute path) the folder is under
        ~/.local/share."""
        entry = read_bytes(DESKTOP_ENTRY).decode()
        execs = dict(re.findall(r"^\[([^\]]+)\][^\[]*?^Exec=([^\n]*)$", entry, re.M))
        self.assertEqual(execs, {"Desktop Entry": "talvek-launch",
                            "Desktop Action settings": "talvek-launch /C",
                            "Desktop Action results": "talvek-launch /S",
                            "Desktop Action progress": "talvek-launch --progress"}, "the menu entry's commands")
        self.assertTrue("\nTerminal=true\n" in entry, "the entry runs in a terminal")

        for xdg_data_home in (None, "relative/data"):
            home = Home(xdg_data_home)
            os.makedirs(home.child("default"))  # the only child, as an earlier launcher made it
            shutil.copy2(os.path.join(DATA, "TALVEK.CFG"), home.child("default"))
            command = execs["Desktop Action results"].split()
            session = self.session(os.path.join(PREFIX, "bin", command[0]), command[1:])
            try:
                session.wait_until_shown("Results for TALVEK")
                session.wait_until_shown("sound: on")  # the default settings' parameter line
                self.finish_launcher(session, 0)
                self.assertEqual(sorted(os.listdir(home.child("default"))), ["RESULTS.TXT", "TALVEK.CFG"],
                            "the default child's folder (XDG_DATA_HOME %r)" % xdg_data_home)
            finally:
                home.remove()

        home = Home()
        command = execs["Desktop Action settings"].split()
        session = self.session(os.path.join(PREFIX, "bin", command[0]), command[1:])
        try:
            session.line("The child's name (Enter alone: default): ", b"\r")  # the first child
            session.key(CHANGES_PROMPT, b"n")
            session.key("Exit to DOS y/n (hit n to begin a TALVEK session): ", b"y")
            self.finish_launcher(session, 0)
            self.assertEqual(sorted(os.listdir(home.child("default"))), ["ANSWERS.TXT", "RESULTS.TXT", "TALVEK.CFG"],
                             "the default folder")
        finally:
            home.remove()

    def test_launcher_after_ctrl_c(self):
        """Ctrl+C stops TALVEK; the launcher still keeps the terminal open
        until Enter and ends with TALVEK's exit code."""
        home = Home()
        session = self.session(LAUNCHER, ["anna", "/C"])
        try:
            session.key(CHANGES_PROMPT, b"\x03")
            self.finish_launcher(session, EXIT_INTERRUPTED)
        finally:
            home.remove()

    def test_launcher_refuses_a_name_outside_its_folder(self):
        """A name that is not one plain folder name is refused with a line that
        says so; nothing is made, and the launcher still waits for Enter."""
        for name in ["..", ".", "../escape", "a/b", ".hidden", "", "tab\there"]:
            home = Home()
            try:
                run = subprocess.run([LAUNCHER, name, "HELP"], input=b"\n", capture_output=True, timeout=30)
                self.assertEqual(run.returncode, 2, "the exit code for the name %r" % name)
                self.assertTrue(b"cannot name a child's folder" in run.stderr, "the refusal of %r: %r" % (name, run.stderr))
                self.assertTrue(CLOSE_PROMPT.encode() in run.stdout, "the wait for Enter after %r: %r" % (name, run.stdout))
                self.assertEqual(home.everything(), [], "everything under the home after %r" % name)
            finally:
                home.remove()


class SystemInstall(unittest.TestCase):
    """What needs the package installed system-wide (man's search path, the
    README's /usr paths)."""

    def test_man_pages(self):
        """man talvek and man talvek-launch show the installed pages, with the
        version at their foot."""
        environment = dict(os.environ, MANPAGER="cat", PAGER="cat", MANWIDTH="80", LANG="C.UTF-8")
        for page, title, name_line in (
            ("talvek", "TALVEK(6)", "talvek - arithmetic flash cards against the clock"),
            ("talvek-launch", "TALVEK-LAUNCH(6)", "talvek-launch - run TALVEK in a child's own directory"),
        ):
            where = subprocess.run(["man", "-w", page], capture_output=True, text=True, env=environment, timeout=30)
            self.assertEqual(where.stdout.strip(), "/usr/share/man/man6/%s.6.gz" % page, "man -w " + page)
            shown = subprocess.run(["man", page], capture_output=True, text=True, env=environment, timeout=30,
                                   stdin=subprocess.DEVNULL)
            self.assertEqual(shown.returncode, 0, "the exit code of man " + page)
            self.assertEqual(shown.stderr, "", "what man %s says on its error stream" % page)
            lines = [line.strip() for line in shown.stdout.splitlines()]
            self.assertTrue(lines and lines[0].startswith(title), "the page's title: %r" % lines[:1])
            self.assertTrue(name_line in lines, "the NAME line of %s: %r" % (page, lines[:6]))
            footer = [line for line in lines if line][-1]
            self.assertTrue(footer.startswith("TALVEK %s " % VERSION), "the version at the foot of %s: %r" % (page, footer))


def main():
    global VERSION
    VERSION = sys.argv.pop(1)
    prefix = "/usr"
    if sys.argv[1:2] == ["--prefix"]:
        prefix = os.path.abspath(sys.argv[2])
        del sys.argv[1:3]
    set_prefix(prefix)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
