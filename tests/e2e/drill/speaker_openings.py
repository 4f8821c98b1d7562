"""End to end, in a real window under Xvfb: the sound device is open only
while there is sound, or while an answer is being typed.

A 30-minute drill of 1 + 1 with sound on. Before any tone the program has no
sound thread. A wrong answer's tone opens the device (its thread shows in
/proc/PID/task); within a few seconds of silence after it the thread is gone.
A right answer then opens the device again, and a wrong answer given within
the second after its tone shares that opening. A digit typed opens the
device before its Enter, which then sounds in that opening; a digit left
without Enter closes it again after the same silence, and a digit taken back
opens nothing. Every tone is heard, through a named pipe that keeps each
opening's samples after the one before's, each after silence and as long as
the pause that held it.

Usage: speaker_openings.py PATH_TO_TALVEK [unittest options]
"""

import os
import sys
import time
import unittest

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, testing  # noqa: E402
from talvek_e2e.play import PlayDirectory  # noqa: E402
from talvek_e2e.sound import SoundRecorder, note_fault  # noqa: E402
from talvek_e2e.terminal import Terminal  # noqa: E402
from talvek_e2e.window import find_window, ink_in_box  # noqa: E402
from talvek_e2e.xserver import XServer  # noqa: E402

# Usage count 4; addition only; operands 1 to 1; 30 minutes; sound on.
SETTINGS = bytes([4, 0, 1, 0, 0, 0, 1, 1, 30, 1])

WRONG_TONE = (110, 500)  # (Hz, ms)
RIGHT_TONE = (880, 250)
# The device closes about a second after the tone ends; this leaves room for
# a loaded machine.
CLOSED_WITHIN_S = 4


def sound_threads(pid):
    """The ids of the program's threads that SDL runs a sound device in."""
    found = []
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as f:
                if f.read().startswith("SDLAudio"):
                    found.append(task)
        except FileNotFoundError:
            pass  # the thread ended meanwhile
    return found


class SpeakerOpenings(unittest.TestCase):
    def wait_for(self, what, condition, timeout_s=WAIT_S):
        deadline = time.monotonic() + timeout_s
        while not condition():
            if time.monotonic() > deadline:
                self.fail("waited %.0f s in vain for %s" % (timeout_s, what))
            time.sleep(0.02)

    def wait_for_question(self, window, program, places):
        """Until the box holds the question alone (the feedback is over and
        its keys flushed); returns where its ink is."""
        shot = window.wait_for_shot("the question alone in the box", lambda shot: ink_in_box(shot) and (
            places is None or set(ink_in_box(shot)) == places), program, pause_s=0.05)
        return set(ink_in_box(shot))

    def start_drill(self):
        """The drill waiting for its first answer, its sound going to a
        recorder: (program, window, speaker, where the question's ink is)."""
        play = PlayDirectory({"TALVEK.CFG": SETTINGS}, prefix="talvek-drill-")
        self.addCleanup(play.remove)
        speaker = SoundRecorder(play.path("speaker.raw"))
        self.addCleanup(speaker.stop)  # after the program has ended
        x_server = XServer(800, 600)
        self.addCleanup(x_server.stop)
        program = Terminal([testing.argument(0)], play.dir, env={"DISPLAY": x_server.display, "HOME": play.dir,
                                                                 **speaker.environment()})
        self.addCleanup(program.close)
        window = find_window(x_server, program)
        question = self.wait_for_question(window, program, None)
        self.assertEqual(sound_threads(program.pid), [], "a sound thread before any tone")
        return program, window, speaker, question

    def assert_heard(self, speaker, expected):
        time.sleep(0.2)  # the driver's file is closed just after its thread ends
        notes = speaker.notes()
        print("tones heard: %r" % notes)
        self.assertEqual(len(notes), len(expected), "the tones heard: %r" % notes)
        for index, (note, (tone_hz, length_ms)) in enumerate(zip(notes, expected)):
            self.assertIsNone(note_fault(note, tone_hz, length_ms), "tone %d" % (index + 1))
            self.assertTrue(note.after_silence, "no silence before tone %d (%r)" % (index + 1, note))

    def test_the_device_closes_in_silence_and_opens_for_the_next_tone(self):
        program, window, speaker, question = self.start_drill()
        pid = program.pid

        window.press("3", "Return")
        self.wait_for("the wrong answer's sound thread", lambda: sound_threads(pid), timeout_s=5)
        first_opening = sound_threads(pid)
        self.wait_for("the sound thread to end after the tone", lambda: not sound_threads(pid),
                      timeout_s=CLOSED_WITHIN_S)
        print("the sound thread %s ended in the silence after the wrong answer's tone" % first_opening)

        self.wait_for_question(window, program, question)
        window.press("2", "Return")
        self.wait_for("the right answer's sound thread", lambda: sound_threads(pid), timeout_s=5)
        second_opening = sound_threads(pid)
        opened = time.monotonic()
        self.wait_for_question(window, program, question)
        window.press("3", "Return")
        if time.monotonic() - opened < RIGHT_TONE[1] / 1000 + 0.7:  # well within the second of silence
            self.assertEqual(sound_threads(pid), second_opening, "the sound thread of a tone soon after another")
        else:
            print("the machine was too slow to answer within the second after the tone")
        self.wait_for("the sound thread to end after the last tone", lambda: not sound_threads(pid),
                      timeout_s=CLOSED_WITHIN_S)
        self.assertTrue(program.running(), "the drill ended")
        self.assert_heard(speaker, [WRONG_TONE, RIGHT_TONE, WRONG_TONE])

    def test_a_digit_typed_opens_the_device_before_its_enter(self):
        program, window, speaker, question = self.start_drill()
        pid = program.pid

        window.press("3")
        self.wait_for("the sound thread opened by the digit, before Enter", lambda: sound_threads(pid), timeout_s=5)
        opened_at_digit = sound_threads(pid)
        self.assertFalse(any(speaker.samples()), "sound before Enter")
        window.press("Return")
        time.sleep(0.2)  # within the tone's half second
        self.assertEqual(sound_threads(pid), opened_at_digit, "the tone in the opening of its digit")
        self.wait_for("the sound thread to end after the tone", lambda: not sound_threads(pid),
                      timeout_s=CLOSED_WITHIN_S)

        # A digit, then long thought: the device closes after the silence.
        self.wait_for_question(window, program, question)
        window.press("3")
        self.wait_for("the sound thread opened by the digit", lambda: sound_threads(pid), timeout_s=5)
        self.wait_for("the sound thread to end with no Enter", lambda: not sound_threads(pid),
                      timeout_s=CLOSED_WITHIN_S)
        # The digit taken back: no digit left, nothing to get ready for.
        window.press("BackSpace")
        time.sleep(0.5)
        self.assertEqual(sound_threads(pid), [], "a sound thread with no digit typed")
        window.press("3")
        self.wait_for("the sound thread opened by the digit typed again", lambda: sound_threads(pid), timeout_s=5)
        window.press("Return")
        self.wait_for("the sound thread to end after the last tone", lambda: not sound_threads(pid),
                      timeout_s=CLOSED_WITHIN_S + 1)
        self.assertTrue(program.running(), "the drill ended")
        self.assert_heard(speaker, [WRONG_TONE, WRONG_TONE])


if __name__ == "__main__":
    testing.main("PATH_TO_TALVEK")
