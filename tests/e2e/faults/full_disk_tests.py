"""A real full disk: the play directory on a small tmpfs of its own, filled
to its last block. The files already there keep the room left in their own
blocks, so the ten bytes of the settings still go into TALVEK.CFG itself and
a line still goes onto the end of the log; a new file gets no byte at all.
What the log says was saved is what the settings file holds.

The tmpfs is mounted in a mount namespace of this test process, made before
any test starts (no thread may run yet), so nothing outside it sees the
mount; without root, or where namespaces are not to be had, the tests are
skipped with the reason."""

import ctypes
import errno
import os
import subprocess

from faultlib import CFG_ALL_KINDS, CFG_ONE_QUESTION, RESULTS, FaultTest, main
from file_faults_tests import CHANGED_CFG, change_settings_and_leave

CLONE_NEWNS = 0x00020000
DISK_SIZE = "256k"
FILLER = "FILLER"

namespace_refused = None


def setUpModule():
    global namespace_refused
    if os.geteuid() != 0:
        namespace_refused = "mounting a file system needs root"
        return
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        namespace_refused = "no mount namespace of our own: " + os.strerror(ctypes.get_errno())
        return
    made_private = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True, text=True)
    if made_private.returncode != 0:
        namespace_refused = "the mounts could not be made private: " + made_private.stderr.strip()


class AFullDisk(FaultTest):
    def full_play(self, files):
        """A play directory holding the files, on a tmpfs filled to its last
        block by a file of its own (FILLER)."""
        if namespace_refused:
            self.skipTest(namespace_refused)
        play = self.play({})
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%s,mode=0755" % DISK_SIZE, "tmpfs", play.dir],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            self.skipTest("no tmpfs could be mounted: " + mounted.stderr.strip())
        self.addCleanup(subprocess.run, ["umount", "-l", play.dir])
        for name, content in files.items():
            with open(play.path(name), "wb") as f:
                f.write(content)
        fd = os.open(play.path(FILLER), os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            for chunk in (65536, 4096, 1):
                while True:
                    os.write(fd, b"\0" * chunk)
        except OSError as e:
            if e.errno != errno.ENOSPC:
                raise
        finally:
            os.close(fd)
        with self.assertRaises(OSError):  # full indeed: not one byte more for a new file
            with open(play.path("PROBE"), "wb") as probe:
                probe.write(b"x")
        os.unlink(play.path("PROBE"))
        return play

    def added_to_log(self, play, old):
        new = self.read(play, "RESULTS.TXT")
        self.assertTrue(new.startswith(old), new)
        return new[len(old):]

    def test_a_change_goes_into_the_settings_file_and_is_logged(self):
        play = self.full_play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        inode = os.stat(play.path("TALVEK.CFG")).st_ino
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual(os.stat(play.path("TALVEK.CFG")).st_ino, inode)
        added = self.added_to_log(play, RESULTS)
        self.assertRegex(added, rb"^ +\d+ +\d+ +\d+  Quest \( add mul \)   min: 3  max: 9  dur: 7  sound: off\r\n$")
        self.assertEqual(play.names(), [FILLER, "RESULTS.TXT", "TALVEK.CFG"])

    def test_a_change_that_finds_no_settings_file_is_not_logged(self):
        # No file to take the bytes, and no block for a new one: nothing is
        # saved, so the log gets no parameter line.
        play = self.full_play({"RESULTS.TXT": RESULTS})
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "RESULTS.TXT"), RESULTS)
        self.assertEqual(play.names(), [FILLER, "RESULTS.TXT"])

    def test_the_drill_is_counted_and_its_line_appended(self):
        play = self.full_play({"TALVEK.CFG": CFG_ONE_QUESTION, "RESULTS.TXT": RESULTS})
        play.start([], env={"DISPLAY": play.start_display()})
        play.wait_for_window().press("2", "Return")
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), bytes([CFG_ONE_QUESTION[0] + 1]) + CFG_ONE_QUESTION[1:])
        added = self.added_to_log(play, RESULTS)
        self.assertRegex(added, rb"^ +\d+ +\d+ +\d+      add:\(1/1\)\r\n$")
        self.assertIn(added.rstrip(b"\r\n").decode(), play.text())
        self.assertEqual(play.names(), [FILLER, "RESULTS.TXT", "TALVEK.CFG"])


if __name__ == "__main__":
    main()
