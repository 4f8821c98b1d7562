"""Runs talvek as a shell runs a foreground job, inside a terminal.

Usage: tty_job.py REPORT TALVEK [PARAMETER...]

Standard input must be the terminal. The program gets a process group of its
own and the terminal's foreground, as an interactive shell gives it, so
Ctrl+C reaches the program alone. Before and after the run the terminal's
settings are read with `stty -g`; the report (JSON) holds them and how the
program ended.
"""

import json
import os
import signal
import subprocess
import sys


def terminal_settings():
    return subprocess.run(["stty", "-g"], stdin=0, capture_output=True, text=True, check=True).stdout.strip()


def main():
    report_path, program, parameters = sys.argv[1], sys.argv[2], sys.argv[3:]
    before = terminal_settings()
    # Taking the terminal back from the job must not stop this process.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    child = os.fork()
    if child == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execv(program, [program] + parameters)
    try:
        os.setpgid(child, child)
    except OSError:
        pass  # the child was first
    _, status = os.waitpid(child, 0)
    os.tcsetpgrp(0, os.getpgrp())
    ending = {"exit_code": os.waitstatus_to_exitcode(status)}
    ending.update(before=before, after=terminal_settings())
    with open(report_path, "w", encoding="utf-8") as report:
        json.dump(ending, report)


if __name__ == "__main__":
    main()
