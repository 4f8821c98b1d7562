"""End-to-end tests of talvek-launch in a pseudo-terminal, as a family meets
it from the menu: the first child, a second child, the choice of the child,
a name that differs only in case, how the drill went, the child's own menu
entry, the progress page opened in the browser; and the faults a launcher
must not have (a program found in the child's folder, HOME unset, --help
taken for a name, a name's control characters sent to the terminal).

Each case has a home of its own and a bin folder holding a copy of the
launcher beside a stand-in talvek, which records where and with what it ran
and writes what a drill would have written (the lines in STANDIN_RESULTS and
STANDIN_ANSWERS, appended to RESULTS.TXT and to an existing ANSWERS.TXT).

Usage: launcher_tests.py LAUNCHER TALVEK_REPORT TALVEK.CFG [unittest options]
"""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402

CLOSE_PROMPT = "Press Enter to close."
NUMBER_PROMPT = "Type a number and press Enter: "
NAME_PROMPT = "The child's name (Enter alone: default): "
ANSWERS_HEADER = b"TALVEK answers 1: date time kind a b typed result seconds try\r\n"

STANDIN_TALVEK = r"""#!/bin/sh
# A stand-in for talvek: where it ran and with what, then a drill's writes.
printf '%s|%s\n' "$(pwd)" "$*" >> "$STANDIN_RECORD"
[ -e RESULTS.TXT ] || printf 'Results for TALVEK\r\n\r\n' > RESULTS.TXT
[ -n "${STANDIN_RESULTS:-}" ] && printf '%s' "$STANDIN_RESULTS" >> RESULTS.TXT
[ -n "${STANDIN_ANSWERS:-}" ] && [ -e ANSWERS.TXT ] && printf '%s' "$STANDIN_ANSWERS" >> ANSWERS.TXT
exit "${STANDIN_EXIT:-0}"
"""

STANDIN_XDG_OPEN = r"""#!/bin/sh
printf '%s\n' "$*" >> "$STANDIN_OPENED"
"""


def launcher_path():
    return testing.argument(0)


def report_path():
    return testing.argument(1)


def defaults_path():
    return testing.argument(2)


def version():
    return testing.argument(3, path=False)


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines)


def write(path, content, mode=None):
    with open(path, "wb") as file:
        file.write(content if isinstance(content, bytes) else content.encode())
    if mode is not None:
        os.chmod(path, mode)


def read(path):
    with open(path, "rb") as file:
        return file.read()


class LauncherCase(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="talvek-launch-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.chmod(self.root, 0o755)
        self.home = os.path.join(self.root, "home")
        self.bin = os.path.join(self.root, "bin")
        self.tools = os.path.join(self.root, "tools")  # PATH's own programs (xdg-open)
        for folder in (self.home, self.bin, self.tools):
            os.mkdir(folder)
        self.launcher = os.path.join(self.bin, "talvek-launch")
        shutil.copy2(launcher_path(), self.launcher)
        shutil.copy2(defaults_path(), os.path.join(self.bin, "TALVEK.CFG"))
        write(os.path.join(self.bin, "talvek"), STANDIN_TALVEK, 0o755)
        self.record = os.path.join(self.root, "record")
        self.data = os.path.join(self.home, ".local", "share")
        self.env = {"HOME": self.home, "XDG_DATA_HOME": None, "XDG_CACHE_HOME": None, "STANDIN_RECORD": self.record,
                    "PATH": self.tools + ":/usr/bin:/bin", "LANG": "C.UTF-8"}

    def child(self, name):
        return os.path.join(self.data, "talvek", name)

    def make_child(self, name, log=crlf("Results for TALVEK", "")):
        os.makedirs(self.child(name))
        shutil.copy2(defaults_path(), os.path.join(self.child(name), "TALVEK.CFG"))
        if log is not None:
            write(os.path.join(self.child(name), "RESULTS.TXT"), log)

    def runs(self):
        """What the stand-in talvek recorded: (folder, parameters) per run."""
        if not os.path.exists(self.record):
            return []
        return [tuple(line.split("|", 1)) for line in read(self.record).decode().splitlines()]

    def start(self, *arguments, env=None, command=None, cwd=None):
        session = Terminal([command or self.launcher, *arguments], cwd or self.root, env={**self.env, **(env or {})})
        self.addCleanup(session.close)
        return session

    def close(self, session, exit_code=0):
        session.line(CLOSE_PROMPT, b"\r")
        self.assertEqual(session.finish(), exit_code, "the launcher's exit code; it showed %r" % session.screen.text())

    def shown(self, session):
        return "\n".join(session.screen.text())


class NewChildren(LauncherCase):
    def test_first_child_is_asked_for_and_set_up(self):
        """No child yet: the name is asked; Anna's folder gets the default
        settings and ANSWERS.TXT's header, her menu entry is made, and her
        first start opens the settings dialogue."""
        session = self.start()
        session.line(NAME_PROMPT, b"Anna\r")
        self.close(session)
        folder = self.child("Anna")
        self.assertEqual(sorted(os.listdir(folder)), ["ANSWERS.TXT", "RESULTS.TXT", "TALVEK.CFG"], "Anna's folder")
        self.assertEqual(read(os.path.join(folder, "TALVEK.CFG")), read(defaults_path()), "Anna's settings, the defaults")
        self.assertEqual(read(os.path.join(folder, "ANSWERS.TXT")), ANSWERS_HEADER, "Anna's ANSWERS.TXT")
        self.assertEqual(self.runs(), [(folder, "/C")], "talvek's run: the settings first, in Anna's folder")
        self.assertIn('"TALVEK for Anna"', self.shown(session))

    def test_enter_alone_names_the_default_child(self):
        session = self.start()
        session.line(NAME_PROMPT, b"\r")
        self.close(session)
        self.assertEqual(self.runs(), [(self.child("default"), "/C")])
        self.assertFalse(os.path.exists(os.path.join(self.data, "applications")),
                         "no menu entry of its own for the default child, whom the installed entry serves")

    def test_second_child_by_name_then_the_choice(self):
        """With Anna there, `talvek-launch Ben` makes Ben (settings first);
        then the launcher without a name asks who is practising, and Ben's
        second start drills at once."""
        self.make_child("Anna")
        session = self.start("Ben")
        self.close(session)
        self.assertEqual(self.runs(), [(self.child("Ben"), "/C")])
        self.assertEqual(read(os.path.join(self.child("Ben"), "ANSWERS.TXT")), ANSWERS_HEADER)

        session = self.start()
        session.line(NUMBER_PROMPT, b"2\r")
        self.close(session)
        screen = self.shown(session)
        self.assertIn("Who is practising?\n  1  Anna\n  2  Ben\n  3  A new child\n", screen)
        self.assertEqual(self.runs()[-1], (self.child("Ben"), ""), "Ben's drill, with no parameter")

    def test_the_choice_asks_again_and_makes_a_new_child(self):
        self.make_child("Anna")
        self.make_child("ben")
        session = self.start("/S")
        for typed in (b"0\r", b"x\r", b"4\r"):
            session.line(NUMBER_PROMPT, typed)
        session.line(NUMBER_PROMPT, b"3\r")
        session.line(NAME_PROMPT, b"Carl\r")
        self.close(session)
        self.assertEqual(self.runs(), [(self.child("Carl"), "/S")], "the parameter goes to the new child's talvek")
        self.assertTrue(os.path.exists(os.path.join(self.data, "applications", "talvek-Carl.desktop")))

    def test_one_child_starts_at_once(self):
        self.make_child("Anna")
        session = self.start()
        self.close(session)
        self.assertEqual(self.runs(), [(self.child("Anna"), "")])
        self.assertNotIn("Who is practising?", self.shown(session))

    def test_a_name_differing_only_in_case_is_asked_about(self):
        """`talvek-launch anna` with Anna there: Anna, or a new child anna."""
        self.make_child("Anna")
        session = self.start("anna", "/S")
        session.line(NUMBER_PROMPT, b"1\r")
        self.close(session)
        self.assertIn('"anna" differs only in case from a child already here.', self.shown(session))
        self.assertIn('  2  A new child called "anna"', self.shown(session))
        self.assertEqual(self.runs(), [(self.child("Anna"), "/S")])
        self.assertEqual(os.listdir(os.path.join(self.data, "talvek")), ["Anna"], "no folder for anna")

        session = self.start("anna")
        session.line(NUMBER_PROMPT, b"2\r")
        self.close(session)
        self.assertEqual(self.runs()[-1], (self.child("anna"), "/C"), "the new child anna, settings first")
        self.assertEqual(sorted(os.listdir(os.path.join(self.data, "talvek"))), ["Anna", "anna"])


class MenuEntry(LauncherCase):
    def test_childs_menu_entry_is_valid_and_runs_as_written(self):
        """The entry "TALVEK for Zoë Ann" passes desktop-file-validate, and its
        command and actions, split as a desktop splits them, run the launcher
        for her: the drill, /C, /S and the progress page."""
        session = self.start("Zoë Ann", "/S")
        self.close(session)
        entry_path = os.path.join(self.data, "applications", "talvek-Zo_C3_AB_20Ann.desktop")
        validated = subprocess.run(["desktop-file-validate", entry_path], capture_output=True, text=True)
        self.assertEqual((validated.returncode, validated.stdout + validated.stderr), (0, ""),
                         "desktop-file-validate of the entry")
        entry = read(entry_path).decode()
        self.assertIn("\nName=TALVEK for Zoë Ann\n", entry)
        self.assertIn("\nTerminal=true\n", entry)
        self.assertIn("\nActions=settings;results;progress;\n", entry)
        execs = [line[len("Exec="):] for line in entry.splitlines() if line.startswith("Exec=")]
        quoted = '%s "Zoë Ann"' % self.launcher
        self.assertEqual(execs, [quoted, quoted + " /C", quoted + " /S", '%s --progress "Zoë Ann"' % self.launcher])
        # The desktop's quoting is the shell's for these: the Results action run.
        session = self.start(*shlex.split(execs[2])[1:], command=shlex.split(execs[2])[0])
        self.close(session)
        self.assertEqual(self.runs(), [(self.child("Zoë Ann"), "/S")] * 2)


class HowItWent(LauncherCase):
    PREVIOUS = crlf("Results for TALVEK", "", " 2027  1  1      add:(3/3)", " 2027  1  2      mul:(4/5)")
    SUMMARY = crlf(" 2027  1  3      add:(2/2) mul:(2/4)")

    def test_from_the_answers_of_that_drill(self):
        """Right at the first try from ANSWERS.TXT's lines of this drill only,
        the questions a minute from their times, the streak of three days."""
        self.make_child("Anna", self.PREVIOUS)
        old_answer = "2027-01-02 10:00:00.00 mul 2 2 5 wrong 1.00 1\r\n"
        write(os.path.join(self.child("Anna"), "ANSWERS.TXT"), ANSWERS_HEADER + old_answer.encode())
        answers = crlf("2027-01-03 10:00:00.00 add 1 2 3 right 2.00 1",
                       "2027-01-03 10:00:30.00 mul 3 4 11 wrong 3.00 1",
                       "2027-01-03 10:00:33.00 mul 3 4 12 right 2.00 2",
                       "2027-01-03 10:01:00.00 mul 5 5 24 wrong 4.00 1",
                       "2027-01-03 10:01:04.00 mul 5 5 25 right 6.00 2",
                       "2027-01-03 10:01:30.00 add 4 4 8 right 30.00 1")
        session = self.start(env={"STANDIN_RESULTS": self.SUMMARY, "STANDIN_ANSWERS": answers})
        self.close(session)
        screen = self.shown(session)
        self.assertIn("Well done, Anna!\nYou answered 4 questions: 2 right at the first try.\n"
                      "That is 2.0 questions a minute.\nYou have practised 3 days in a row.\n\n" + CLOSE_PROMPT,
                      screen)

    def test_from_the_summary_alone(self):
        """Without ANSWERS.TXT: the wrong answers that the counts tell, the
        questions a minute of the settings' three minutes; a day missed ends
        the streak."""
        self.make_child("Ben", crlf("Results for TALVEK", "", " 2027  1  1      add:(3/3)"))
        session = self.start("Ben", env={"STANDIN_RESULTS": self.SUMMARY})
        self.close(session)
        self.assertIn("Well done, Ben!\nYou answered 4 questions, with 2 wrong answers on the way.\n"
                      "That is 1.3 questions a minute.\nYou practised today.\n", self.shown(session))

        session = self.start("Ben", env={"STANDIN_RESULTS": crlf(" 2027  1  4      div:(6/6)")})
        self.close(session)
        self.assertIn("You answered 6 questions, every one right at the first try.\nThat is 2.0 questions a minute.\n"
                      "You have practised 2 days in a row.\n", self.shown(session))

    def test_nothing_told_without_a_drill(self):
        """A run that wrote no summary line (the results viewer, a failed
        drill) tells nothing of the last drill."""
        self.make_child("Ben", crlf("Results for TALVEK", "", " 2027  1  1      add:(3/3)"))
        for parameters, extra in ((["/S"], {}), ([], {"STANDIN_RESULTS": self.SUMMARY, "STANDIN_EXIT": "1"})):
            session = self.start("Ben", *parameters, env=extra)
            self.close(session, int(extra.get("STANDIN_EXIT", 0)))
            self.assertNotIn("Well done", self.shown(session))


class Progress(LauncherCase):
    def test_progress_page_written_to_the_cache_and_opened(self):
        """--progress Anna: talvek-report's page for Anna in the cache folder,
        handed to xdg-open."""
        shutil.copy2(report_path(), os.path.join(self.bin, "talvek-report"))
        opened = os.path.join(self.root, "opened")
        write(os.path.join(self.tools, "xdg-open"), STANDIN_XDG_OPEN, 0o755)
        self.make_child("Anna", crlf("Results for TALVEK", "", " 2027  1  1  Quest ( add )   min: 1  max: 10  dur: 3"
                                     "  sound: on", " 2027  1  1      add:(3/3)"))
        cache = os.path.join(self.root, "cache")
        session = self.start("--progress", "Anna", env={"STANDIN_OPENED": opened, "XDG_CACHE_HOME": cache})
        self.assertEqual(session.finish(), 0, "the exit code; it showed %r" % session.screen.text())
        page = os.path.join(cache, "talvek", "Anna.html")
        self.assertEqual(read(opened).decode(), page + "\n", "what xdg-open was given")
        self.assertIn(b"<html", read(page))
        self.assertIn("Anna's progress is open in the browser.", self.shown(session))
        self.assertEqual(self.runs(), [], "no drill")

    def test_progress_of_no_child_is_refused(self):
        session = self.start("--progress", "Nobody")
        self.close(session, 2)
        self.assertIn('there is no child called "Nobody" yet', self.shown(session))
        self.assertFalse(os.path.exists(self.child("Nobody")))


class Faults(LauncherCase):
    def test_started_by_a_relative_path_runs_its_own_talvek(self):
        """./talvek-launch: the talvek beside the launcher runs, never one in
        the child's folder."""
        self.make_child("anna")
        write(os.path.join(self.child("anna"), "talvek"), "#!/bin/sh\necho planted >> \"$STANDIN_RECORD\"\n", 0o755)
        session = self.start("anna", command="./talvek-launch", cwd=self.bin)
        self.close(session)
        self.assertEqual(self.runs(), [(self.child("anna"), "")])

    def test_home_unset_or_empty_is_refused(self):
        for home in (None, ""):
            name = "t%d-%s" % (os.getpid(), "unset" if home is None else "empty")
            made = os.path.join("/.local/share/talvek", name)
            session = self.start(name, env={"HOME": home})
            try:
                self.close(session, 2)
            finally:
                exists = os.path.exists(made)
                shutil.rmtree(made, ignore_errors=True)
            self.assertFalse(exists, "a child's folder under /.local/share")
            self.assertIn("HOME is not set or is empty", self.shown(session))
            self.assertEqual(self.runs(), [])

    def test_help_and_version_answer_and_make_nothing(self):
        for option, first_line in (("--help", "Usage: talvek-launch [NAME] [PARAMETER...]"),
                                   ("--version", "talvek-launch " + version())):
            run = subprocess.run([self.launcher, option], capture_output=True, text=True, timeout=30,
                                 stdin=subprocess.DEVNULL,
                                 env={**os.environ, "HOME": self.home, "STANDIN_RECORD": self.record})
            self.assertEqual((run.returncode, run.stdout.splitlines()[:1], run.stderr), (0, [first_line], ""), option)
            self.assertEqual(os.listdir(self.home), [], "nothing made for %s" % option)
            self.assertEqual(self.runs(), [])

    def test_a_refused_name_is_shown_with_its_controls_escaped(self):
        session = self.start("\x1b]0;owned\x07\x1b[31m/x")
        self.close(session, 2)
        self.assertNotIn(b"\x1b]0;owned", session.output)
        self.assertNotIn(b"\x1b[31m/x", session.output)
        self.assertIn('"\\x1B]0;owned\\x07\\x1B[31m/x" cannot name a child\'s folder', self.shown(session))
        self.assertEqual(os.listdir(self.home), [])


if __name__ == "__main__":
    testing.main("LAUNCHER", "TALVEK_REPORT", "TALVEK.CFG", "VERSION")
