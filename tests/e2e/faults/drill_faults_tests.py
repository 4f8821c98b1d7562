"""The drill under faults, in a real window on an X server of the test's own
(Xvfb) with SDL's disk audio driver: stops from outside while it waits for an
answer, the window closed, no display, no SDL library, no sound device, the
disk full at the drill's close."""

import os
import signal

from faultlib import CFG_LONG_DRILL, CFG_ONE_QUESTION, RESULTS, FaultTest, main, snapshot


class TheDrillUnderFaults(FaultTest):
    def drill(self, cfg, env=None, **start):
        play = self.play({"TALVEK.CFG": cfg, "RESULTS.TXT": RESULTS})
        before = snapshot(play.dir)
        environment = {"DISPLAY": play.start_display()}
        environment.update(env or {})
        play.start([], env=environment, **start)
        return play, before

    def read(self, play, name):
        with open(os.path.join(play.dir, name), "rb") as f:
            return f.read()

    def test_each_signal_at_the_answer(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                play, before = self.drill(CFG_LONG_DRILL)
                play.wait_for_window()
                play.signal(number)
                self.assertStopped(play, 128 + number)
                self.assertFilesUnchanged(play, before)

    def test_the_window_closed_mid_drill(self):
        # As a window manager's close button does it: WM_DELETE_WINDOW.
        play, before = self.drill(CFG_LONG_DRILL)
        window = play.wait_for_window()
        window.press("1")  # half an answer typed
        window.close()
        self.assertStopped(play, 130)
        self.assertFilesUnchanged(play, before)
        # The terminal says what became of the drill, on a line of its own.
        self.assertIn("\r\nDrill stopped: its window was closed, and nothing was recorded.\r\n", play.text())

    def test_no_display(self):
        play = self.play({"TALVEK.CFG": CFG_LONG_DRILL, "RESULTS.TXT": RESULTS})
        before = snapshot(play.dir)
        play.start([])  # DISPLAY and WAYLAND_DISPLAY unset
        self.assertStopped(play, 1)
        self.assertIn("BGI Error: Graphics not initialized (use InitGraph)", play.text())
        self.assertFilesUnchanged(play, before)

    def test_no_sdl_library(self):
        # Where SDL cannot be loaded there is no window: the drill stops before
        # it begins, as without a display.
        hide = os.environ.get("TALVEK_TEST_HIDE_SDL")
        if not hide:
            self.skipTest("no library to hide SDL with (a sanitized build)")
        play, before = self.drill(CFG_LONG_DRILL, env={"LD_PRELOAD": hide})
        self.assertStopped(play, 1)
        self.assertIn("BGI Error: Graphics not initialized (use InitGraph)\r\n"
                      "No window could be opened: the SDL library could not be loaded", play.text())
        self.assertFilesUnchanged(play, before)

    def test_no_sound_device_drills_in_silence(self):
        # A drill of one question, 1 + 1, with sound on and no sound device.
        play, _ = self.drill(CFG_ONE_QUESTION, env={"SDL_AUDIODRIVER": "nonexistent"})
        window = play.wait_for_window()
        window.press("2", "Return")
        self.assertStopped(play, 0)
        count = CFG_ONE_QUESTION[0] + 1
        self.assertEqual(self.read(play, "TALVEK.CFG"), bytes([count]) + CFG_ONE_QUESTION[1:])
        added = self.read(play, "RESULTS.TXT")[len(RESULTS):]
        self.assertTrue(added.endswith(b"\r\n") and added.count(b"\n") == 1, added)
        self.assertIn(added.rstrip(b"\r\n").decode(), play.text())

    def test_the_disk_full_at_the_close(self):
        # Files may grow to 5 bytes: neither the raised count nor the summary
        # line can be written, and the drill still ends normally.
        play, before = self.drill(CFG_ONE_QUESTION, file_size_limit=5)
        window = play.wait_for_window()
        window.press("2", "Return")
        self.assertStopped(play, 0)
        self.assertFilesUnchanged(play, before)


if __name__ == "__main__":
    main()
