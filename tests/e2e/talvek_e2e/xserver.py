"""An X server of the test's own: Xvfb on the first free display number, which
the server finds itself and tells through -displayfd, so runs side by side
never collide."""

import os
import re
import select
import subprocess
import time

from . import WAIT_S, end_process


class XServer:
    """Xvfb with one screen of width x height. Xvfb resets itself whenever its
    last client leaves unless told not to (-noreset), and a client that
    connects during the reset is turned away: a test's own short-lived tools
    (xdotool looking for the window while the program starts) would make the
    program's first connection fail now and then. Kept from one client to the
    next, the server also keeps a keyboard layout that setxkbmap set."""

    def __init__(self, width=800, height=600):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_S
        try:
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
                chunk = os.read(read_end, 64) if ready else b""
                if not chunk:
                    raise AssertionError("Xvfb did not tell its display number")
                number += chunk
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_end)
        self.display = ":" + number.decode().strip()

    def run(self, *command, timeout_s=10):
        """The command's result on this display; None when it did not end in
        time (import waits for ever on a window that closes under it)."""
        try:
            return subprocess.run(list(command), env={**os.environ, "DISPLAY": self.display}, capture_output=True,
                                  timeout=timeout_s)
        except subprocess.TimeoutExpired:
            return None

    def set_keymap(self, layout):
        """The keyboard layout, set with setxkbmap and read back."""
        set_layout = self.run("setxkbmap", "-layout", layout)
        if set_layout is None or set_layout.returncode != 0:
            raise AssertionError("setxkbmap -layout %s failed" % layout)
        query = self.run("setxkbmap", "-query")
        if not re.search(r"^layout:\s+%s$" % layout, query.stdout.decode(), re.M):
            raise AssertionError("the layout is not %s:\n%s" % (layout, query.stdout.decode()))

    def stop(self):
        end_process(self.process)
