"""Whose files they are. A save keeps TALVEK.CFG's owner, group and mode, so a
parent's `sudo talvek /C` leaves the child's file in the child's hands; where
the directory may not be written but the file may, the save goes into the
file itself, never emptying it first; a new file that a killed save left
beside it does not stay for ever. Run as root, a read-only RESULTS.TXT is
left alone as TALVEK.CFG is, and a TALVEK.CFG or RESULTS.TXT that is a link
owned by another user is not followed.

The cases of root need the tests to run as root (as ./test.sh and CI do)."""

import os
import re
import stat
import time
import unittest

from faultlib import CFG_ALL_KINDS, NOBODY, RESULTS, FaultTest, closed_to_child, give_to_child, main, snapshot
from file_faults_tests import CHANGED_CFG, change_settings, change_settings_and_leave

# A second change, made by the child after the parent's: subtraction only,
# 2 to 5, 3 minutes, sound on.
CHILD_CFG = bytes([7, 0, 0, 1, 0, 0, 2, 5, 3, 1])
# A file of root's that a child's link may point at; a save must never touch it.
VICTIM = bytes([99, 0, 1, 1, 1, 1, 4, 8, 9, 1]) + b" root's own bytes\n"


def owner(path):
    info = os.lstat(path)
    return info.st_uid, info.st_gid, stat.S_IMODE(info.st_mode)


def needs_root(test):
    return unittest.skipUnless(os.geteuid() == 0, "needs root: the parent runs as root, the child as nobody")(test)


class Owners(FaultTest):
    def child_play(self, files):
        """A play directory and its files that belong to the child (the user
        nobody), as a child's own directory does."""
        play = self.play(files)
        os.chown(play.dir, NOBODY.pw_uid, NOBODY.pw_gid)
        for name in files:
            os.chown(os.path.join(play.dir, name), NOBODY.pw_uid, NOBODY.pw_gid)
        return play

    def assertOneParameterLineAdded(self, old, new, pattern):
        self.assertTrue(new.startswith(old), new)
        self.assertRegex(new[len(old):].decode(), r"^ *\d+ +\d+ +\d+  Quest \(%s\r\n$" % pattern)

    @needs_root
    def test_roots_save_leaves_the_owners_file_in_the_owners_hands(self):
        play = self.child_play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        cfg = os.path.join(play.dir, "TALVEK.CFG")
        os.chmod(cfg, 0o640)
        change_settings_and_leave(play)  # the parent, as root
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual(owner(cfg), (NOBODY.pw_uid, NOBODY.pw_gid, 0o640))
        # The child's own save afterwards is saved, and logged.
        child = self.play(beside=play)
        logged = self.read(play, "RESULTS.TXT")
        child.start(["/C"], as_nobody=True)
        change_settings(child, CHILD_CFG)
        child.wait_for("Exit to DOS y/n (hit n to begin a TALVEK session): ")
        child.type("y")
        self.assertStopped(child, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHILD_CFG)
        self.assertEqual(owner(cfg), (NOBODY.pw_uid, NOBODY.pw_gid, 0o640))
        self.assertOneParameterLineAdded(logged, self.read(play, "RESULTS.TXT"), " sub \\)   min: 2  max: 5  dur: 3  sound: on")
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])

    def test_a_read_only_directory_saves_into_the_file_itself(self):
        # Run as the child in a directory not the child's, the files the
        # child's: nothing may be made beside TALVEK.CFG, but it may be written. A longer file
        # (14 bytes) ends up as the 10 new bytes, the same file (inode, owner,
        # mode), written at its start and then cut, never emptied first.
        longer = CFG_ALL_KINDS + b"tail"
        play = self.play({"TALVEK.CFG": longer, "RESULTS.TXT": RESULTS})
        cfg = os.path.join(play.dir, "TALVEK.CFG")
        give_to_child(*(os.path.join(play.dir, name) for name in ("TALVEK.CFG", "RESULTS.TXT")))
        closed_to_child(play.dir)
        os.chmod(cfg, 0o604)
        inode, owned = os.stat(cfg).st_ino, owner(cfg)
        traces = os.path.join(play.root, "traces")
        os.mkdir(traces)
        give_to_child(traces)
        trace = os.path.join(traces, "strace.log")
        # The program names the file relative to its directory.
        wrapper = ["strace", "-f", "-qq", "-o", trace, "-P", "TALVEK.CFG",
                   "-e", "trace=open,openat,creat,truncate,ftruncate,write,pwrite64"]
        change_settings_and_leave(play, as_nobody=True, wrapper=wrapper)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual((os.stat(cfg).st_ino, owner(cfg)), (inode, owned))
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG"])
        self.assertOneParameterLineAdded(RESULTS, self.read(play, "RESULTS.TXT"), " add mul \\)   min: 3  max: 9  dur: 7  sound: off")
        # What was done to the file, in order: no O_TRUNC, no cut below 10
        # bytes, the 10 bytes written at offset 0 before the cut to 10.
        with open(trace) as f:
            calls = [line.split(None, 1)[1] for line in f if not line.split(None, 1)[1].startswith("+++")]
        self.assertFalse([c for c in calls if "O_TRUNC" in c or re.match(r"(f?truncate)\(.*, 0\)", c)], calls)
        writes = [i for i, c in enumerate(calls) if re.match(r"pwrite64\(\d+, .*, 10, 0\) += 10", c)]
        cuts = [i for i, c in enumerate(calls) if re.match(r"ftruncate\(\d+, 10\) += 0", c)]
        self.assertEqual(len(writes), 1, calls)
        self.assertEqual(len(cuts), 1, calls)
        self.assertLess(writes[0], cuts[0], calls)

    def test_a_leftover_of_a_killed_save_is_removed_by_the_next_save(self):
        # A save killed with SIGKILL (it cannot be held) leaves its new file
        # beside TALVEK.CFG; the next save removes it once it is a minute
        # old. One only just left (a save under way elsewhere) stays.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS,
                          "TALVEK.CFG.new-k1LLed": CFG_ALL_KINDS[:4],
                          "TALVEK.CFG.new-Recent": CFG_ALL_KINDS[:4]})
        old = time.time() - 3600
        os.utime(os.path.join(play.dir, "TALVEK.CFG.new-k1LLed"), (old, old))
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)
        self.assertEqual(sorted(os.listdir(play.dir)), ["RESULTS.TXT", "TALVEK.CFG", "TALVEK.CFG.new-Recent"])

    @needs_root
    def test_a_read_only_log_is_left_alone_by_root(self):
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS})
        os.chmod(os.path.join(play.dir, "RESULTS.TXT"), 0o444)
        before = snapshot(play.dir)
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        self.assertEqual(snapshot(play.dir)["RESULTS.TXT"], before["RESULTS.TXT"])  # bytes and mode
        self.assertEqual(self.read(play, "TALVEK.CFG"), CHANGED_CFG)

    @needs_root
    def test_a_childs_links_are_not_followed_by_root(self):
        # TALVEK.CFG and RESULTS.TXT are links that the child (nobody) made
        # to root's file: root reads nothing through them and writes nothing
        # through them; the links stay as they are.
        for name in ("TALVEK.CFG", "RESULTS.TXT"):
            with self.subTest(link=name):
                files = {"TALVEK.CFG": CFG_ALL_KINDS, "RESULTS.TXT": RESULTS}
                del files[name]
                play = self.child_play(files)
                victim = os.path.join(play.root, "root-only")
                with open(victim, "wb") as f:
                    f.write(VICTIM)
                os.chmod(victim, 0o644)
                link = os.path.join(play.dir, name)
                os.symlink(victim, link)
                os.lchown(link, NOBODY.pw_uid, NOBODY.pw_gid)
                before = snapshot(play.dir)
                play.start(["/C"])
                # Not read: a settings file that cannot be opened counts 0.
                play.wait_for("Make any changes? y/n: ")
                count = re.findall(r"Number of times used: (\d+)", play.text())[-1]
                self.assertEqual(count, "0" if name == "TALVEK.CFG" else "7")
                change_settings(play, asked=True)
                play.wait_for("Exit to DOS y/n (hit n to begin a TALVEK session): ")
                play.type("y")
                self.assertStopped(play, 0)
                with open(victim, "rb") as f:
                    self.assertEqual(f.read(), VICTIM)
                self.assertEqual(os.readlink(link), victim)
                self.assertEqual(snapshot(play.dir)[name], before[name])
                self.assertEqual(owner(link)[:2], (NOBODY.pw_uid, NOBODY.pw_gid))

    @needs_root
    def test_roots_own_link_is_followed(self):
        # A link that root made itself is followed as ever: the log behind it
        # gets the parameter line.
        play = self.play({"TALVEK.CFG": CFG_ALL_KINDS})
        shared = os.path.join(play.root, "shared-log")
        with open(shared, "wb") as f:
            f.write(RESULTS)
        os.symlink(shared, os.path.join(play.dir, "RESULTS.TXT"))
        change_settings_and_leave(play)
        self.assertStopped(play, 0)
        with open(shared, "rb") as f:
            self.assertOneParameterLineAdded(RESULTS, f.read(), " add mul \\)   min: 3  max: 9  dur: 7  sound: off")


if __name__ == "__main__":
    main()
