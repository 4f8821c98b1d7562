"""End-to-end tests of talvek.exe's text screens under Wine, as a person at a
Windows console meets them: the banner and the results log on a first run,
the settings dialogue with a change saved, the manual paged past its first
page (found beside the program), Ctrl+C at both kinds of prompt, the same
dialogue from a pipe, with plain bytes out and the end of the input, a
second writer refused while the dialogue holds the directory, and the
version the program's file names. The
console is Wine's, drawn on a pseudo-terminal of 80 x 25 and read back as a
person sees it; Enter is typed as CR.

Usage: console_screens.py PREFIX TALVEK.EXE [unittest options]
"""

import datetime
import os
import re
import shutil
import unittest

from talvek_e2e import testing
from talvek_e2e.play import PlayDirectory, snapshot
from talvek_e2e.wine import Prefix

EXIT_INTERRUPTED = 130  # 128 + SIGINT, as on Linux
EXIT_END_OF_INPUT = 1

# Usage count 7, addition and multiplication, operands 2 to 12, 5 minutes, sound on.
STORED_SETTINGS = bytes([0x07, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x0C, 0x05, 0x01])
EXISTING_LOG = b"Results for TALVEK\r\n\r\n 2026  1  5  Quest ( add mul )   min: 2  max: 12  dur: 5  sound: on\r\n"
BANNER = ["", "TALVEK - arithmetic flash cards against the clock", "", ""]
CHANGES_PROMPT = "Make any changes? y/n: "
EXIT_PROMPT = "Exit to DOS y/n (hit n to begin a TALVEK session): "
PAGE_PROMPT = " " * 43 + "hit enter to continue..."
REFUSAL = re.compile(r"Not now: another talvek \(process (\d+)\) is drilling or changing the settings in this"
                     r" directory\. Try again when it has ended\.")


def parameter_line_pattern(kinds, minimum, maximum, minutes, sound):
    return r" \d{4} [ \d]\d [ \d]\d  Quest \(%s \)   min: %d  max: %d  dur: %d  sound: %s" % (
        "".join(" " + kind for kind in kinds), minimum, maximum, minutes, sound)


class ConsoleScreens(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = Prefix(testing.argument(0))
        cls.prefix.ensure_ready()

    def play(self, files=None):
        """A fresh directory with the files, and talvek.exe with its manual in
        a folder of its own beside it (the text screens need no font), whose
        name holds a blank and letters beyond ASCII and beyond the ANSI code
        page (o with a double acute), as a user's folder may."""
        play = PlayDirectory(files)
        self.addCleanup(play.remove)
        program = testing.argument(1)
        folder = os.path.join(play.root, "Programme \u00e9l\u00e8ve \u0151")
        os.mkdir(folder)
        for name in (os.path.basename(program), "TALVEK.DOC"):
            shutil.copy2(os.path.join(os.path.dirname(program), name), folder)
        return play, os.path.join(folder, os.path.basename(program))

    def session(self, parameters, files=None):
        play, program = self.play(files)
        terminal = self.prefix.terminal([program, *parameters], play.dir)
        self.addCleanup(terminal.close)
        return play, terminal

    def shown(self, terminal):
        return "\n".join(terminal.screen.text(blanks_kept=True))

    def key(self, terminal, prompt, keys):
        terminal.wait_until_shown(prompt)
        terminal.type(keys)

    def assertDateIsToday(self, line, before, after):
        year, month, day = (int(field) for field in line.split()[:3])
        self.assertIn(datetime.date(year, month, day), (before, after), "the line carries today's date: %r" % line)

    def windows_process_ids(self, executable):
        """The ids Windows gives the prefix's processes of this executable,
        as Wine's debugger lists them (in hex)."""
        listing = self.prefix.run(["winedbg", "--command", "info proc"])
        self.assertEqual(listing.returncode, 0, "winedbg lists the processes; stderr: %r" % listing.stderr)
        return {int(found, 16) for found, name in
                re.findall(r"^[ =]([0-9a-f]{8}) +\d+ +(?:\\_ )?'([^']+)'", listing.stdout.decode(), re.M)
                if name.lower() == executable}

    def assertUnchanged(self, play, files):
        for name, content in files.items():
            self.assertEqual(play.file(name), content, name + " after Ctrl+C")
        self.assertEqual(play.names(), sorted(files), "the files in the directory")

    # --- the cases -----------------------------------------------------------

    def test_first_run_log(self):
        """/S in an empty directory: the banner, then the log created and shown."""
        before = datetime.date.today()
        play, session = self.session(["/s"])
        self.assertEqual(session.finish(), 0, "the exit code")
        after = datetime.date.today()
        self.assertIn(b"TALVEK - arithmetic flash cards against the clock", session.output, "the banner came first")
        screen = session.screen.text()
        self.assertEqual(screen[:2], ["Results for TALVEK", ""], "the top of the cleared screen")
        self.assertRegex(screen[2], "^%s$" % parameter_line_pattern([], 0, 0, 0, "off"), "a parameter line")
        self.assertDateIsToday(screen[2], before, after)
        self.assertEqual(len(screen), 3, "the lines on screen")
        log = play.file("RESULTS.TXT")
        self.assertIsNotNone(log, "RESULTS.TXT was created")
        self.assertEqual(log.decode().split("\r\n")[2], screen[2], "the log's parameter line, as shown")

    def test_settings_dialogue_with_a_change(self):
        """/C: every setting changed by real keys and lines, a typing error
        taken back, then out to the prompt; the change is saved and logged."""
        before = datetime.date.today()
        play, session = self.session(["/C"], {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG})
        self.key(session, CHANGES_PROMPT, b"y")
        self.key(session, "Create addition questions y/n: ", b"xn")  # x is ignored, without echo
        self.key(session, "Create subtraction questions y/n: ", b"Y")
        self.key(session, "Create multiplication questions y/n: ", b"n")
        self.key(session, "Create division questions y/n: ", b"y")
        self.key(session, "(1-10): ", b"0\r")  # out of range: read again
        session.wait_until_shown("(1-10): 0")
        session.type(b"3 4\r")  # only the first word counts
        self.key(session, "(3-20): ", b"16\x7f5\r")
        self.key(session, "(1-30): ", b"10\r")
        self.key(session, "Turn sound on y/n: ", b"n")
        session.wait_until_shown("turn sound on: N")
        session.type(b"n")
        self.key(session, EXIT_PROMPT, b"y")
        self.assertEqual(session.finish(), 0, "the exit code")
        after = datetime.date.today()
        screen = session.screen.text()
        self.assertEqual(screen[-13:-2], [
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
        ], "the summary after the change")
        self.assertEqual(play.file("TALVEK.CFG"), bytes([0x07, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03, 0x0F, 0x0A, 0x00]),
                         "TALVEK.CFG after the change")
        log = play.file("RESULTS.TXT")
        self.assertTrue(log.startswith(EXISTING_LOG), "the log keeps its lines")
        added = log[len(EXISTING_LOG):].decode()
        self.assertTrue(added.endswith("\r\n") and added.count("\r\n") == 1, "one line is added: %r" % added)
        self.assertRegex(added[:-2], "^%s$" % parameter_line_pattern(["sub", "div"], 3, 15, 10, "off"))
        self.assertDateIsToday(added, before, after)

    def test_manual_paged_from_beside_the_program(self):
        """Any other parameter pages the manual, which lies beside the program
        and not in the current directory: 21 lines a page, Enter for the next."""
        with open(os.path.join(os.path.dirname(testing.argument(1)), "TALVEK.DOC"), "rb") as manual_file:
            manual = manual_file.read().decode("ascii").replace("\r\n", "\n").split("\n")
        self.assertGreater(len(manual), 42, "the manual is longer than two pages")
        play, session = self.session(["/?"])
        session.wait_until_shown(PAGE_PROMPT)
        first = session.screen.text()
        self.assertEqual(first, [line.rstrip() for line in manual[:21]] + [PAGE_PROMPT], "the first page")
        session.type(b"\r")
        session.wait_until_shown(manual[21].rstrip() or manual[22].rstrip())
        session.wait_until_shown(PAGE_PROMPT)
        self.assertEqual(session.screen.text()[-22:], [line.rstrip() for line in manual[21:42]] + [PAGE_PROMPT],
                         "the second page")
        self.assertEqual(play.names(), ["RESULTS.TXT"], "only the log is made in the current directory")

    def test_ctrl_c_at_a_yes_no_prompt(self):
        files = {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG}
        play, session = self.session(["/C"], files)
        self.key(session, CHANGES_PROMPT, b"y")
        self.key(session, "Create addition questions y/n: ", b"\x03")
        self.assertEqual(session.finish(), EXIT_INTERRUPTED, "the exit code after Ctrl+C")
        self.assertUnchanged(play, files)

    def test_ctrl_c_at_a_number_prompt(self):
        files = {"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG}
        play, session = self.session(["/C"], files)
        self.key(session, CHANGES_PROMPT, b"y")
        for kind in ("addition", "subtraction", "multiplication", "division"):
            self.key(session, "Create %s questions y/n: " % kind, b"y")
        self.key(session, "(1-10): ", b"5")
        session.wait_until_shown("(1-10): 5")
        session.type(b"\x03")
        self.assertEqual(session.finish(), EXIT_INTERRUPTED, "the exit code after Ctrl+C")
        self.assertUnchanged(play, files)

    def test_the_program_names_its_version(self):
        """The file's version resource gives the version the manual's first
        line gives, as Windows shows it in the file's properties."""
        with open(os.path.join(os.path.dirname(testing.argument(1)), "TALVEK.DOC"), "rb") as manual_file:
            version = re.match(rb"TALVEK (\S+) - ", manual_file.readline()).group(1).decode()
        with open(testing.argument(1), "rb") as program_file:
            program = program_file.read()
        for name in ("FileVersion", "ProductVersion"):
            entry = (name + "\0").encode("utf-16-le")
            self.assertTrue(entry in program, "the version resource has %s" % name)
            value = program[program.index(entry) + len(entry):].lstrip(b"\0")
            self.assertTrue(value.startswith((version + "\0").encode("utf-16-le")),
                            "%s is %s: %r" % (name, version, value[:40]))

    def test_dialogue_from_a_pipe(self):
        """Keys and lines from a pipe; plain bytes out, each line ended with
        CR LF and no colours; the end of the input ends the run."""
        play, program = self.play({"TALVEK.CFG": STORED_SETTINGS})
        answers = b"y\r\nnYny\r\n3\r\n15\r\n10\r\nn" + b"n" + b"y"
        run = self.prefix.run([program, "/C"], cwd=play.dir, input=answers)
        self.assertEqual(run.returncode, 0, "the exit code; stderr: %r" % run.stderr)
        self.assertTrue(run.stdout.startswith(b"\r\nTALVEK - arithmetic flash cards against the clock\r\n\r\n\r\n"),
                        "the banner, as plain lines: %r" % run.stdout[:80])
        self.assertNotIn(b"\x1b", run.stdout, "no terminal sequences in output to a pipe")
        self.assertEqual(run.stdout.count(b"\n"), run.stdout.count(b"\r\n"), "every line ends with CR LF")
        self.assertIn(b"Exit to DOS y/n", run.stdout, "the dialogue ran to its end")
        self.assertEqual(play.read("TALVEK.CFG"), bytes([7, 0, 0, 1, 0, 1, 3, 15, 10, 0]),
                         "TALVEK.CFG after the change")

        with open(play.path("TALVEK.CFG"), "wb") as settings_file:
            settings_file.write(STORED_SETTINGS)
        run = self.prefix.run([program, "/C"], cwd=play.dir, input=b"ynn")
        self.assertEqual(run.returncode, EXIT_END_OF_INPUT, "the exit code at the end of the input")
        self.assertIn(b"the keyboard input has ended", run.stderr, "one line says why")
        self.assertEqual(play.read("TALVEK.CFG"), STORED_SETTINGS, "TALVEK.CFG after the ended input")

    def test_a_second_writer_is_refused_while_the_dialogue_is_open(self):
        """/C waiting at its first prompt holds the directory: a second /C in
        a console of its own and a drill started through a pipe are each
        refused with one line naming the first's Windows process id, exit
        code 1, nothing written; /S still runs; once the first has ended, a
        /C runs."""
        play, program = self.play({"TALVEK.CFG": STORED_SETTINGS, "RESULTS.TXT": EXISTING_LOG})
        first = self.prefix.terminal([program, "/C"], play.dir)
        self.addCleanup(first.close)
        first.wait_until_shown(CHANGES_PROMPT)
        holders = self.windows_process_ids("talvek.exe")
        before = snapshot(play.dir)

        second = self.prefix.terminal([program, "/C"], play.dir)
        self.addCleanup(second.close)
        self.assertEqual(second.finish(), 1, "the second /C's exit code")
        # The line is longer than the console is wide: read across the rows.
        refused = list(REFUSAL.finditer("".join(second.screen.text(blanks_kept=True))))
        self.assertEqual(len(refused), 1, "the refusal in the second console: %r" % second.screen.text())
        self.assertIn(int(refused[0].group(1)), holders, "the refusal names the first's process")
        self.assertEqual(snapshot(play.dir), before, "the directory after the refused /C")

        drill = self.prefix.run([program], cwd=play.dir)
        self.assertEqual(drill.returncode, 1, "the refused drill's exit code; stderr: %r" % drill.stderr)
        self.assertEqual(drill.stdout.decode().split("\r\n")[:-1], BANNER + [refused[0].group(0)],
                         "the banner, then the refusal and nothing more")
        self.assertEqual(snapshot(play.dir), before, "the directory after the refused drill")

        shown = self.prefix.run([program, "/S"], cwd=play.dir)
        self.assertEqual(shown.returncode, 0, "/S needs no lock; stderr: %r" % shown.stderr)
        self.assertIn(EXISTING_LOG.split(b"\r\n")[2], shown.stdout, "/S shows the log")
        self.assertTrue(first.running(), "the first /C waits at its prompt all the while")

        first.type(b"n")
        self.key(first, EXIT_PROMPT, b"y")
        self.assertEqual(first.finish(), 0, "the first /C's exit code")
        after = self.prefix.run([program, "/C"], cwd=play.dir, input=b"ny")
        self.assertEqual(after.returncode, 0, "a /C once the first has ended; stdout: %r" % after.stdout)
        self.assertIn(EXIT_PROMPT.encode(), after.stdout, "its dialogue ran to its end")


if __name__ == "__main__":
    testing.main("PREFIX", "TALVEK.EXE")
