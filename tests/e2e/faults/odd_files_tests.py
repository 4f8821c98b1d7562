"""No file can hang the program or make it spin. A named pipe, or a device
(here: a link to /dev/tty, whose read would wait for the keyboard, or to
/dev/zero, which never ends), in place of TALVEK.CFG, RESULTS.TXT, TALVEK.DOC
or TALVEK.FNT counts as a file that cannot be opened: opening never waits,
and the program ends as it does without the file. A damaged settings file
whose drill length the clock never reaches is refused before the drill."""

import os
import signal
import stat

from faultlib import CFG_ALL_KINDS, CFG_ONE_QUESTION, RESULTS, FaultTest, main, snapshot
from file_faults_tests import CHANGED_CFG, change_settings_and_leave

ODD = ("pipe", "/dev/tty", "/dev/zero")


def put_odd_file(play, name, kind):
    path = os.path.join(play.dir, name)
    if kind == "pipe":
        os.mkfifo(path)
    else:
        os.symlink(kind, path)


class OddFiles(FaultTest):
    def odd_play(self, name, kind, files):
        play = self.play(files)
        put_odd_file(play, name, kind)
        return play

    def assertStillOdd(self, play, name, kind):
        path = os.path.join(play.dir, name)
        if kind == "pipe":
            self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode))
        else:
            self.assertEqual(os.readlink(path), kind)

    def test_settings_file(self):
        for kind in ODD:
            with self.subTest(kind=kind, run="drill"):
                # Unread, the settings enable no kind of question.
                play = self.odd_play("TALVEK.CFG", kind, {"RESULTS.TXT": RESULTS})
                before = snapshot(play.dir)
                play.start([])
                self.assertStopped(play, 1)
                self.assertIn("No drill: the settings enable no kind of question. Run  talvek /C  to set them.",
                              play.text())
                self.assertFilesUnchanged(play, before)
            with self.subTest(kind=kind, run="/C"):
                # The dialogue starts from nothing; its save cannot replace a
                # file that is not one, so no line says the change was saved.
                play = self.odd_play("TALVEK.CFG", kind, {"RESULTS.TXT": RESULTS})
                change_settings_and_leave(play)
                self.assertStopped(play, 0)
                self.assertStillOdd(play, "TALVEK.CFG", kind)
                self.assertEqual(self.read(play, "RESULTS.TXT"), RESULTS)

    def test_results_log(self):
        for kind in ODD:
            with self.subTest(kind=kind, run="/S"):
                play = self.odd_play("RESULTS.TXT", kind, {"TALVEK.CFG": CFG_ALL_KINDS})
                play.start(["/S"])
                self.assertStopped(play, 0)
                self.assertIn("talvek: cannot open RESULTS.TXT", play.text())
            with self.subTest(kind=kind, run="/C"):
                # The parameter line has nowhere to go; the settings are saved.
                play = self.odd_play("RESULTS.TXT", kind, {"TALVEK.CFG": CFG_ALL_KINDS})
                change_settings_and_leave(play)
                self.assertStopped(play, 0)
                self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
                self.assertStillOdd(play, "RESULTS.TXT", kind)
            with self.subTest(kind=kind, run="drill"):
                play = self.odd_play("RESULTS.TXT", kind, {"TALVEK.CFG": CFG_ONE_QUESTION})
                play.start([], env={"DISPLAY": play.start_display()})
                window = play.wait_for_window()
                window.press("2", "Return")
                self.assertStopped(play, 0)
                self.assertEqual(self.read(play, "TALVEK.CFG"), bytes([CFG_ONE_QUESTION[0] + 1]) + CFG_ONE_QUESTION[1:])
                self.assertRegex(play.text(), r"\d+ +\d+ +\d+      add:\(1/1\)")

    def test_manual(self):
        for kind in ODD:
            with self.subTest(kind=kind):
                play = self.odd_play("TALVEK.DOC", kind, {"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
                play.start(["HELP"])
                self.assertStopped(play, 0)
                self.assertIn("talvek: cannot open TALVEK.DOC", play.text())

    def test_font_file(self):
        # The font's checked open fails as for a file that may not be opened:
        # error 5, before any window.
        for kind in ODD:
            with self.subTest(kind=kind):
                play = self.odd_play("TALVEK.FNT", kind, {"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
                before = snapshot(play.dir)
                play.start([])
                self.assertStopped(play, 5)
                self.assertRegex(play.text(), r"Runtime error 005 at [0-9A-F]{4}:[0-9A-F]{4}\.")
                self.assertFilesUnchanged(play, before)

    def test_a_drill_length_the_clock_never_reaches(self):
        for minutes in (60, 255):
            with self.subTest(minutes=minutes):
                cfg = CFG_ONE_QUESTION[:8] + bytes([minutes]) + CFG_ONE_QUESTION[9:]
                play = self.play({"TALVEK.CFG": cfg, "RESULTS.TXT": RESULTS})
                before = snapshot(play.dir)
                play.start([], env={"DISPLAY": play.start_display()})
                self.assertStopped(play, 1)
                self.assertIn("No drill: a drill of %d minutes never ends, as the clock counts within the hour."
                              " Run  talvek /C  to set them." % minutes, play.text())
                self.assertNotIn("BGI", play.text())
                self.assertFilesUnchanged(play, before)
        with self.subTest(minutes=59):
            # 59 minutes is a drill like any other.
            cfg = CFG_ONE_QUESTION[:8] + bytes([59]) + CFG_ONE_QUESTION[9:]
            play = self.play({"TALVEK.CFG": cfg, "RESULTS.TXT": RESULTS})
            play.start([], env={"DISPLAY": play.start_display()})
            play.wait_for_window()
            play.signal(signal.SIGTERM)
            self.assertStopped(play, 128 + signal.SIGTERM)


if __name__ == "__main__":
    main()
