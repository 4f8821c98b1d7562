"""Two instances in one directory lose nothing. The writers (a drill and the
settings dialogue) lock the directory for their whole run: a second writer is
refused at start-up with one line naming the first, exit code 1, nothing
written; /S and the manual need no lock. A failed append takes back only what
it added, never a line another writer appended meanwhile."""

import os
import re
import signal
import time

from faultlib import CFG_ALL_KINDS, CFG_LONG_DRILL, CFG_ONE_QUESTION, RESULTS, WAIT_S, FaultTest, main, snapshot
from file_faults_tests import CHANGED_CFG, change_settings, change_settings_and_leave

REFUSAL = ("Not now: another talvek (process %d) is drilling or changing the settings in this directory."
           " Try again when it has ended.")


class TwoWriters(FaultTest):
    def assertRefused(self, second, first_pid, before):
        self.assertStopped(second, 1)
        self.assertIn(REFUSAL % first_pid, second.text())
        self.assertFilesUnchanged(second, before)

    def test_a_second_writer_is_refused_while_a_drill_runs(self):
        play = self.play({"TALVEK.CFG": CFG_LONG_DRILL, "RESULTS.TXT": RESULTS, "TALVEK.DOC": b"the manual\r\n"})
        play.start([], env={"DISPLAY": play.start_display()})
        play.wait_for_window()
        before = snapshot(play.dir)
        for args in (["/C"], ["/c", "extra"], []):
            with self.subTest(second=args):
                second = self.play(beside=play)
                second.start(args, env={"DISPLAY": play.display})
                self.assertRefused(second, play.pid, before)
        # The readers need no lock.
        for args, shows in ((["/S"], "an earlier line"), (["HELP"], "the manual")):
            with self.subTest(reader=args):
                reader = self.play(beside=play)
                reader.start(args)
                self.assertStopped(reader, 0)
                self.assertIn(shows, reader.text())
        self.assertFilesUnchanged(play, before)
        # The lock goes with the drill: a stopped drill leaves the directory free.
        play.signal(signal.SIGTERM)
        self.assertStopped(play, 128 + signal.SIGTERM)
        after = self.play(beside=play)
        change_settings_and_leave(after)
        self.assertStopped(after, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CFG_LONG_DRILL[:2] + CHANGED_CFG[2:])

    def test_a_second_dialogue_is_refused_while_the_first_is_open(self):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        play.start(["/C"])
        play.wait_for("Make any changes? y/n: ")
        before = snapshot(play.dir)
        second = self.play(beside=play)
        second.start(["/C"])
        self.assertRefused(second, play.pid, before)
        change_settings(play, asked=True)
        play.wait_for("Exit to DOS y/n (hit n to begin a TALVEK session): ")
        play.type("y")
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)

    def assertSettingsAsLogged(self, play, drills):
        """The settings file holds what the log's last parameter line says was
        saved, and the count of the drills that the log records."""
        cfg = self.read(play, "TALVEK.CFG")
        log = self.read(play, "RESULTS.TXT").decode()
        parameter_lines = re.findall(r"Quest \((.*)\)   min: (\d+)  max: (\d+)  dur: (\d+)  sound: (\w+)\r\n", log)
        kinds, low, high, minutes, sound = parameter_lines[-1]
        self.assertEqual(cfg[2:], bytes([int(" add" in kinds), int(" sub" in kinds), int(" mul" in kinds),
                                         int(" div" in kinds), int(low), int(high), int(minutes),
                                         int(sound == "on")]), log)
        self.assertEqual(len(re.findall(r"\r\n +\d+ +\d+ +\d+      ", log)), drills, log)
        self.assertEqual(cfg[0], CFG_ONE_QUESTION[0] + drills)

    def test_nothing_the_log_says_was_saved_is_lost(self):
        # A parent's /C while the child drills, then the drill's close, then
        # the parent's /C again: after each, the settings file holds what the
        # log says was saved last.
        logged = RESULTS + b" 2026 12 21  Quest ( add )   min: 1  max: 1  dur: 0  sound: on\r\n"
        play = self.play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": logged})
        play.start([], env={"DISPLAY": play.start_display()})
        window = play.wait_for_window()
        parent = self.play(beside=play)
        parent.start(["/C"])
        try:
            # Today's program lets the parent in: the change it saves and logs
            # is then reverted by the drill's close.
            parent.wait_for("Make any changes? y/n: ", timeout_s=3)
            change_settings(parent, asked=True)
            parent.wait_for("Exit to DOS y/n (hit n to begin a TALVEK session): ")
            parent.type("y")
        except AssertionError:
            pass
        parent.finish()
        window.press("2", "Return")
        self.assertStopped(play, 0)
        self.assertSettingsAsLogged(play, drills=1)
        again = self.play(beside=play)
        change_settings_and_leave(again)
        self.assertStopped(again, 0)
        self.assertSettingsAsLogged(play, drills=1)

    def test_a_failed_append_leaves_another_writers_line(self):
        # The dialogue's parameter line meets a full disk (a file-size limit
        # lets 20 of its bytes in), and another writer's line gets into the
        # log just before it: strace holds the program at its write to
        # RESULTS.TXT for two seconds, and the test appends meanwhile. The
        # program takes back its own 20 bytes, and only those.
        other = b" another writer's line\r\n"
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        results = os.path.join(play.dir, "RESULTS.TXT")
        # (The file-size limit is strace's too: it writes nothing but to /dev/null.)
        wrapper = ["strace", "-f", "-qq", "-o", "/dev/null", "-P", results,
                   "-e", "trace=write", "-e", "inject=write:delay_enter=2000000:when=1"]
        play.start(["/C"], wrapper=wrapper, file_size_limit=len(RESULTS) + len(other) + 20)
        change_settings(play)
        # The save comes first; then the program stops at its write.
        deadline = time.monotonic() + WAIT_S
        stopped_since = None
        while stopped_since is None or time.monotonic() - stopped_since < 0.3:
            self.assertLess(time.monotonic(), deadline, "the program never reached its write")
            held = self.read(play, "TALVEK.CFG") == CHANGED_CFG and play.state() == "t"
            stopped_since = (stopped_since or time.monotonic()) if held else None
            time.sleep(0.01)
        with open(results, "ab") as f:
            f.write(other)
        play.wait_for("Exit to DOS y/n (hit n to begin a TALVEK session): ")
        play.type("y")
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "RESULTS.TXT"), RESULTS + other)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)


if __name__ == "__main__":
    main()
