"""Stops from outside at each kind of wait in the terminal: SIGINT, SIGTERM
and SIGHUP, and Ctrl+C typed. The program ends with 128 + the signal's number,
leaves the terminal as it found it and changes no file."""

import os
import signal

from faultlib import CFG_ALL_KINDS, RESULTS, FaultTest, main, snapshot, stty

STOPS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
MINIMUM_PROMPT = "minimum number used to generate questions (1-10): "


def doc_of_lines(count):
    return b"".join(b"documentation line %d\r\n" % n for n in range(1, count + 1))


def reach_yes_no(play):
    play.start(["/C"])
    play.wait_for("Make any changes? y/n: ")
    # Waiting for a single key, the terminal is in the program's own mode: the
    # stop must give it back.
    assert stty(play.slave) != play.stty_before, "the terminal was not switched for the key"


def reach_number_line(play):
    play.start(["/C"])
    play.wait_for("Make any changes? y/n: ")
    play.type("y")
    for kind in ("addition", "subtraction", "multiplication", "division"):
        play.wait_for("Create %s questions y/n: " % kind)
        play.type("y")
    play.wait_for(MINIMUM_PROMPT)


def reach_viewer_page(play):
    play.start(["/X"])
    play.wait_for("hit enter to continue...")


WAITS = {"yes/no key": reach_yes_no, "number line": reach_number_line, "viewer page": reach_viewer_page}


class StopsInTheTerminal(FaultTest):
    def files(self):
        return {"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS, "TALVEK.DOC": doc_of_lines(30)}

    def test_each_signal_at_each_wait(self):
        for wait, reach in WAITS.items():
            for number in STOPS:
                with self.subTest(wait=wait, signal=number.name):
                    play = self.play(self.files())
                    before = snapshot(play.dir)
                    reach(play)
                    play.signal(number)
                    self.assertStopped(play, 128 + number)
                    self.assertFilesUnchanged(play, before)

    def test_ctrl_c_typed_at_a_key_and_at_a_line(self):
        for wait in ("yes/no key", "number line"):
            with self.subTest(wait=wait):
                play = self.play(self.files())
                before = snapshot(play.dir)
                WAITS[wait](play)
                play.type(b"\x03")
                self.assertStopped(play, 128 + signal.SIGINT)
                self.assertFilesUnchanged(play, before)

    def test_the_terminal_closed_at_a_wait(self):
        # The terminal's other end goes away: a hang-up, as when its window is
        # closed: the kernel hangs the terminal up and sends SIGHUP. There is
        # no terminal left to look at afterwards.
        for wait in ("yes/no key", "number line"):
            with self.subTest(wait=wait):
                play = self.play(self.files())
                before = snapshot(play.dir)
                WAITS[wait](play)
                play.hang_up()
                self.assertEqual(play.process.wait(timeout=20), 128 + signal.SIGHUP)
                self.assertFilesUnchanged(play, before)


if __name__ == "__main__":
    main()
