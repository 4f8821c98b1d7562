"""The end of keyboard input at each kind of wait in the terminal: stdin at its
end from the start, a pipe that runs out, Ctrl+D at a line. The program ends
with exit code 1 instead of waiting for ever, and changes no file."""

from faultlib import CFG_ALL_KINDS, RESULTS, FaultTest, main, snapshot
from stops_tests import MINIMUM_PROMPT, doc_of_lines, reach_number_line


class EndOfKeyboardInput(FaultTest):
    def files(self):
        return {"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS, "TALVEK.DOC": doc_of_lines(30)}

    def test_stdin_ended_at_each_wait(self):
        cases = {
            "yes/no key": (["/C"], "null", "Make any changes? y/n: "),
            # y, then the four kinds: the keys run out at the first number line.
            "number line": (["/C"], b"yyyyy", MINIMUM_PROMPT),
            "viewer page": (["/X"], "null", "hit enter to continue..."),
            "exit question": (["/C"], b"n", "Exit to DOS y/n"),
        }
        for wait, (args, stdin, shown) in cases.items():
            with self.subTest(wait=wait):
                play = self.play(self.files())
                before = snapshot(play.dir)
                play.start(args, stdin=stdin)
                self.assertStopped(play, 1)
                self.assertIn(shown, play.text())
                self.assertFilesUnchanged(play, before)

    def test_ctrl_d_at_a_number_line(self):
        play = self.play(self.files())
        before = snapshot(play.dir)
        reach_number_line(play)
        play.type(b"\x04")
        self.assertStopped(play, 1)
        self.assertFilesUnchanged(play, before)


if __name__ == "__main__":
    main()
