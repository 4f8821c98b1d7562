"""Runs a program as an interactive shell runs a foreground job.

Usage: foreground_job.py PROGRAM [PARAMETER...]

Standard input must be the terminal, of which this process is the session
leader. The program gets a process group of its own and the terminal's
foreground, as a shell gives it, so Ctrl+C reaches the program alone. This
process ends as the program did: with its exit code, or by its signal.
"""

import os
import signal
import sys


def main():
    program = sys.argv[1:]
    # Taking the terminal back from the job must not stop this process.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execv(program[0], program)
    try:
        os.setpgid(child, child)
    except OSError:
        pass  # the child was first
    _, status = os.waitpid(child, 0)
    os.tcsetpgrp(0, os.getpgrp())
    if os.WIFSIGNALED(status):
        signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
        os.kill(os.getpid(), os.WTERMSIG(status))
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
