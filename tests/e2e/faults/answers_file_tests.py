"""ANSWERS.TXT: a drill appends a line for every answer only where the file
is there when the drill starts. Where it is not, the drill writes exactly what
it wrote before: the same files, the same bytes, the same write calls, as
strace records them. Where it is, the one write more is ANSWERS.TXT's, and
the rest is as without it."""

import os
import re
import signal

from faultlib import CFG_ONE_QUESTION, RESULTS, FaultTest, main
from talvek_e2e.window import ink_in_box
from one_step_tests import CLOSED_CFG, wait_for_file

HEADER = b"TALVEK answers 1: date time kind a b typed result seconds try\r\n"
ANSWER_LINE = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d add 1 1 %d %s \d+\.\d\d %d\r\n"
# The calls that change a file or make, name or remove one.
WRITING_CALLS = ("write", "pwrite64", "writev", "pwritev", "pwritev2", "ftruncate", "truncate", "rename",
                 "renameat", "renameat2", "unlink", "unlinkat", "creat", "open", "openat", "mkdir", "mkdirat",
                 "link", "linkat", "symlink", "symlinkat", "chmod", "fchmod", "fchmodat", "chown", "fchown",
                 "fchownat")
OPEN_FOR_WRITING = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND")


FD_CALLS = ("write", "pwrite64", "writev", "pwritev", "pwritev2", "ftruncate", "fchmod", "fchown")
AT_CALLS = ("openat", "unlinkat", "renameat", "renameat2", "mkdirat", "linkat", "fchmodat", "fchownat")


def writes_in(play, trace_path):
    """The traced calls that write or name the play directory's own files
    (not those of its subfolders, where libraries keep their caches), with the
    directory, the descriptor numbers and the unique part of a new file's name
    made neutral, in the order they came, without their results."""
    directory = os.path.realpath(play.dir)
    own_name = r"(?:[^/\"]+|%s/[^/\"]+)\"" % re.escape(directory)
    calls = []
    with open(trace_path, encoding="utf-8", errors="replace") as trace:
        for line in trace:
            line = re.sub(r"^\d+ +", "", line.rstrip("\n"))
            name = line.split("(", 1)[0]
            if name not in WRITING_CALLS:
                continue
            if name in ("open", "openat") and not OPEN_FOR_WRITING.search(line):
                continue
            if name in FD_CALLS:
                own = re.match(r"\w+\(\d+<%s/[^/>]+>" % re.escape(directory), line)
            elif name in AT_CALLS:
                own = re.match(r"\w+\((?:AT_FDCWD|\d+)(?:<%s>)?, \"%s" % (re.escape(directory), own_name), line)
            elif name == "symlink":
                own = re.match(r"symlink\(\"[^\"]*\", \"%s" % own_name, line)
            else:
                own = re.match(r"\w+\(\"%s" % own_name, line)
            if not own:
                continue
            # The call and its arguments; a call another thread's call cut in
            # two has its result on a line of its own.
            line = re.sub(r"( <unfinished \.\.\.>|\) += .*)$", "", line)
            line = line.replace(directory, "DIR")
            line = re.sub(r"\b\d+<", "<", line)
            line = re.sub(r"\.new-[A-Za-z0-9]{6}", ".new-XXXXXX", line)
            calls.append(line)
    return calls


class AnswersFile(FaultTest):
    def traced_drill(self, files):
        """A drill of 1 + 1 under strace to its end: answered 3, then, once the
        question is asked again, 2."""
        play = self.play(files)
        trace = os.path.join(play.root, "strace.log")
        wrapper = ["strace", "-f", "-qq", "-y", "-s", "256", "-o", trace, "-e", "signal=none",
                   "-e", "trace=" + ",".join(WRITING_CALLS)]
        play.start([], env={"DISPLAY": play.start_display()}, wrapper=wrapper)
        window = play.wait_for_window()
        question = ink_in_box(window.wait_for_shot("the question", ink_in_box, play.terminal))
        window.press("3", "Return")
        window.wait_for_shot("the wrong answer", lambda shot: ink_in_box(shot) != question, play.terminal)
        # Keys typed during the verdict's tone are thrown away.
        window.wait_for_shot("the question again", lambda shot: ink_in_box(shot) == question, play.terminal)
        window.press("2", "Return")
        self.assertEqual(play.finish(), 0, play.text()[-2000:])
        return play, writes_in(play, trace)

    def test_without_the_file_the_drill_writes_as_before_and_with_it_one_write_more(self):
        without, plain = self.traced_drill({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
        self.assertEqual(sorted(f for f in os.listdir(without.dir) if not f.startswith(".")),
                         ["RESULTS.TXT", "TALVEK.CFG"])
        self.assertFalse([call for call in plain if "ANSWERS" in call], plain)
        # The close's writes: the settings saved aside and renamed, the line.
        self.assertTrue(any("TALVEK.CFG" in call for call in plain), plain)
        self.assertTrue(any(call.startswith("write(<DIR/RESULTS.TXT>") for call in plain), plain)

        kept, answered = self.traced_drill(
            {"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS, "ANSWERS.TXT": HEADER})
        answers = [call for call in answered if "ANSWERS" in call]
        self.assertEqual([call for call in answered if "ANSWERS" not in call], plain)
        # Opened for appending, and one write.
        self.assertEqual(len(answers), 2, answers)
        self.assertIn("O_APPEND", answers[0])
        self.assertTrue(answers[1].startswith("write(<DIR/ANSWERS.TXT>"), answers)

        added = self.read(kept, "ANSWERS.TXT")[len(HEADER):].decode()
        self.assertRegex(added, "^" + ANSWER_LINE % (3, "wrong", 1) + ANSWER_LINE % (2, "right", 2) + "$")
        # Both answers on the day of the summary line.
        summary = self.read(kept, "RESULTS.TXT")[len(RESULTS):].decode().split()
        year, month, day = (int(part) for part in summary[:3])
        self.assertTrue(added.startswith("%04d-%02d-%02d " % (year, month, day)), added)
        self.assertEqual(self.read(kept, "RESULTS.TXT"), self.read(without, "RESULTS.TXT"))

    def test_a_stop_during_the_closing_tune_still_writes_the_answers(self):
        play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS, "ANSWERS.TXT": HEADER})
        play.start([], env={"DISPLAY": play.start_display()})
        play.wait_for_window().press("2", "Return")
        wait_for_file(play, "TALVEK.CFG", CLOSED_CFG)
        play.signal(signal.SIGTERM)
        self.assertStopped(play, 128 + signal.SIGTERM)
        self.assertRegex(self.read(play, "ANSWERS.TXT")[len(HEADER):].decode(),
                         "^" + ANSWER_LINE % (2, "right", 1) + "$")
        self.assertRegex(self.read(play, "RESULTS.TXT")[len(RESULTS):].decode(), r"add:\(1/1\)\r\n$")

    def test_a_pipe_or_a_folder_in_the_files_place_is_left_alone(self):
        for kind in ("pipe", "folder"):
            with self.subTest(kind=kind):
                play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
                path = os.path.join(play.dir, "ANSWERS.TXT")
                if kind == "pipe":
                    os.mkfifo(path)
                else:
                    os.mkdir(path)
                play.start([], env={"DISPLAY": play.start_display()})
                play.wait_for_window().press("2", "Return")
                self.assertEqual(play.finish(), 0, play.text()[-2000:])
                self.assertRegex(self.read(play, "RESULTS.TXT")[len(RESULTS):].decode(), r"add:\(1/1\)\r\n$")
                self.assertEqual(os.path.isdir(path), kind == "folder")

    def test_the_disk_full_in_the_middle_of_the_answers_takes_back_only_their_bytes(self):
        # Files may grow to 4000 bytes, and ANSWERS.TXT is 20 bytes short of
        # it: its append is cut part-way and taken back, the file is as it
        # was, and the summary line, far below the limit, is written.
        earlier = HEADER + b"2027-01-02 10:00:00.00 add 1 1 2 right 1.00 1\r\n" * 100
        earlier += b"x" * (4000 - 20 - len(earlier) - 2) + b"\r\n"
        play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS, "ANSWERS.TXT": earlier})
        play.start([], env={"DISPLAY": play.start_display()}, file_size_limit=4000)
        play.wait_for_window().press("2", "Return")
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "ANSWERS.TXT"), earlier)
        self.assertRegex(self.read(play, "RESULTS.TXT")[len(RESULTS):].decode(), r"add:\(1/1\)\r\n$")


if __name__ == "__main__":
    main()
