#!/usr/bin/env python3
"""Paging to the end of a large results log through a terminal, beside `cat`
of the same log through the same kind of terminal.

Usage: paging.py TALVEK [MEGABYTES [RUNS]]

A log of MEGABYTES (default 200) of drill lines is made in a fresh directory.
Each run starts `talvek /S` in a pseudo-terminal of 80 x 25 whose reader takes
everything written and answers every page prompt with Enter (typed ahead as
fast as the terminal takes it), and `cat RESULTS.TXT` in another such
terminal with the same reader. Runs alternate; the medians of the wall times
and their ratio are printed, with the goal (at most 1.2 x cat).
"""

import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time

GOAL = 1.2
LINE = b" 2026 12 22      add:(12/12) sub:(11/12) mul:(10/11) div:(9/9)   min: 1  max: 10  dur: 3\r\n"


def through_a_terminal(argv, directory, answer_pages):
    """Runs argv in a fresh pseudo-terminal until it ends; returns the wall
    time, the bytes it wrote and its exit status."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.environ["TERM"] = "xterm"
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)
    start = time.monotonic()
    shown = 0
    while True:
        readable, writable, _ = select.select([fd], [fd] if answer_pages else [], [], 10)
        if writable:
            try:
                os.write(fd, b"\n" * 64)
            except OSError:
                pass
        if readable:
            try:
                data = os.read(fd, 1 << 20)
            except BlockingIOError:
                continue
            except OSError:  # the program has ended and closed the terminal
                break
            if not data:
                break
            shown += len(data)
        if not readable and not writable:
            break
    _, status = os.waitpid(pid, 0)
    return time.monotonic() - start, shown, os.waitstatus_to_exitcode(status)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    talvek = os.path.abspath(sys.argv[1])
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    directory = tempfile.mkdtemp(prefix="talvek-paging-")
    try:
        with open(os.path.join(directory, "RESULTS.TXT"), "wb") as log:
            log.write(LINE * (megabytes * 1024 * 1024 // len(LINE)))
        cat_s, viewer_s = [], []
        for _ in range(runs):
            seconds, _, _ = through_a_terminal([shutil.which("cat"), "RESULTS.TXT"], directory, False)
            cat_s.append(seconds)
            seconds, _, status = through_a_terminal([talvek, "/S"], directory, True)
            if status != 0:
                sys.exit("talvek /S ended with %d" % status)
            viewer_s.append(seconds)
        cat, viewer = statistics.median(cat_s), statistics.median(viewer_s)
        ratio = viewer / cat
        print("paging a %d MB log to its end: talvek /S %.2f s, cat %.2f s (medians of %d), %.2f x cat, goal <= %.1f: %s"
              % (megabytes, viewer, cat, runs, ratio, GOAL, "met" if ratio <= GOAL else "NOT met"))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
