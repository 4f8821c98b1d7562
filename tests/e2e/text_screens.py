"""End-to-end tests of talvek's text screens, as a person at a terminal meets
them: the results log on a first run, a settings dialogue with a change, the
manual paged past its first page, Ctrl+C at both kinds of prompt, and the
same dialogue from a pipe; the text commands load no window library. The
program runs as a shell's foreground job in a pseudo-terminal of 80 x 25,
read back as a person sees it (the text on the screen, not the bytes).

Usage: text_screens.py TALVEK [unittest options]
"""

import datetime
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from talvek_e2e import testing
from talvek_e2e.play import PlayDirectory
from talvek_e2e.terminal import Terminal

EXIT_INTERRUPTED = 130  # 128 + SIGINT
EXIT_END_OF_INPUT = 1

# Usage count 7, addition and multiplication, operands 2 to 12, 5 minutes, sound on.
STORED_SETTINGS = bytes([0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x0C, 0x05, 0x01])
EXISTING_LOG = b"Results for TALVEK\r\n\r\n 2026  1  5  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: on\r\n"

SUMMARY_OF_STORED = [
    "TALVEK   Number of times used: 7   Current parameters:",
    "",
    "Create addition questions: Y",
    "Create subtraction questions: N",
    "Create multiplication questions: Y",
    "Create division questions: N",
    "minimum number used to generate questions: 2",
    "maximum number used to generate questions: 12",
    "duration of session in minutes: 5",
    "turn sound on: Y",
    "",
    "Make any changes? y/n:",
]
CHANGES_PROMPT = "Make any changes? y/n: "
EXIT_PROMPT = "Exit to DOS y/n (hit n to begin a TALVEK session): "
PAGE_PROMPT = " " * 43 + "hit enter to continue..."


def parameter_line_pattern(kinds, minimum, maximum, minutes, sound):
    return r" \d{4} [ \d]\d [ \d]\d  Quest \(%s \)   min: %d  max: %d  dur: %d  sound: %s" % (
        "".join(" " + kind for kind in kinds),
        minimum,
        maximum,
        minutes,
        sound,
    )


def libraries_mapped(pid):
    """The file names of the libraries mapped into the process."""
    with open("/proc/%d/maps" % pid) as maps:
        return {line.split()[-1].rsplit("/", 1)[-1] for line in maps if ".so" in line}


class TextScreens(unittest.TestCase):
    def session(self, parameters, files=None):
        """talvek with these parameters, in a fresh directory holding the
        files, as the foreground job of a terminal."""
        play = PlayDirectory(files)
        self.addCleanup(play.remove)
        terminal = Terminal([testing.argument(0), *parameters], play.dir, job=True)
        self.addCleanup(terminal.close)
        return play, terminal

    def assertDateIsToday(self, line, before, after):
        year, month, day = (int(field) for field in line.split()[:3])
        self.assertIn(datetime.date(year, month, day), (before, after), "the line carries today's date: %r" % line)

    def assertCrlfLines(self, data, what):
        self.assertTrue(data.endswith(b"\r\n"), what + " ends with CR LF")
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"), what + " ends every line with CR LF: %r" % data)

    def assertTerminalAsFound(self, terminal):
        self.assertEqual(terminal.stty_after, terminal.stty_before, "the terminal's settings (stty -g) after the run")

    def assertInterrupted(self, play, terminal, files_before):
        self.assertEqual(terminal.finish(), EXIT_INTERRUPTED, "the exit code after Ctrl+C")
        self.assertTerminalAsFound(terminal)
        for name, content in files_before.items():
            self.assertEqual(play.file(name), content, name + " after Ctrl+C")
        self.assertEqual(play.names(), sorted(files_before), "the files in the directory")

    # --- the cases -----------------------------------------------------------

    def test_first_run_log(self):
        """/S in an empty directory: the log is created and shown."""
        before = datetime.date.today()
        play, session = self.session(["/S"])
        exit_code = session.finish()
        after = datetime.date.today()
        self.assertEqual(exit_code, 0, "the exit code")
        screen = session.screen.text()
        self.assertEqual(screen[:2], ["Results for TALVEK", ""], "the top of the screen")
        self.assertRegex(screen[2], "^%s$" % parameter_line_pattern([], 0, 0, 0, "off"), "a parameter line")
        self.assertDateIsToday(screen[2], before, after)
        self.assertEqual(len(screen), 3, "the lines on screen")

        log = play.file("RESULTS.TXT")
        self.assertIsNotNone(log, "RESULTS.TXT was created")
        self.assertCrlfLines(log, "RESULTS.TXT")
        self.assertEqual(log.decode().split("\r\n")[:2], ["Results for TALVEK", ""], "the log's header")
        self.assertEqual(log.decode().split("\r\n")[2], screen[2], "the log's parameter line, as shown")
        self.assertEqual(play.names(), ["RESULTS.TXT"], "the files in the directory (no settings are saved)")
        self.assertTerminalAsFound(session)

    def test_settings_dialogue_with_a_change(self):
        """/C: change every setting by real keys and lines, leave to the shell."""
        before = datetime.date.today()
        play, session = self.session(["/C"], {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG})
        summary = session.key(CHANGES_PROMPT, b"y")
        self.assertEqual(summary, SUMMARY_OF_STORED, "the summary of the stored settings")
        # Keys other than y and n are ignored without echo. Both keys come
        # at once, while the program waits for single keys: a key typed when
        # it does not wait for one is echoed by the terminal itself.
        session.key("Create addition questions y/n: ", b"xn")
        session.key("Create subtraction questions y/n: ", b"Y")
        session.key("Create multiplication questions y/n: ", b"n")
        session.key("Create division questions y/n: ", b"y")
        # Out of range, then two numbers on a line: the first counts.
        session.line("minimum number used to generate questions (1-10): ", b"0\r")
        session.wait_until_shown("(1-10): 0")
        session.line("", b"3 4\r")
        # A word, then a typing error corrected with Backspace.
        session.line("maximum number used to generate questions (3-20): ", b"abc\r")
        session.wait_until_shown("(3-20): abc")
        session.line("", b"16\x7f5\r")
        session.line("duration of session in minutes (1-30): ", b"10\r")
        session.key("Turn sound on y/n: ", b"n")
        session.wait_until("screen 2", lambda: len(session.screen.cleared) >= 2)
        edit_screen = session.screen.cleared[1]

        session.key(CHANGES_PROMPT, b"n")
        session.key(EXIT_PROMPT, b"y")
        exit_code = session.finish()
        after = datetime.date.today()

        self.assertEqual(
            edit_screen[11:],
            [
                "Make any changes? y/n: y",
                "",
                "Create addition questions y/n: N",
                "Create subtraction questions y/n: Y",
                "Create multiplication questions y/n: N",
                "Create division questions y/n: Y",
                "minimum number used to generate questions (1-10): 0",
                "3 4",
                "maximum number used to generate questions (3-20): abc",
                "15",
                "duration of session in minutes (1-30): 10",
                "Turn sound on y/n: N",
            ],
            "the editing pass as it stands on screen",
        )
        final_screen = session.screen.text()
        self.assertEqual(
            final_screen[:11],
            [
                "TALVEK   Number of times used: 7   Current parameters:",
                "",
                "Create addition questions: N",
                "Create subtraction questions: Y",
                "Create multiplication questions: N",
                "Create division questions: Y",
                "minimum number used to generate questions: 3",
                "maximum number used to generate questions: 15",
                "duration of session in minutes: 10",
                "turn sound on: N",
                "",
            ],
            "the summary after the change",
        )
        self.assertEqual(final_screen[11:], ["Make any changes? y/n:", EXIT_PROMPT.rstrip()], "the exit question")
        self.assertEqual(exit_code, 0, "the exit code")
        self.assertTerminalAsFound(session)

        self.assertEqual(play.file("TALVEK.CFG"), bytes([0x07, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03, 0x0F, 0x0A, 0x00]),
                         "TALVEK.CFG after the change")
        log = play.file("RESULTS.TXT")
        self.assertTrue(log.startswith(EXISTING_LOG), "the log keeps its lines")
        added = log[len(EXISTING_LOG):].decode()
        self.assertTrue(added.endswith("\r\n") and added.count("\r\n") == 1, "one line is added: %r" % added)
        self.assertRegex(added[:-2], "^%s$" % parameter_line_pattern(["sub", "div"], 3, 15, 10, "off"))
        self.assertDateIsToday(added, before, after)
        self.assertEqual(play.names(), ["RESULTS.TXT", "TALVEK.CFG"], "the files in the directory")

    def test_manual_paged(self):
        """Any other parameter pages the manual, 21 lines a page; Enter (after
        any typed text) shows the next page; the last page stays."""
        manual_path = os.path.join(os.path.dirname(testing.argument(0)), "TALVEK.DOC")
        with open(manual_path, "rb") as manual_file:
            manual = [line.rstrip() for line in manual_file.read().decode("ascii").replace("\r\n", "\n").split("\n")]
        if manual and manual[-1] == "":
            manual.pop()  # the line end of the last line
        self.assertGreater(len(manual), 42, "the manual is longer than two pages")
        pages = [manual[start:start + 21] for start in range(0, len(manual), 21)]
        _, session = self.session(["/?"])
        for number, page in enumerate(pages[:-1], start=1):
            session.wait_until("screen %d" % number, lambda: len(session.screen.cleared) >= number)
            session.line(PAGE_PROMPT, b"typed at the prompt\r" if number == 2 else b"\r")
            session.wait_until("screen %d" % (number + 1), lambda: len(session.screen.cleared) >= number + 1)
        exit_code = session.finish()
        shown = session.screen.cleared[1:] + [session.screen.text()]
        self.assertEqual(len(shown), len(pages), "the number of pages")
        self.assertEqual(shown[0], pages[0] + [PAGE_PROMPT], "the first page and the prompt below it")
        self.assertEqual(shown[1], pages[1] + [PAGE_PROMPT, "typed at the prompt"],
                         "the second page, with the typed text")
        for number, page in enumerate(pages[2:-1], start=2):
            self.assertEqual(shown[number], page + [PAGE_PROMPT], "page %d" % (number + 1))
        self.assertEqual(shown[-1], pages[-1], "the last page, without a prompt")
        self.assertEqual(exit_code, 0, "the exit code")
        self.assertTerminalAsFound(session)

    def test_manual_found_where_installed(self):
        """The manual is taken from the current directory first, else from the
        installed data in ../share/talvek beside the executable's folder."""
        root = tempfile.mkdtemp(prefix="talvek-e2e-")
        self.addCleanup(shutil.rmtree, root, ignore_errors=True)
        for folder in ("bin", "share/talvek", "play"):
            os.makedirs(os.path.join(root, folder))
        installed = os.path.join(root, "bin", "talvek")
        shutil.copy2(testing.argument(0), installed)
        with open(os.path.join(root, "share/talvek/TALVEK.DOC"), "wb") as manual:
            manual.write(b"the installed manual\r\n")
        play = os.path.join(root, "play")
        run = subprocess.run([installed, "/?"], cwd=play, stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        self.assertEqual(run.returncode, 0, "the exit code")
        self.assertIn(b"the installed manual\n", run.stdout, "the installed manual is shown")

        with open(os.path.join(play, "TALVEK.DOC"), "wb") as manual:
            manual.write(b"the manual of this directory\r\n")
        run = subprocess.run([installed, "/?"], cwd=play, stdin=subprocess.DEVNULL, capture_output=True, timeout=10)
        self.assertIn(b"the manual of this directory\n", run.stdout, "the directory's own manual comes first")
        self.assertNotIn(b"installed", run.stdout, "and only it is shown")

    def test_text_commands_load_no_window_library(self):
        """The manual and the results log are paged without loading the window
        and sound libraries, which only a drill needs."""
        window_libraries = ("libSDL2", "libX11", "libwayland", "libasound", "libpulse", "libxkbcommon")
        long_log = EXISTING_LOG + b"".join(b"line %d of the log\r\n" % n for n in range(30))
        for parameters in (["HELP"], ["/S"]):
            with self.subTest(parameters=parameters):
                _, session = self.session(parameters, {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": long_log})
                session.wait_until_shown(PAGE_PROMPT)
                session.wait_until_waiting("line")
                loaded = sorted(name for name in libraries_mapped(session.pid) if name.startswith(window_libraries))
                self.assertEqual(loaded, [], "window or sound libraries mapped while %s shows its first page"
                                 % parameters[0])

    def test_ctrl_c_at_a_yes_no_prompt(self):
        files = {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG}
        play, session = self.session(["/C"], files)
        session.key(CHANGES_PROMPT, b"y")
        session.key("Create addition questions y/n: ", b"\x03")
        self.assertInterrupted(play, session, files)

    def test_ctrl_c_at_a_number_prompt(self):
        files = {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG}
        play, session = self.session(["/C"], files)
        session.key(CHANGES_PROMPT, b"y")
        for kind in ("addition", "subtraction", "multiplication", "division"):
            session.key("Create %s questions y/n: " % kind, b"y")
        session.line("minimum number used to generate questions (1-10): ", b"5")
        session.wait_until_shown("(1-10): 5")
        session.type(b"\x03")
        self.assertInterrupted(play, session, files)

    def test_dialogue_from_a_pipe(self):
        """Keys and lines from a pipe, read as they come; no terminal sequences
        in output that is not a terminal; the end of the input ends the run."""
        play = PlayDirectory({"TALVEK.CFG": STORED_SETTINGS})
        self.addCleanup(play.remove)
        answers = b"y\r\nnYny\r\n3\r\n15\r\n10\r\nn" + b"n" + b"y"
        run = subprocess.run([testing.argument(0), "/C"], cwd=play.dir, input=answers, capture_output=True,
                             timeout=10)
        self.assertEqual(run.returncode, 0, "the exit code; stderr: %r" % run.stderr)
        self.assertNotIn(b"\x1b", run.stdout, "no terminal sequences in output to a pipe")
        self.assertIn(b"Exit to DOS y/n", run.stdout, "the dialogue ran to its end")
        self.assertEqual(play.read("TALVEK.CFG"), bytes([7, 0, 0, 1, 0, 1, 3, 15, 10, 0]),
                         "TALVEK.CFG after the change")

        # The input ends in the middle of the dialogue: the run ends, nothing saved.
        with open(play.path("TALVEK.CFG"), "wb") as settings_file:
            settings_file.write(STORED_SETTINGS)
        run = subprocess.run([testing.argument(0), "/C"], cwd=play.dir, input=b"ynn", capture_output=True,
                             timeout=10)
        self.assertEqual(run.returncode, EXIT_END_OF_INPUT, "the exit code at the end of the input")
        self.assertIn(b"the keyboard input has ended", run.stderr, "one line says why")
        self.assertEqual(play.read("TALVEK.CFG"), STORED_SETTINGS, "TALVEK.CFG after the ended input")


if __name__ == "__main__":
    testing.main("TALVEK")
