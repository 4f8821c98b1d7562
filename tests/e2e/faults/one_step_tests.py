"""A drill's close (the raised count in TALVEK.CFG, the summary line in
RESULTS.TXT and on the console) and the dialogue's save (TALVEK.CFG and its
parameter line) are each one step: a stop from outside that comes in the
middle is acted on only when the step is done, so the files hold both or
neither. The closing tune may be cut short; the writes may not."""

import os
import signal
import time

from faultlib import CFG_ALL_KINDS, CFG_ONE_QUESTION, RESULTS, WAIT_S, FaultTest, main
from file_faults_tests import CHANGED_CFG, change_settings

# Raised count, the rest as it was.
CLOSED_CFG = bytes([CFG_ONE_QUESTION[0] + 1]) + CFG_ONE_QUESTION[1:]


def wait_for_file(play, name, content, timeout_s=WAIT_S):
    """Polls the file until it holds the content (the step has begun)."""
    path = os.path.join(play.dir, name)
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        try:
            with open(path, "rb") as f:
                if f.read() == content:
                    return
        except OSError:
            pass
        time.sleep(0.002)
    raise AssertionError("%s never held %r" % (name, content))


class OneStep(FaultTest):
    def drill_to_its_close(self, env=None):
        """A drill of one question (1 + 1, sound on), answered: the close
        begins."""
        play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
        environment = {"DISPLAY": play.start_display()}
        environment.update(env or {})
        play.start([], env=environment)
        window = play.wait_for_window()
        window.press("2", "Return")
        return play

    def assertBothWritten(self, play):
        self.assertEqual(self.read(play, "TALVEK.CFG"), CLOSED_CFG)
        added = self.read(play, "RESULTS.TXT")[len(RESULTS):]
        self.assertTrue(added.endswith(b"\r\n") and added.count(b"\n") == 1, added)
        self.assertIn(added.rstrip(b"\r\n").decode(), play.text())

    def test_a_stop_during_the_closing_tune(self):
        # The count is saved as the tune begins; a stop then (a kill, Ctrl+C
        # typed, the terminal closed) still gets the summary line written to
        # the log and the console, and then ends the program with its code.
        for stop in ("SIGINT", "SIGTERM", "SIGHUP", "Ctrl+C typed"):
            with self.subTest(stop=stop):
                play = self.drill_to_its_close()
                wait_for_file(play, "TALVEK.CFG", CLOSED_CFG)
                if stop == "Ctrl+C typed":
                    play.type(b"\x03")
                    code = 128 + signal.SIGINT
                else:
                    number = getattr(signal, stop)
                    play.signal(number)
                    code = 128 + number
                self.assertStopped(play, code)
                self.assertBothWritten(play)

    def test_the_terminal_closed_during_the_closing_tune(self):
        # The terminal's window closed: the kernel hangs it up (SIGHUP), and
        # the console line goes nowhere; the log line is written all the same.
        play = self.drill_to_its_close()
        wait_for_file(play, "TALVEK.CFG", CLOSED_CFG)
        play.hang_up()
        self.assertEqual(play.process.wait(timeout=WAIT_S), 128 + signal.SIGHUP)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CLOSED_CFG)
        added = self.read(play, "RESULTS.TXT")[len(RESULTS):]
        self.assertRegex(added.decode(), r"^ *\d+ +\d+ +\d+      add:\(1/1\)\r\n$")

    def test_a_stop_at_any_moment_of_the_close_leaves_both_or_neither(self):
        # SIGTERM at moments from the answer to well past the end: the count
        # and the line are both on disk, or neither is.
        for delay_ms in (0, 150, 300, 450, 600, 900, 1200, 1600):
            with self.subTest(delay_ms=delay_ms):
                play = self.drill_to_its_close()
                time.sleep(delay_ms / 1000)
                play.signal(signal.SIGTERM)
                code = play.finish()
                self.assertIn(code, (0, 128 + signal.SIGTERM), play.text()[-2000:])
                self.assertTerminalSane(play)
                cfg, log = self.read(play, "TALVEK.CFG"), self.read(play, "RESULTS.TXT")
                if cfg == CFG_ONE_QUESTION:
                    self.assertEqual(log, RESULTS)
                else:
                    self.assertBothWritten(play)

    def test_a_stop_right_after_the_dialogue_saved(self):
        # The program is held for two seconds right after the new settings
        # file was renamed into place (strace delays the rename's return); a
        # SIGTERM then still gets the parameter line written, and ends the
        # program before the exit question.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        # The dialogue's only rename is the one of its save.
        wrapper = ["strace", "-f", "-qq", "-o", os.path.join(play.root, "strace.log"),
                   "-e", "trace=rename,renameat,renameat2",
                   "-e", "inject=rename,renameat,renameat2:delay_exit=2000000"]
        play.start(["/C"], wrapper=wrapper)
        change_settings(play)
        wait_for_file(play, "TALVEK.CFG", CHANGED_CFG)
        play.signal(signal.SIGTERM)
        self.assertStopped(play, 128 + signal.SIGTERM)
        self.assertNotIn("Exit to DOS", play.text())
        new = self.read(play, "RESULTS.TXT")
        self.assertTrue(new.startswith(RESULTS))
        self.assertRegex(new[len(RESULTS):].decode(),
                         r"^ *\d+ +\d+ +\d+  Quest \( add mul \)   min: 3  max: 9  dur: 7  sound: off\r\n$")
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])


if __name__ == "__main__":
    main()
