"""The terminal under odd conditions, on the built program in a pseudo-terminal:
file bytes and names under a UTF-8 and an ASCII locale, a dumb terminal, job
control under an interactive bash (Ctrl+Z, bg, fg), closed standard
descriptors, keys typed into the terminal during a drill, Alt with a letter at
a yes/no question, the command line as words, an endless line in the log,
and a viewer page in one write."""

import os
import re
import shutil
import signal
import termios
import time
import unittest

from faultlib import (CFG_ALL_KINDS, CFG_ONE_QUESTION, RESULTS, WAIT_S, FaultTest, Terminal, find_window, main,
                      snapshot)
from stops_tests import doc_of_lines
from talvek_e2e.terminal import children, process_state

CHANGES_PROMPT = "Make any changes? y/n: "
EXIT_PROMPT = "Exit to DOS y/n (hit n to begin a TALVEK session): "
PAGE_PROMPT = "hit enter to continue..."

# Every byte a file may hold, and after them a line that must still be seen.
ODD_BYTES = bytes(range(1, 10)) + bytes(range(11, 13)) + bytes(range(14, 32)) + bytes(range(127, 256))
ODD_DOC = (b"first line\r\n" + ODD_BYTES + b"\r\n\x1b[8m\x9b8m hidden?\r\n" + b"\xbe\xbe\x9b\x9b\r\n"
           + b"the line after the bytes\r\n")

# The console's own sequences: the screen cleared and the colours.
OWN_SEQUENCES = re.compile(rb"\x1b\[H\x1b\[2J|\x1b\[[0-9]+m")

LOCALES = {"utf-8": "C.UTF-8", "ascii": "C"}


def locale_env(name):
    return {"LANG": LOCALES[name], "LC_ALL": None, "LC_CTYPE": None}


def without_own_sequences(output):
    """The output with the console's own sequences and line ends taken out:
    what is left came from the text."""
    return OWN_SEQUENCES.sub(b"", output).replace(b"\r\n", b"")


def lflag(fd):
    return termios.tcgetattr(fd)[3]


def open_files(pid):
    """The names of the files the process holds open now."""
    names = []
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            names.append(os.path.basename(os.readlink("/proc/%d/fd/%s" % (pid, fd))))
        except FileNotFoundError:  # closed meanwhile
            pass
    return names


def wait_until(describe, condition, timeout_s=WAIT_S):
    deadline = time.monotonic() + timeout_s
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("waited in vain for " + describe)
        time.sleep(0.05)


class Shell:
    """An interactive bash with job control on a pseudo-terminal of its own,
    as a person at a terminal has it."""

    PROMPT = "shell-ready> "

    def __init__(self, directory, env):
        self.directory = directory
        environment = {"HOME": directory, "PS1": self.PROMPT, "HISTFILE": "/dev/null", "SDL_AUDIODRIVER": "disk",
                       "SDL_DISKAUDIOFILE": os.path.join(directory, "..", "sound.raw")}
        environment.update(env or {})
        self.terminal = Terminal(["/bin/bash", "--norc", "--noprofile", "-i"], directory, env=environment)
        self.fd = self.terminal.master
        self.wait_for(self.PROMPT)

    @property
    def output(self):
        return self.terminal.output

    def wait_for(self, text, timeout_s=WAIT_S):
        """Until the text has come after what earlier waits saw."""
        terminal, expected = self.terminal, text.encode() if isinstance(text, str) else text
        terminal.wait_until(repr(text), lambda: terminal.output.find(expected, terminal.seen) >= 0, timeout_s)
        terminal.seen = terminal.output.find(expected, terminal.seen) + len(expected)

    def type(self, keys):
        self.terminal.type(keys)

    def command(self, line):
        """Types a command line and waits for the next prompt."""
        self.type(line + "\n")
        self.wait_for(self.PROMPT)

    def stty(self, name):
        """`stty -g` as a command the shell runs sees the terminal."""
        path = os.path.join(self.directory, "..", name)
        self.command("stty -g > %s" % path)
        with open(path) as f:
            return f.read().strip()

    def wait_for_news(self, pattern, since):
        """Until bash has told of a job what the pattern matches, in its
        output from `since` on. bash tells of a job's change before a prompt
        once it has taken the child's status, which may be a prompt or two
        later: it may miss a SIGCHLD, and then takes the status when it next
        waits for a child, so meanwhile it is given a program to run
        (/bin/true, not the builtin), as a person types commands."""
        deadline = time.monotonic() + WAIT_S
        while not pattern.search(self.output, since):
            if time.monotonic() > deadline:
                raise AssertionError("bash never told of %r; it showed:\n%r" % (pattern.pattern, self.output[since:]))
            time.sleep(0.05)
            self.command("/bin/true")

    def job(self):
        """The one job the shell runs."""
        wait_until("a job of the shell", lambda: children(self.terminal.pid))
        return children(self.terminal.pid)[0]

    def close(self):
        self.terminal.close()


class TerminalTest(FaultTest):
    def shell(self, play, env=None):
        shell = Shell(play.dir, env)
        self.addCleanup(shell.close)
        return shell

    def assertNothingDrivesTheTerminal(self, output, charset):
        text = without_own_sequences(output)
        self.assertNotIn(b"\x1b", text)
        for byte in text:
            self.assertGreaterEqual(byte, 0x20, "a control byte reached the terminal: %r" % text[-300:])
            self.assertNotEqual(byte, 0x7F)
        if charset == "ascii":
            self.assertTrue(all(byte < 0x80 for byte in text), "a byte above 127 reached the terminal")
        else:
            decoded = text.decode("utf-8")  # raises on malformed UTF-8
            self.assertFalse([c for c in decoded if 0x80 <= ord(c) < 0xA0], "a C1 control reached the terminal")


class TheCharacterSetOfTheLocale(TerminalTest):
    def test_the_manual_under_each_locale(self):
        for charset in LOCALES:
            with self.subTest(locale=charset):
                play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS, "TALVEK.DOC": ODD_DOC})
                play.start(["HELP"], env=locale_env(charset))
                self.assertEqual(play.finish(), 0)
                self.assertNothingDrivesTheTerminal(play.output, charset)
                self.assertIn(b"the line after the bytes", play.output)
                self.assertIn(b"hidden?", play.output)
                if charset == "utf-8":
                    # The PC's glyphs: the smiling face for 1, the cent sign
                    # for 0x9B, the box corner for 0xBE.
                    self.assertIn("\u263a".encode(), play.output)
                    self.assertIn("\u255b\u255b\u00a2\u00a2".encode(), play.output)
                else:
                    self.assertIn(b"????\r\n", play.output)

    def test_a_name_that_is_printed(self):
        # The manual is found beside the program, in a folder whose name holds
        # control sequences and a lone 0x9B, and cannot be read: its path is
        # printed in "cannot open".
        for charset in LOCALES:
            with self.subTest(locale=charset):
                play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
                folder = os.path.join(play.root.encode(), b"bin\x1b[2J\x1b]0;title\x07\x9b31m\xe9")
                os.mkdir(folder)
                os.chmod(folder, 0o755)
                shutil.copy2(play.exe, os.path.join(folder, b"talvek"))
                shutil.copy2(os.path.join(play.bin, "TALVEK.FNT"), os.path.join(folder, b"TALVEK.FNT"))
                with open(os.path.join(folder, b"TALVEK.DOC"), "wb") as f:
                    f.write(b"manual\r\n")
                os.chmod(os.path.join(folder, b"TALVEK.DOC"), 0)
                play.exe = os.path.join(folder, b"talvek")
                play.start(["HELP"], env=locale_env(charset), as_nobody=os.getuid() == 0)
                self.assertEqual(play.finish(), 0)
                self.assertIn(b"talvek: cannot open ", play.output)
                self.assertIn(b"/bin?[2J?]0;title??31m?/TALVEK.DOC", play.output)
                self.assertNothingDrivesTheTerminal(play.output, charset)


class ADumbTerminal(TerminalTest):
    def test_no_sequences_without_a_terminal_type_that_takes_them(self):
        for term in ("dumb", None):
            for args in (["/C"], ["/S"]):
                with self.subTest(TERM=term, command=args):
                    play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
                    play.start(args, env={"TERM": term})
                    if args == ["/C"]:
                        play.wait_for(CHANGES_PROMPT)
                        play.type("n")
                        play.wait_for(EXIT_PROMPT)
                        play.type("y")
                    self.assertStopped(play, 0)
                    self.assertNotIn(b"\x1b", play.output)
                    self.assertIn(b"an earlier line" if args == ["/S"] else b"Current parameters", play.output)


class JobControl(TerminalTest):
    def start_dialogue_under_bash(self):
        """`talvek /C` typed into an interactive bash, waiting for its single
        key at the first question: the play directory and its files before,
        the shell, the terminal's mode before and the program's process."""
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        before_files = snapshot(play.dir)
        shell = self.shell(play)
        before = shell.stty("before")
        shell.type("%s /C\n" % play.exe)
        shell.wait_for(CHANGES_PROMPT)
        wait_until("the single-key wait", lambda: not lflag(shell.fd) & termios.ICANON)
        return play, before_files, shell, before, shell.job()

    def test_ctrl_z_then_bg_then_fg_under_bash(self):
        play, before_files, shell, before, talvek = self.start_dialogue_under_bash()

        shell.type(b"\x1a")  # Ctrl+Z
        shell.wait_for("Stopped")
        shell.wait_for(Shell.PROMPT)
        self.assertEqual(shell.stty("stopped"), before, "the terminal after Ctrl+Z")

        shell.command("bg")
        # In the background the program waits to be brought back, and leaves
        # the shell's terminal alone meanwhile.
        wait_until("the job stopped in the background", lambda: process_state(talvek) == "T")
        self.assertEqual(shell.stty("background"), before, "the terminal after bg")
        shell.command("echo still-here-$((6*7))")
        self.assertIn(b"still-here-42", shell.output)

        shell.type("fg\n")
        wait_until("the single-key wait again", lambda: process_state(talvek) == "S" and
                   not lflag(shell.fd) & termios.ICANON)
        shell.type("n")  # taken at once, as a single key
        shell.wait_for(EXIT_PROMPT)
        shell.type("y")
        shell.wait_for(Shell.PROMPT)
        wait_until("the end of the program", lambda: process_state(talvek) is None)
        self.assertEqual(shell.stty("after"), before, "the terminal after the program ended")
        self.assertEqual(snapshot(play.dir), before_files)

    def test_kill_ends_a_job_stopped_in_the_background(self):
        # Ctrl+Z, bg: the job stops again as it wants the terminal. `kill %1`
        # sends SIGTERM and then SIGCONT to the stopped job: it ends at once,
        # from the background, with nothing of the terminal to put back.
        play, before_files, shell, before, talvek = self.start_dialogue_under_bash()
        shell.type(b"\x1a")  # Ctrl+Z
        shell.wait_for(Shell.PROMPT)
        since_bg = len(shell.output)
        shell.command("bg")
        wait_until("the job stopped in the background", lambda: process_state(talvek) == "T")
        # As a person sees it before the kill: bash knows the job is stopped
        # (and so sends SIGCONT after SIGTERM).
        shell.wait_for_news(re.compile(rb"\[1\]\+ +Stopped"), since_bg)

        since_kill = len(shell.output)
        shell.command("kill %1")
        wait_until("the end of the killed job", lambda: process_state(talvek) in (None, "Z"))
        # (`wait %1` would race the news: bash forgets a job once it has told
        # of its end.)
        shell.wait_for_news(re.compile(rb"\[1\]\+ +Exit 143 "), since_kill)
        self.assertEqual(shell.stty("after"), before, "the terminal after the job ended")
        self.assertEqual(snapshot(play.dir), before_files)

    @unittest.skipUnless(shutil.which("setsid"), "setsid is not installed")
    def test_a_terminal_that_is_not_the_controlling_one(self):
        # Started in a session of its own (setsid), the program reads a
        # terminal without job control: it is no background job there, so it
        # takes single keys and gives the terminal its mode back.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        before = snapshot(play.dir)
        play.start(["/C"], wrapper=["setsid", "--wait"])
        play.key(CHANGES_PROMPT, "n")
        play.key(EXIT_PROMPT, "y")
        self.assertStopped(play, 0)
        self.assertFilesUnchanged(play, before)


class ClosedStandardDescriptors(TerminalTest):
    def start_with_closed(self, play, fd, args):
        """Starts the program with one standard descriptor closed, as
        `talvek <&-` does."""
        exe = play.exe
        play.exe = "/bin/sh"
        play.start(["-c", 'exec "$0" "$@" %d<&-' % fd, exe, *args])
        play.exe = exe

    def test_a_closed_stdin_is_the_end_of_keyboard_input(self):
        # A manual longer than what a read of it takes at once, so that a
        # manual on descriptor 0 would be read as the keyboard too.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS, "TALVEK.DOC": doc_of_lines(2000)})
        before = snapshot(play.dir)
        self.start_with_closed(play, 0, ["HELP"])
        self.assertStopped(play, 1)
        # The first page and its prompt, once: the manual did not page itself.
        self.assertEqual(play.output.count(PAGE_PROMPT.encode()), 1)
        self.assertNotIn(b"documentation line 22", play.output)
        self.assertIn(b"the keyboard input has ended", play.output)
        self.assertFilesUnchanged(play, before)

    def test_no_file_takes_a_closed_output_descriptor(self):
        for fd in (1, 2):
            with self.subTest(fd=fd):
                play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS,
                                  "TALVEK.DOC": doc_of_lines(30)})
                self.start_with_closed(play, fd, ["HELP"])
                if fd == 2:
                    play.wait_for(PAGE_PROMPT)
                else:
                    # Nothing shows; the program waits with the manual open.
                    wait_until("the manual open", lambda: "TALVEK.DOC" in open_files(play.process.pid))
                    play.wait_until_waiting()
                self.assertEqual(os.readlink("/proc/%d/fd/%d" % (play.process.pid, fd)), "/dev/null")
                play.type("\n")
                self.assertStopped(play, 0)
                if fd == 2:
                    self.assertIn(b"documentation line 30", play.output)


class Drill(TerminalTest):
    def test_keys_typed_into_the_terminal_during_a_drill_never_reach_the_shell(self):
        play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
        shell = self.shell(play, {"DISPLAY": play.start_display()})
        before = shell.stty("before")
        shell.type("%s\n" % play.exe)
        window = find_window(play.x, shell.terminal)
        # While the window is open the terminal echoes nothing ...
        wait_until("the terminal's echo off", lambda: not lflag(shell.fd) & termios.ECHO)
        shown_before = len(shell.output)
        shell.type("echo typed-ahead > pwned\n")
        time.sleep(0.4)
        self.assertNotIn(b"typed-ahead", shell.output[shown_before:])
        # ... and what was typed there is gone when the drill ends.
        window.press("2", "Return")
        shell.wait_for("add:(1/1)")  # the summary line
        shell.wait_for(Shell.PROMPT)
        shell.command("echo the-shell-$((6*7))")
        self.assertIn(b"the-shell-42", shell.output)
        self.assertFalse(os.path.exists(os.path.join(play.dir, "pwned")), "the shell ran what was typed")
        self.assertNotIn(b"typed-ahead", shell.output)
        self.assertEqual(shell.stty("after"), before)

    def test_a_dumb_terminal_gets_no_colour_for_the_summary(self):
        play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
        play.start([], env={"DISPLAY": play.start_display(), "TERM": "dumb"})
        window = play.wait_for_window()
        window.press("2", "Return")
        self.assertStopped(play, 0)
        self.assertIn(b"add:(1/1)", play.output)
        self.assertNotIn(b"\x1b", play.output)


class AltWithALetter(TerminalTest):
    def test_alt_n_and_alt_y_are_ignored_at_the_questions(self):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        before = snapshot(play.dir)
        play.start(["/C"])
        play.wait_for(CHANGES_PROMPT)
        play.type(b"\x1bn")  # Alt+N as a terminal sends it
        play.wait_until_waiting()
        play.type(b"\x1bY")  # Alt+Shift+Y
        play.wait_until_waiting()
        self.assertNotIn(b"Exit to DOS", play.output)
        self.assertNotIn(b"Create addition questions y/n", play.output)
        play.type(b"\x1b")  # a lone Escape, still a key of its own, ignored here
        time.sleep(0.2)
        play.type(b"n")
        play.wait_for(EXIT_PROMPT)
        play.type(b"\x1by")
        play.wait_until_waiting()
        self.assertIsNone(play.process.poll(), "Alt+Y answered the exit question")
        play.type(b"y")
        self.assertStopped(play, 0)
        self.assertFilesUnchanged(play, before)


class TheCommandLineAsWords(TerminalTest):
    def test_the_first_word_is_the_parameter(self):
        cases = {"/C extra": CHANGES_PROMPT, " /S": "an earlier line",
                 "": "BGI Error: Graphics not initialized (use InitGraph)"}
        for argument, shown in cases.items():
            with self.subTest(argument=argument):
                play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS,
                                  "TALVEK.DOC": b"the manual\r\n"})
                play.start([argument])  # no display: a drill stops at once
                if shown == CHANGES_PROMPT:
                    play.wait_for(CHANGES_PROMPT)
                    play.type("n")
                    play.wait_for(EXIT_PROMPT)
                    play.type("y")
                play.finish()
                self.assertIn(shown.encode(), play.output)
                self.assertNotIn(b"the manual", play.output)


class TheViewerOfALargeLog(TerminalTest):
    def test_an_endless_line_is_skipped_in_bounded_steps(self):
        # A log of one line of 64 GiB (a sparse file: no disk is used).
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS})
        with open(os.path.join(play.dir, "RESULTS.TXT"), "wb") as f:
            f.truncate(64 << 30)
        play.start(["/S"])
        play.wait_for(PAGE_PROMPT)
        # Waiting at the page, the program sleeps.
        self.assertEqual(process_state(play.process.pid), "S")
        play.type("\n")
        play.wait_for(PAGE_PROMPT)
        play.signal(signal.SIGTERM)
        self.assertStopped(play, 128 + signal.SIGTERM)

    @unittest.skipUnless(shutil.which("strace"), "strace is not installed")
    def test_a_page_is_one_write(self):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS, "TALVEK.DOC": doc_of_lines(50)})
        trace = os.path.join(play.root, "trace")
        exe = play.exe
        play.exe = shutil.which("strace")
        # The leak check of a sanitizer build cannot run under a tracer.
        sanitizer = os.environ.get("ASAN_OPTIONS")
        play.start(["-o", trace, "-e", "trace=write", "-e", "signal=none", exe, "HELP"],
                   env={"ASAN_OPTIONS": sanitizer and sanitizer + ":detect_leaks=0"})
        play.exe = exe
        for _ in range(2):
            play.wait_for(PAGE_PROMPT)
            play.type("\n")
        self.assertStopped(play, 0)
        with open(trace) as f:
            writes = [line for line in f if line.startswith("write(1,")]
        # Three pages (the banner rides with the first; the last line end
        # with the last), each in one write.
        self.assertEqual(len(writes), 3, "".join(writes))
        self.assertIn(b"documentation line 50", play.output)


# A log of three pages and more, with a lone CR, a CR LF inside a line and
# text beyond ASCII.
LINE_ENDS_LOG = (b"TALVEK results\r\n\r\n" + b"".join(b"line %d of the log\r\n" % n for n in range(1, 50))
                 + b"a lone\rCR\r\n" + b"inside\r\r\nthe line\r\n" + "caf\u00e9 \u263a".encode() + b"\r\n"
                 + b"\xe9\x9b\xbe\r\n" + b"the last line\r\n")


class LineEnds(TerminalTest):
    """The program writes each line end as CR LF itself while the terminal's
    conversion is off; the terminal receives what the conversion makes."""

    def page_through(self, output_flags, args=("/S",), log=LINE_ENDS_LOG):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": log})
        play.start(list(args), env=locale_env("utf-8"), output_flags=output_flags)
        return play

    def test_the_terminal_receives_what_its_conversion_makes(self):
        # With ONLRET beside ONLCR the program leaves the conversion to the
        # terminal (it does more than turn LF into CR LF); the bytes are the
        # same.
        outputs = []
        for flags in (0, termios.ONLRET):
            with self.subTest(output_flags=flags):
                play = self.page_through(flags)
                for _ in range(2):
                    play.wait_for(PAGE_PROMPT, mode="line")
                    play.type("\n")
                self.assertStopped(play, 0)
                self.assertEqual(play.stty_after, play.stty_before)
                self.assertIn(b"the last line\r\n", play.output)
                self.assertNotRegex(play.output, rb"[^\r]\n", "a line end without its CR")
                outputs.append(play.output)
        self.assertEqual(outputs[0], outputs[1])

    def test_ctrl_c_while_pages_go_out(self):
        log = b"TALVEK results\r\n\r\n" + b"".join(b"a line of the long log %d\r\n" % n for n in range(200000))
        play = self.page_through(0, log=log)
        play.wait_for(PAGE_PROMPT, mode="line")
        play.type("\n" * 3000)
        play.wait_until("pages going out", lambda: play.output.count(PAGE_PROMPT.encode()) > 200)
        play.type(b"\x03")
        self.assertStopped(play, 130)
        self.assertEqual(play.stty_after, play.stty_before, "the terminal after Ctrl+C")

    def test_a_viewer_started_in_the_background(self):
        # A log of one page goes out from the background and the program
        # ends there; a longer one stops the program only at its wait for
        # the Enter, and goes on once it is brought back.
        for log, pages in ((RESULTS, 0), (LINE_ENDS_LOG, 2)):
            with self.subTest(pages=pages):
                play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": log})
                shell = self.shell(play)
                before = shell.stty("before")
                shell.command("%s /S &" % play.exe)
                if pages:
                    talvek = shell.job()
                    wait_until("the job stopped in the background", lambda: process_state(talvek) == "T")
                    self.assertEqual(shell.stty("background"), before, "the terminal while the job waits")
                    shell.type("fg\n")
                    for _ in range(pages):
                        shell.wait_for(PAGE_PROMPT)
                        wait_until("the wait for the Enter", lambda: process_state(talvek) == "S")
                        shell.type("\n")
                    wait_until("the end of the program", lambda: process_state(talvek) is None)
                    shell.wait_for(Shell.PROMPT)
                else:
                    shell.command("wait $!; echo ended-$?")
                    self.assertIn(b"ended-0", shell.output)
                self.assertNotIn(b"Stopped (tty output)", shell.output)
                self.assertRegex(shell.output, rb"(an earlier line|the last line)\r\n")
                self.assertEqual(shell.stty("after"), before, "the terminal after the program ended")


if __name__ == "__main__":
    main()
