"""End-to-end tests of the built talvek-report: its table byte for byte
through a pipe and in a pseudo-terminal (UTF-8 or not, with colour or not),
its exit codes and messages, its page file, and that it never writes the log.

Usage: report_command_tests.py PATH-TO-talvek-report [unittest options]
Each case runs in a fresh copy of the fixtures in a temporary directory.
"""

import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from talvek_e2e import testing  # noqa: E402
from talvek_e2e.play import remove_tree  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "fixtures")
GOLDEN = os.path.join(HERE, "golden")
PATIENCE_S = 20.0
SKIPPED_ANNA = "talvek-report: anna/RESULTS.TXT: 6 lines not understood, skipped (the first is line 13)\n"
ESCAPES = re.compile(rb"\x1b\[[0-9;]*m")


def golden(name):
    with open(os.path.join(GOLDEN, name), "rb") as f:
        return f.read()


def base_env(**extra):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/tmp")}
    env.update(extra)
    return env


def run_piped(program, arguments, cwd, env=None):
    result = subprocess.run([program] + arguments, cwd=cwd, env=env or base_env(LANG="C.UTF-8", TERM="xterm"),
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE_S)
    return result.returncode, result.stdout, result.stderr.decode("utf-8", "replace")


def run_in_terminal(program, arguments, cwd, env):
    """Standard output is a pseudo-terminal of 80 x 40 that passes bytes as
    they are (no CR added to LF), so what is read is what the program wrote."""
    terminal = Terminal([program] + arguments, cwd, env=env, inherit_env=False, columns=80, rows=40,
                        output_processing=False, stderr=subprocess.PIPE)
    try:
        code = terminal.finish(PATIENCE_S)
        return code, terminal.output, terminal.process.stderr.read().decode("utf-8", "replace")
    finally:
        terminal.process.stderr.close()
        terminal.close()


def snapshot(root):
    """Every file's bytes and modification time under root."""
    state = {}
    for directory, _, files in os.walk(root):
        for name in files:
            path = os.path.join(directory, name)
            if stat.S_ISREG(os.lstat(path).st_mode):
                with open(path, "rb") as f:
                    state[path] = (f.read(), os.stat(path).st_mtime_ns)
    return state


class TheCommand(unittest.TestCase):
    """Each case in a fresh copy of the fixtures."""

    def setUp(self):
        self.program = testing.argument(0)
        self.work = tempfile.mkdtemp(prefix="talvek-report-e2e-")
        self.addCleanup(self.remove_work)
        for child in os.listdir(FIXTURES):
            if os.path.isdir(os.path.join(FIXTURES, child)):
                shutil.copytree(os.path.join(FIXTURES, child), os.path.join(self.work, child))

    def remove_work(self):
        remove_tree(self.work)

    def test_table_through_a_pipe_is_plain_ascii(self):
        program, work = self.program, self.work
        code, out, err = run_piped(program, ["anna"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("anna.ascii.txt"), "standard output")
        self.assertEqual(err, SKIPPED_ANNA, "standard error")

    def test_the_current_directory_when_none_is_named(self):
        program, work = self.program, self.work
        code, out, err = run_piped(program, [], os.path.join(work, "anna"))
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("anna.ascii.txt"), "standard output")
        self.assertEqual(err, SKIPPED_ANNA.replace("anna/RESULTS.TXT", "RESULTS.TXT"), "standard error")

    def test_several_children_one_after_another(self):
        program, work = self.program, self.work
        code, out, _ = run_piped(program, ["anna", "ben", "chloe"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("class.ascii.txt"), "standard output")

    def test_every_day_since_a_date(self):
        program, work = self.program, self.work
        code, out, _ = run_piped(program, ["--all", "--since", "2026-12-20", "anna"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("anna.all.since.ascii.txt"), "standard output")
        code, out, _ = run_piped(program, ["anna", "--since=2026-12-20", "--all"], work)
        self.assertEqual(out, golden("anna.all.since.ascii.txt"), "standard output, options after the directory")

    def test_a_utf8_terminal_gets_sparklines_and_colour(self):
        program, work = self.program, self.work
        code, out, err = run_in_terminal(program, ["anna"], work, base_env(LANG="C.UTF-8", TERM="xterm-256color"))
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("anna.utf8.txt"), "terminal output")
        self.assertEqual(err, SKIPPED_ANNA, "standard error")
        text = out.decode("utf-8")
        self.assertTrue("\u2587" in text and "\x1b[32m" in text, "sparkline blocks and green in the output")

    def test_a_terminal_without_utf8_gets_plain_ascii(self):
        program, work = self.program, self.work
        for env in (base_env(LC_ALL="C", TERM="xterm"), base_env(LANG="C.UTF-8", LC_ALL="POSIX", TERM="xterm")):
            code, out, _ = run_in_terminal(program, ["anna"], work, env)
            self.assertEqual(code, 0, "exit code")
            self.assertEqual(out, golden("anna.ascii.txt"), "terminal output with %r" % env.get("LC_ALL"))

    def test_a_dumb_terminal_or_no_color_gets_no_escape_sequences(self):
        program, work = self.program, self.work
        plain_unicode = ESCAPES.sub(b"", golden("anna.utf8.txt"))
        for env in (base_env(LANG="C.UTF-8", TERM="dumb"), base_env(LANG="C.UTF-8", TERM="xterm", NO_COLOR="1")):
            code, out, _ = run_in_terminal(program, ["anna"], work, env)
            self.assertEqual(code, 0, "exit code")
            self.assertTrue(b"\x1b" not in out, "no escape sequence with %r" % env)
            self.assertEqual(out, plain_unicode, "terminal output with %r" % env)

    def test_no_log_is_exit_1_with_one_line_naming_the_directory(self):
        program, work = self.program, self.work
        os.mkdir(os.path.join(work, "dan"))
        code, out, err = run_piped(program, ["dan"], work)
        self.assertEqual(code, 1, "exit code")
        self.assertEqual(out, b"", "standard output")
        self.assertEqual(err, "talvek-report: cannot read dan/RESULTS.TXT: No such file or directory\n", "standard error")
        code, out, err = run_piped(program, ["nowhere"], work)
        self.assertEqual(code, 1, "exit code for a directory that is not there")
        self.assertEqual(err, "talvek-report: cannot read nowhere/RESULTS.TXT: No such file or directory\n",
                     "standard error")

    def test_a_log_that_is_a_directory_or_a_pipe_is_not_waited_on(self):
        program, work = self.program, self.work
        os.makedirs(os.path.join(work, "eve", "RESULTS.TXT"))
        code, _, err = run_piped(program, ["eve"], work)
        self.assertEqual(code, 1, "exit code")
        self.assertEqual(err, "talvek-report: cannot read eve/RESULTS.TXT: it is a directory\n", "standard error")
        os.mkdir(os.path.join(work, "finn"))
        os.mkfifo(os.path.join(work, "finn", "RESULTS.TXT"))
        started = time.monotonic()
        code, _, err = run_piped(program, ["finn"], work)
        self.assertTrue(time.monotonic() - started < 5, "a pipe without a writer does not hold the program")
        self.assertEqual(code, 1, "exit code")
        self.assertEqual(err, "talvek-report: cannot read finn/RESULTS.TXT: it is not a regular file\n", "standard error")

    def test_one_readable_log_of_several_is_a_report(self):
        program, work = self.program, self.work
        code, out, err = run_piped(program, ["anna", "dan"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertTrue(out.startswith(b"anna: 18 days practised"), "anna's report")
        self.assertEqual(err, SKIPPED_ANNA + "talvek-report: cannot read dan/RESULTS.TXT: No such file or directory\n",
                     "standard error")

    def test_empty_and_garbage_logs_have_no_drills(self):
        program, work = self.program, self.work
        os.mkdir(os.path.join(work, "gus"))
        with open(os.path.join(work, "gus", "RESULTS.TXT"), "wb") as f:
            f.write(bytes(range(256)) * 50)
        os.mkdir(os.path.join(work, "hal"))
        open(os.path.join(work, "hal", "RESULTS.TXT"), "wb").close()
        code, out, err = run_piped(program, ["gus", "hal", "chloe"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, b"gus: no drills\n\nhal: no drills\n\nchloe: no drills\n", "standard output")
        self.assertEqual(err, "talvek-report: gus/RESULTS.TXT: 51 lines not understood, skipped (the first is line 1)\n",
                     "standard error")

    def test_bad_usage_is_exit_2(self):
        program, work = self.program, self.work
        for arguments, message in ((["--bogus"], "unknown option '--bogus'"),
                                   (["--since", "2027-02-30"], "--since takes a date as YYYY-MM-DD, not '2027-02-30'"),
                                   (["--since"], "option --since needs a value"),
                                   (["anna", "--html"], "option --html needs a value"),
                                   ([""], "a directory's name cannot be empty"),
                                   (["anna", "--", ""], "a directory's name cannot be empty")):
            code, out, err = run_piped(program, arguments, work)
            self.assertEqual(code, 2, "exit code of %r" % arguments)
            self.assertEqual(out, b"", "standard output of %r" % arguments)
            self.assertEqual(err, "talvek-report: %s\nTry 'talvek-report --help' for more.\n" % message,
                         "standard error of %r" % arguments)

    def test_help_and_version(self):
        program, work = self.program, self.work
        code, out, err = run_piped(program, ["--help"], work)
        self.assertEqual(code, 0, "exit code of --help")
        self.assertTrue(out.startswith(b"Usage: talvek-report [--all] [--since YYYY-MM-DD] [--fluent-seconds N]\n"), "usage")
        self.assertTrue(all(len(line) <= 80 for line in out.split(b"\n")), "help lines fit 80 columns")
        self.assertEqual(err, "", "standard error of --help")
        code, out, err = run_piped(program, ["--version"], work)
        self.assertEqual(code, 0, "exit code of --version")
        self.assertTrue(re.fullmatch(rb"talvek-report \d+\.\d+(\.\d+)?\n", out) is not None, "version line %r" % out)

    def test_the_page_is_written_to_the_file_or_standard_output(self):
        program, work = self.program, self.work
        code, out, err = run_piped(program, ["--html", "page.html", "anna", "ben"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, b"", "standard output")
        self.assertEqual(err, SKIPPED_ANNA, "standard error")
        with open(os.path.join(work, "page.html"), "rb") as f:
            page = f.read()
        self.assertTrue(page.startswith(b"<!DOCTYPE html>") and b"Class overview" in page, "the page")
        code, out, _ = run_piped(program, ["--html", "-", "anna", "ben"], work)
        self.assertEqual(out, page, "the page on standard output")
        code, _, err = run_piped(program, ["--html", "no/such/dir/page.html", "anna"], work)
        self.assertEqual(code, 1, "exit code when the page cannot be written")
        self.assertTrue(err.endswith("talvek-report: cannot write no/such/dir/page.html: No such file or directory\n"), err)

    def test_output_that_cannot_be_written_is_said(self):
        program, work = self.program, self.work
        for arguments in (["anna"], ["--html", "-", "anna"]):
            with open("/dev/full", "wb") as full:
                result = subprocess.run([program] + arguments, cwd=work, env=base_env(LANG="C.UTF-8"),
                                        stdin=subprocess.DEVNULL, stdout=full, stderr=subprocess.PIPE,
                                        timeout=PATIENCE_S)
            self.assertEqual(result.returncode, 1, "exit code of %r on a full disk" % arguments)
            self.assertEqual(result.stderr.decode(), SKIPPED_ANNA + "talvek-report: standard output could not be written\n",
                             "standard error of %r" % arguments)

    def test_dates_far_apart_make_a_page_of_the_usual_size(self):
        program, work = self.program, self.work
        os.mkdir(os.path.join(work, "ivo"))
        with open(os.path.join(work, "ivo", "RESULTS.TXT"), "wb") as f:
            f.write(b"Results for TALVEK\r\n\r\n    1  1  1      add:(9/10)\r\n65535 12 31      add:(9/10)\r\n")
        code, out, err = run_piped(program, ["--html", "-", "ivo"], work)
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(err, "", "standard error")
        self.assertTrue(out.endswith(b"</html>\n") and len(out) < 300000, "a page of %d bytes" % len(out))
        self.assertTrue(b"Only the last 265 weeks are drawn: 1 earlier day practised, from 0001-01-01, is not." in out,
                        "the calendar says what it leaves out")

    def test_the_page_never_goes_over_a_log(self):
        program, work = self.program, self.work
        before = snapshot(work)
        os.symlink("anna/RESULTS.TXT", os.path.join(work, "link.html"))
        for target in ("anna/RESULTS.TXT", "link.html", "./ben/../anna/RESULTS.TXT"):
            code, out, err = run_piped(program, ["--html", target, "ben", "anna"], work)
            self.assertEqual(code, 2, "exit code of --html %s" % target)
            self.assertEqual(err, "talvek-report: the page would overwrite the results log anna/RESULTS.TXT\n"
                              "Try 'talvek-report --help' for more.\n", "standard error of --html %s" % target)
        os.remove(os.path.join(work, "link.html"))
        self.assertTrue(snapshot(work) == before, "the logs are unchanged")

    def test_control_bytes_of_a_name_never_reach_the_terminal(self):
        program, work = self.program, self.work
        name = "zo\u00eb\x1b[2J\x07"
        os.mkdir(os.path.join(work, name))
        with open(os.path.join(work, name, "RESULTS.TXT"), "wb") as f:
            f.write(b"Results for TALVEK\r\n\r\n \x1b]0;x\x07\r\n 2027  1 12      add:(3/4)\r\n")
        code, out, err = run_in_terminal(program, [name, "nobody\x1b[31m"], work, base_env(LANG="C.UTF-8", TERM="xterm"))
        self.assertEqual(code, 0, "exit code")
        self.assertTrue(out.startswith("\x1b[1mzo\u00eb?[2J?\x1b[0m: 1 day practised".encode()), "the name shown: %r" % out[:40])
        self.assertEqual(err, "talvek-report: zo\u00eb?[2J?/RESULTS.TXT: 1 line not understood, skipped (the first is line 3)\n"
                          "talvek-report: cannot read nobody?[31m/RESULTS.TXT: No such file or directory\n",
                     "standard error")
        code, out, err = run_piped(program, [name], work, base_env(LC_ALL="C"))
        self.assertTrue(out.startswith(b"zo???[2J?: 1 day practised"), "the name in ASCII: %r" % out[:40])
        self.assertTrue(err.startswith("talvek-report: zo???[2J?/RESULTS.TXT"), "the name in ASCII on standard error: %r" % err)

    def test_the_log_is_only_read(self):
        program, work = self.program, self.work
        before = snapshot(work)
        for directory in ("anna", "ben", "chloe"):
            os.chmod(os.path.join(work, directory, "RESULTS.TXT"), 0o444)
            os.chmod(os.path.join(work, directory), 0o555)
        try:
            code, out, _ = run_piped(program, ["anna", "ben", "chloe"], work)
            self.assertEqual(code, 0, "exit code in read-only directories")
            self.assertEqual(out, golden("class.ascii.txt"), "standard output in read-only directories")
            run_in_terminal(program, ["anna"], work, base_env(LANG="C.UTF-8", TERM="xterm"))
        finally:
            for directory in ("anna", "ben", "chloe"):
                os.chmod(os.path.join(work, directory), 0o755)
        after = snapshot(work)
        self.assertEqual(sorted(after), sorted(before), "the files")
        for path in before:
            self.assertTrue(after[path] == before[path], "%s is unchanged" % path)


ANSWERS_HEADER = b"TALVEK answers 1: date time kind a b typed result seconds try\r\n"
SKIPPED_DORA = "talvek-report: dora/ANSWERS.TXT: 5 lines not understood, skipped (the first is line 41)\n"


def widest(out):
    return max(len(line) for line in ESCAPES.sub(b"", out).decode("utf-8").split("\n"))


class TheFacts(unittest.TestCase):
    """The fact grids and the family's children, each case in a fresh copy
    of the fixtures and a home folder of its own."""

    def setUp(self):
        self.program = testing.argument(0)
        self.work = tempfile.mkdtemp(prefix="talvek-report-e2e-")
        self.addCleanup(remove_tree, self.work)
        for child in os.listdir(FIXTURES):
            if os.path.isdir(os.path.join(FIXTURES, child)):
                shutil.copytree(os.path.join(FIXTURES, child), os.path.join(self.work, child))
        self.home = os.path.join(self.work, "home")
        self.family = os.path.join(self.home, ".local", "share", "talvek")
        os.makedirs(self.family)
        self.nowhere = os.path.join(self.work, "nowhere")  # a current directory without a log
        os.mkdir(self.nowhere)

    def env(self, **extra):
        values = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home, "LANG": "C.UTF-8", "TERM": "xterm"}
        values.update(extra)
        return values

    def test_grids_and_list_in_a_utf8_terminal_of_80_columns(self):
        code, out, err = run_in_terminal(self.program, ["dora"], self.work, self.env(TERM="xterm-256color"))
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("dora.utf8.txt"), "terminal output")
        self.assertEqual(err, SKIPPED_DORA, "standard error")
        self.assertTrue("\x1b[31m\u25cf" in out.decode("utf-8"), "a missed fact in red")

    def test_the_width_is_the_terminals_or_columns(self):
        code, out, _ = run_piped(self.program, ["dora"], self.work, self.env(COLUMNS="44"))
        self.assertEqual(out, golden("dora.44.ascii.txt"), "44 columns through a pipe")
        code, out, _ = run_piped(self.program, ["dora"], self.work, self.env())
        self.assertEqual(out, golden("dora.ascii.txt"), "a pipe is 80 columns")
        for columns in (60, 50):
            terminal = Terminal([self.program, "dora", "anna"], self.work, env=self.env(), inherit_env=False,
                                columns=columns, rows=40, output_processing=False, stderr=subprocess.DEVNULL)
            try:
                self.assertEqual(terminal.finish(PATIENCE_S), 0, "exit code")
                self.assertLessEqual(widest(terminal.output), columns, "no line over %d columns" % columns)
                self.assertTrue(b"date        drills  min  right  right" in ESCAPES.sub(b"", terminal.output),
                                "the questions a minute left out at %d columns" % columns)
            finally:
                terminal.close()

    def test_the_fluency_time_decides_recalled_or_slow(self):
        _, three, _ = run_piped(self.program, ["dora"], self.work, self.env())
        code, five, _ = run_piped(self.program, ["--fluent-seconds", "5", "dora"], self.work, self.env())
        self.assertEqual(code, 0, "exit code")
        self.assertTrue(b"  6   R  R  R  R  .  .  .  S" in three, "6 x 9 slow within 3 s")
        self.assertTrue(b"  6   R  R  R  R  .  .  .  R" in five, "6 x 9 recalled within 5 s")
        self.assertTrue(b"(at once, within 5 s)" in five, "the legend says the time")
        for value in ("0", "61", "2,5", "three", "2.555", "-3"):
            code, out, err = run_piped(self.program, ["--fluent-seconds=" + value, "dora"], self.work, self.env())
            self.assertEqual(code, 2, "exit code for %r" % value)
            self.assertTrue(err.startswith("talvek-report: --fluent-seconds takes seconds from 0.5 to 60"), err)

    def test_with_no_log_here_every_child_of_the_family(self):
        for name in ("ben", "anna"):
            shutil.copytree(os.path.join(FIXTURES, name), os.path.join(self.family, name))
        os.mkdir(os.path.join(self.family, "no-log-yet"))
        os.symlink(os.path.join(self.work, "dora"), os.path.join(self.family, "cara"))
        code, out, err = run_piped(self.program, [], self.nowhere, self.env())
        self.assertEqual(code, 0, "exit code: %s" % err)
        starts = [line.split(b":")[0] for line in out.split(b"\n") if re.match(rb"^[a-z]+: \d+ days? practised", line)]
        self.assertEqual(starts, [b"anna", b"ben", b"cara"], "the children by name, a link by its own name")
        # XDG_DATA_HOME, where it is set, holds the family instead.
        other = os.path.join(self.work, "xdg")
        shutil.copytree(os.path.join(FIXTURES, "chloe"), os.path.join(other, "talvek", "chloe"))
        code, out, _ = run_piped(self.program, [], self.nowhere, self.env(XDG_DATA_HOME=other))
        self.assertEqual(out, b"chloe: no drills\n", "the family of XDG_DATA_HOME")
        # A child's name from anywhere; a directory of that name here comes first.
        code, out, err = run_piped(self.program, ["cara", "ben"], self.nowhere, self.env())
        self.assertEqual(code, 0, "exit code")
        self.assertTrue(out.startswith(b"cara: 6 days practised") and b"\nben: " in out, out[:80])
        self.assertTrue("cara/ANSWERS.TXT: 5 lines not understood" in err, err)
        # The page names them all.
        code, _, _ = run_piped(self.program, ["--html", "family.html"], self.nowhere, self.env())
        with open(os.path.join(self.nowhere, "family.html"), "rb") as f:
            page = f.read()
        for name in (b"anna", b"ben", b"cara"):
            self.assertTrue(b"<h2>" + name + b"</h2>" in page, "the page names %s" % name)
        for command in (b"talvek-report ", b"talvek /C", b"--all", b"--keep-answers"):
            self.assertTrue(command not in page, "no command on the page: %r" % command)

    def test_a_link_is_called_by_its_own_name(self):
        os.symlink("dora", os.path.join(self.work, "zed"))
        code, out, _ = run_piped(self.program, ["zed"], self.work, self.env())
        self.assertTrue(out.startswith(b"zed: 6 days practised"), out[:40])
        code, out, _ = run_piped(self.program, ["zed/"], self.work, self.env())
        self.assertTrue(out.startswith(b"zed: 6 days practised"), out[:40])
        # In the directory reached through the link, as the shell's PWD names it.
        inside = os.path.join(self.work, "zed")
        code, out, _ = run_piped(self.program, [], inside, self.env(PWD=inside))
        self.assertTrue(out.startswith(b"zed: 6 days practised"), out[:40])
        code, out, _ = run_piped(self.program, [], inside, self.env(PWD="/tmp"))
        self.assertTrue(out.startswith(b"dora: 6 days practised"), "a PWD that names another directory: %r" % out[:40])

    def test_no_log_here_and_no_family_is_one_line(self):
        code, out, err = run_piped(self.program, [], self.nowhere, self.env())
        self.assertEqual((code, out), (1, b""), "exit code and output")
        self.assertEqual(err, "talvek-report: no RESULTS.TXT here, and no child in %s\n" % self.family)
        code, out, err = run_piped(self.program, [], self.nowhere, self.env(HOME=""))
        self.assertEqual((code, err), (1, "talvek-report: no RESULTS.TXT here\n"), "no HOME: no family folder")

    def test_keep_answers_makes_the_file_once_and_refuses_odd_files(self):
        os.mkdir(os.path.join(self.work, "eve"))
        code, out, err = run_piped(self.program, ["--keep-answers", "eve"], self.work, self.env())
        self.assertEqual((code, err), (0, ""), "exit code and standard error")
        self.assertEqual(out, b"talvek-report: made eve/ANSWERS.TXT; from the next drill on, talvek keeps every answer there\n")
        with open(os.path.join(self.work, "eve", "ANSWERS.TXT"), "rb") as f:
            self.assertEqual(f.read(), ANSWERS_HEADER, "the header line alone")
        code, out, _ = run_piped(self.program, ["--keep-answers=eve"], self.work, self.env())
        self.assertEqual(code, 0, "exit code the second time")
        self.assertTrue(out.endswith(b"is there already; every drill there keeps its answers in it\n"), out)
        # The current directory, and a child of the family by name.
        code, out, _ = run_piped(self.program, ["--keep-answers", "."], os.path.join(self.work, "anna"), self.env())
        self.assertEqual(code, 0, "exit code for .")
        self.assertTrue(os.path.isfile(os.path.join(self.work, "anna", "ANSWERS.TXT")), "made in the current directory")
        os.mkdir(os.path.join(self.family, "finn"))
        code, out, _ = run_piped(self.program, ["--keep-answers", "finn"], self.nowhere, self.env())
        self.assertEqual(code, 0, "exit code for the family's finn")
        self.assertTrue(os.path.isfile(os.path.join(self.family, "finn", "ANSWERS.TXT")), "made in finn's folder")
        # Odd files are left as they are.
        os.symlink("/etc/passwd", os.path.join(self.work, "ben", "ANSWERS.TXT"))
        code, out, err = run_piped(self.program, ["--keep-answers", "ben"], self.work, self.env())
        self.assertEqual((code, out), (1, b""), "exit code for a link")
        self.assertEqual(err, "talvek-report: ben/ANSWERS.TXT is there already and is left as it is, but drills "
                              "cannot keep answers in it: it is a link\n")
        code, _, err = run_piped(self.program, ["--keep-answers", "anna/RESULTS.TXT"], self.work, self.env())
        self.assertEqual((code, err), (1, "talvek-report: cannot keep the answers in anna/RESULTS.TXT: it is not a "
                                          "directory\n"), "a file")
        code, _, err = run_piped(self.program, ["--keep-answers", "eve", "anna"], self.work, self.env())
        self.assertEqual(code, 2, "another directory beside it is bad usage")

    def test_an_answers_file_that_cannot_be_read_leaves_the_report(self):
        os.makedirs(os.path.join(self.work, "anna", "ANSWERS.TXT"))
        code, out, err = run_piped(self.program, ["anna"], self.work, self.env())
        self.assertEqual(code, 0, "exit code")
        self.assertEqual(out, golden("anna.ascii.txt"), "the report without facts")
        self.assertEqual(err, SKIPPED_ANNA + "talvek-report: cannot read anna/ANSWERS.TXT: it is a directory\n")


if __name__ == "__main__":
    testing.main("PATH-TO-talvek-report")
