"""talvek-report.exe under Wine: the same table as on Linux byte for byte
through a pipe, UTF-8 and colour in the console, the same messages, the
family's children in %APPDATA%\\TALVEK, and --keep-answers.

report.py PREFIX_LINK talvek-report.exe [unittest options]
Each case runs in a fresh copy of the report's fixtures.
"""

import os
import re
import shutil
import sys
import tempfile
import unittest

import pyte

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import testing, wine  # noqa: E402

REPORT_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "report")
FIXTURES = os.path.join(REPORT_TESTS, "fixtures")
GOLDEN = os.path.join(REPORT_TESTS, "golden")
SKIPPED_ANNA = b"talvek-report: anna/RESULTS.TXT: 6 lines not understood, skipped (the first is line 13)\n"
ANSWERS_HEADER_START = b"TALVEK answers"


def golden(name):
    with open(os.path.join(GOLDEN, name), "rb") as f:
        return f.read()


def drawn(output, columns, rows=60):
    """The lines a terminal of that size shows of the bytes."""
    screen = pyte.Screen(columns, rows)
    pyte.ByteStream(screen).feed(output.replace(b"\n", b"\r\n"))
    lines = [line.rstrip() for line in screen.display]
    while lines and not lines[-1]:
        lines.pop()
    return lines


class ReportUnderWine(unittest.TestCase):

    def setUp(self):
        self.prefix = wine.Prefix(testing.argument(0))
        self.prefix.ensure_ready()
        self.program = testing.argument(1)
        self.work = tempfile.mkdtemp(prefix="talvek-report-wine-")
        self.addCleanup(shutil.rmtree, self.work, True)
        for child in os.listdir(FIXTURES):
            if os.path.isdir(os.path.join(FIXTURES, child)):
                    shutil.copytree(os.path.join(FIXTURES, child), os.path.join(self.work, child))

    def report(self, *arguments, cwd=None):
        ran = self.prefix.run([self.program, *arguments], cwd=cwd or self.work)
        return ran.returncode, ran.stdout, ran.stderr

    def test_the_tables_through_a_pipe_are_linuxs_byte_for_byte(self):
        for arguments, name in ((["anna"], "anna.ascii.txt"), (["anna", "ben", "chloe"], "class.ascii.txt"),
                                (["--all", "--since", "2026-12-20", "anna"], "anna.all.since.ascii.txt"),
                                (["dora"], "dora.ascii.txt")):
            code, out, err = self.report(*arguments)
            self.assertEqual(code, 0, arguments)
            self.assertEqual(out, golden(name), arguments)
        self.assertEqual(self.report("anna")[2], SKIPPED_ANNA, "standard error, LF alone as on Linux")

    def in_console(self, *arguments, env=None):
        """The report in a console (Wine's, in a pseudo-terminal): its exit
        code, the lines shown, and the bytes that reached the terminal."""
        with open(os.devnull, "wb") as nowhere:
            terminal = self.prefix.terminal([self.program, *arguments], self.work, env=env, stderr=nowhere)
            try:
                code = terminal.finish()
                return code, [line.rstrip() for line in terminal.screen.text()], terminal.output
            finally:
                terminal.close()

    def test_the_console_shows_utf8_sparklines_and_colour(self):
        # Without colour, the console shows the UTF-8 table line for line.
        # (Wine's console counts a colour sequence's bytes as columns where it
        # wraps a line, so with colour the lines are compared unwrapped.)
        code, shown, output = self.in_console("anna", env={"NO_COLOR": "1"})
        self.assertEqual(code, 0)
        plain = re.sub(rb"\x1b\[[0-9;]*m", b"", golden("anna.utf8.txt"))
        self.assertEqual(shown, drawn(plain, 80))
        self.assertIn("\u2587", "\n".join(shown), "a sparkline's block in UTF-8")
        self.assertNotIn(b"\x1b[32m", output)
        code, shown, output = self.in_console("anna")
        self.assertEqual(code, 0)
        self.assertIn(b"\x1b[32m", output, "green for a good share")
        self.assertEqual("".join(shown).replace(" ", ""), "".join(drawn(plain, 80)).replace(" ", ""))

    def test_a_child_whose_name_is_not_ascii(self):
        # Windows hands the program its arguments in the code page; the
        # report takes them wide, so the folder is found whatever the page.
        shutil.copytree(os.path.join(FIXTURES, "anna"), os.path.join(self.work, "Zoé"))
        code, out, err = self.report("Zoé")
        self.assertEqual(code, 0, err)
        self.assertTrue(out.startswith(b"Zo??: 18 days practised"), out[:40])  # plain through a pipe
        code, shown, _ = self.in_console("Zoé", env={"NO_COLOR": "1"})
        self.assertEqual(code, 0)
        self.assertIn("Zoé: 18 days practised", "\n".join(shown))

    def test_no_log_a_directory_as_log_and_one_good_of_two(self):
        os.makedirs(os.path.join(self.work, "eve", "RESULTS.TXT"))
        for name, fault in (("nowhere", b"No such file or directory"), ("eve", b"it is a directory")):
            code, out, err = self.report(name)
            self.assertEqual((code, out), (1, b""), name)
            self.assertEqual(err, b"talvek-report: cannot read %s/RESULTS.TXT: %s\n" % (name.encode(), fault))
        code, out, err = self.report("anna", "nowhere")
        self.assertEqual(code, 0)
        self.assertTrue(out.startswith(b"anna: 18 days practised"), out[:40])
        self.assertEqual(err, SKIPPED_ANNA + b"talvek-report: cannot read nowhere/RESULTS.TXT: No such file or directory\n")

    def test_a_device_name_is_no_log(self):
        code, _, err = self.report("NUL")
        self.assertEqual(code, 1)
        self.assertEqual(err, b"talvek-report: cannot read NUL/RESULTS.TXT: No such file or directory\n")

    def test_the_family_in_appdata(self):
        family = os.path.join(self.prefix.app_data(), "TALVEK")
        self.assertFalse(os.path.exists(family), "a family is there before the test")
        self.addCleanup(shutil.rmtree, family, True)
        for name in ("ben", "anna"):
            shutil.copytree(os.path.join(FIXTURES, name), os.path.join(family, name))
        os.makedirs(os.path.join(family, "no-log-yet"))
        nowhere = os.path.join(self.work, "nowhere")
        os.mkdir(nowhere)
        code, out, err = self.report(cwd=nowhere)
        self.assertEqual(code, 0, err)
        starts = [line.split(b":")[0] for line in out.split(b"\n") if re.match(rb"^[a-z]+: \d+ days? practised", line)]
        self.assertEqual(starts, [b"anna", b"ben"])
        # A child of the family by name, from anywhere.
        code, out, _ = self.report("ben", cwd=nowhere)
        self.assertTrue(out.startswith(b"ben: "), out[:40])
        shutil.rmtree(family)
        code, out, err = self.report(cwd=nowhere)
        self.assertEqual((code, out), (1, b""))
        self.assertTrue(err.startswith(b"talvek-report: no RESULTS.TXT here, and no child in ")
                        and err.rstrip().endswith(b"\\TALVEK"), err)

    def test_keep_answers_makes_the_file_once_and_refuses_odd_files(self):
        os.mkdir(os.path.join(self.work, "eve"))
        code, out, err = self.report("--keep-answers", "eve")
        self.assertEqual((code, err), (0, b""))
        self.assertEqual(out, b"talvek-report: made eve/ANSWERS.TXT; from the next drill on, talvek keeps every answer "
                              b"there\n")
        with open(os.path.join(self.work, "eve", "ANSWERS.TXT"), "rb") as f:
            made = f.read()
        self.assertTrue(made.startswith(ANSWERS_HEADER_START) and made.endswith(b"\r\n") and made.count(b"\n") == 1,
                        made)
        code, out, _ = self.report("--keep-answers=eve")
        self.assertEqual(code, 0)
        self.assertTrue(out.endswith(b"is there already; every drill there keeps its answers in it\n"), out)
        os.makedirs(os.path.join(self.work, "ben", "ANSWERS.TXT"))
        code, out, err = self.report("--keep-answers", "ben")
        self.assertEqual((code, out), (1, b""))
        self.assertEqual(err, b"talvek-report: ben/ANSWERS.TXT is there already and is left as it is, but drills "
                              b"cannot keep answers in it: it is a directory\n")
        code, _, err = self.report("--keep-answers", "anna/RESULTS.TXT")
        self.assertEqual((code, err), (1, b"talvek-report: cannot keep the answers in anna/RESULTS.TXT: it is not a "
                                          b"directory\n"))


if __name__ == "__main__":
    testing.main("PREFIX_LINK", "PROGRAM")
