"""Files that cannot be written: a read-only current directory, RESULTS.TXT a
directory, a read-only TALVEK.CFG, the disk full in the middle of a save. The
settings file is replaced whole or left whole, a log line is written whole or
not at all, nothing half-written is left beside them, and the program goes on
to its ordinary end."""

import os

from faultlib import CFG_ALL_KINDS, RESULTS, FaultTest, closed_to_child, give_to_child, main, snapshot

# The change made on the settings screen, and the file it saves: addition and
# multiplication, 3 to 9, 7 minutes, sound off, the count (7) unchanged.
CHANGED_CFG = bytes([7, 0, 1, 0, 1, 0, 3, 9, 7, 0])


def change_settings_and_leave(play, args=("/C",), **start):
    """Runs /C, makes the change above, declines further changes (the save
    and the log line come now) and leaves the program at the exit question."""
    play.start(list(args), **start)
    change_settings(play)
    play.wait_for("Exit to DOS y/n (hit n to begin a TALVEK session): ")
    play.type("y")


def change_settings(play, cfg=CHANGED_CFG, asked=False):
    """In the running /C: makes the change to cfg's kinds and numbers (the
    count is not the dialogue's) and declines further changes: the save and
    the log line come now. asked: the first question has been waited for."""
    if not asked:
        play.wait_for("Make any changes? y/n: ")
    play.type("y")
    for k, kind in enumerate(("addition", "subtraction", "multiplication", "division")):
        play.wait_for("Create %s questions y/n: " % kind)
        play.type("y" if cfg[2 + k] == 1 else "n")
    play.wait_for("(1-10): ")
    play.type("%d\r" % cfg[6])
    play.wait_for("(%d-20): " % cfg[6])
    play.type("%d\r" % cfg[7])
    play.wait_for("(1-30): ")
    play.type("%d\r" % cfg[8])
    play.wait_for("Turn sound on y/n: ")
    play.type("y" if cfg[9] == 1 else "n")
    play.wait_for("turn sound on: " + ("Y" if cfg[9] == 1 else "N"))
    play.type("n")


class FilesThatCannotBeWritten(FaultTest):
    def assertOneWholeLineAppended(self, play, old):
        new = self.read(play, "RESULTS.TXT")
        self.assertTrue(new.startswith(old), new)
        added = new[len(old):]
        self.assertTrue(added.endswith(b"\r\n") and added.count(b"\n") == 1, added)

    def test_the_change_is_saved_and_logged_where_nothing_fails(self):
        # The same run with nothing in the way, so the faults below are seen
        # against what the program does when it can.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertOneWholeLineAppended(play, RESULTS)
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])

    def test_a_read_only_current_directory(self):
        # Run as the child: the files are the child's and the directory is
        # not, so the files may be written in place but nothing may be made
        # beside them. The settings go into the file itself (owners_tests.py
        # shows how).
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        give_to_child(*(os.path.join(play.dir, name) for name in ("TALVEK.CFG", "RESULTS.TXT")))
        closed_to_child(play.dir)
        before = snapshot(play.dir)
        inode = os.stat(os.path.join(play.dir, "TALVEK.CFG")).st_ino
        change_settings_and_leave(play, as_nobody=True)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual(snapshot(play.dir)["TALVEK.CFG"][0], before["TALVEK.CFG"][0])  # the mode
        self.assertEqual(os.stat(os.path.join(play.dir, "TALVEK.CFG")).st_ino, inode)
        self.assertOneWholeLineAppended(play, RESULTS)
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])

    def test_a_first_run_in_a_read_only_directory(self):
        # No log can be made: /S finds none and still ends normally.
        play = self.play({})
        closed_to_child(play.dir)
        play.start(["/S"], as_nobody=True)
        self.assertStopped(play, 0)
        self.assertEqual(os.listdir(play.dir), [])

    def test_results_log_a_directory(self):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS})
        os.mkdir(os.path.join(play.dir, "RESULTS.TXT"))
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual(os.listdir(os.path.join(play.dir, "RESULTS.TXT")), [])
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])

    def test_results_log_a_directory_viewed(self):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS})
        os.mkdir(os.path.join(play.dir, "RESULTS.TXT"))
        before = snapshot(play.dir)
        play.start(["/S"])
        self.assertStopped(play, 0)
        self.assertIn("talvek: cannot open RESULTS.TXT", play.text())
        self.assertFilesUnchanged(play, before)

    def test_a_read_only_settings_file(self):
        # The change is not saved, so the log gets no line saying it was.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        os.chmod(os.path.join(play.dir, "TALVEK.CFG"), 0o444)
        before = snapshot(play.dir)
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertFilesUnchanged(play, before)

    def test_the_disk_full_in_the_middle_of_the_settings_file(self):
        # Files may grow to 5 bytes only: the new settings file breaks off
        # half-way, and the log, longer already, takes no byte more.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        before = snapshot(play.dir)
        change_settings_and_leave(play, file_size_limit=5)
        self.assertStopped(play, 0)
        self.assertFilesUnchanged(play, before)

    def test_the_disk_full_in_the_middle_of_the_log_line(self):
        # Room for the 10 bytes of the settings, and for 20 more bytes of the
        # log: the parameter line, longer, would break off in its middle.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        change_settings_and_leave(play, file_size_limit=len(RESULTS) + 20)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual(self.read(play, "RESULTS.TXT"), RESULTS)
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])


if __name__ == "__main__":
    main()
