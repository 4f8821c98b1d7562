"""Windows programs under Wine: a prefix of the test run's own, and the
program run in it through a pipe, in a pseudo-terminal (terminal.Terminal)
or on a test's X server (xserver.XServer, with openbox for focus).

A prefix costs seconds and hundreds of megabytes to make, so a test run makes
one (`python3 -m talvek_e2e.wine create DIR`, a CTest fixture) and every
Windows test uses it (`Prefix(DIR)`); `python3 -m talvek_e2e.wine remove DIR`
stops its server and deletes it. DIR holds the prefix itself (prefix/), the
sound set-up (alsa.conf, and sound/ for the recorded samples) and nothing else.

What Wine does here and the tests must allow for:
- the wine server keeps whatever output it was started with open for good, so
  it is started first, detached from every pipe; later calls are quick;
- a crash under a display opens a dialog that never closes: turned off once;
- the menu builder would write Start-menu files into $HOME: turned off, as are
  the .NET and HTML engines, which a fresh prefix would offer to install;
- without an ALSA device the sound driver prints its failures on every run:
  the ALSA configuration here makes a file device, which also records the
  samples the program plays (each opening of the device starts a new file);
- Enter is "\\r" in a pseudo-terminal (a "\\n" is echoed as ^J), and the
  console is drawn as a redrawn screen: read it through the terminal model.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from . import WAIT_S, end_process
from . import terminal as terminal_module

# The sound device: every opening records its raw samples into a file of its
# own (OUT, OUT.0001, ...), nothing is played.
ALSA_CONFIGURATION = """pcm.!default {
  type file
  slave.pcm "null"
  file "%s"
  format "raw"
  truncate false
}
"""


def windows_path(path):
    """A Unix path as a Windows program in the prefix names it (Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Prefix:
    """A Wine prefix made by the tests, in DIR (see the module's note)."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.path = os.path.join(self.root, "prefix")
        self.sound_dir = os.path.join(self.root, "sound")

    def environment(self, extra=None):
        """What every Wine call of the tests runs with: this prefix, 64-bit,
        quiet, no menu builder, no offers to install, the file sound device,
        a UTF-8 locale beneath."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
        env.pop("DISPLAY", None)
        env.update({
            "WINEARCH": "win64",
            "WINEPREFIX": self.path,
            "WINEDEBUG": "-all",
            "WINEDLLOVERRIDES": "winemenubuilder.exe=d;mscoree,mshtml=",
            "ALSA_CONFIG_PATH": "/usr/share/alsa/alsa.conf:" + os.path.join(self.root, "alsa.conf"),
            # Unix names and arguments as UTF-8, which Wine turns into Windows' wide ones.
            "LANG": "C.UTF-8",
        })
        env.update(extra or {})
        return {k: v for k, v in env.items() if v is not None}

    # --- made once per test run -------------------------------------------------

    def create(self):
        """Makes the prefix afresh and leaves its server running."""
        if os.path.exists(self.path):
            raise AssertionError("a prefix is already there: %s" % self.path)
        os.makedirs(self.sound_dir, exist_ok=True)
        os.makedirs(self.path)
        with open(os.path.join(self.root, "alsa.conf"), "w") as f:
            f.write(ALSA_CONFIGURATION % os.path.join(self.sound_dir, "OUT"))
        self.start_server()
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.environment(), check=True, timeout=300, **quiet)
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t",
                        "REG_DWORD", "/d", "0", "/f"], env=self.environment(), check=True, timeout=WAIT_S, **quiet)

    def start_server(self):
        """The prefix's server, detached from every output of the tests (it
        would hold them open for good), so that later calls are quick. It
        exits 2 when the prefix's server is already running."""
        started = subprocess.run(["wineserver", "-p"], env=self.environment(), stdin=subprocess.DEVNULL,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=WAIT_S)
        if started.returncode not in (0, 2):
            raise AssertionError("wineserver -p failed (%d)" % started.returncode)

    def stop_server(self):
        """Ends the prefix's server and every Windows process in it, and
        waits until the server is gone."""
        if os.path.isdir(self.path):
            for option in ("-k", "-w"):
                subprocess.run(["wineserver", option], env=self.environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=WAIT_S)

    def use_display(self, display):
        """Gives the prefix's desktop this X display. Wine's desktop process
        (explorer), which every window of the prefix stands on, takes the
        display of the program that starts it and keeps it while the server
        runs: so the server is started afresh, and the desktop with it on this
        display. Every Windows process of the prefix ends: the tests that use
        a display run alone (tests/windows/CMakeLists.txt)."""
        self.stop_server()
        self.start_server()
        subprocess.run(["wine", "cmd", "/c", "exit"], env=self.environment({"DISPLAY": display}),
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=True, timeout=WAIT_S)

    def remove(self):
        self.stop_server()
        shutil.rmtree(self.root, ignore_errors=True)

    def ensure_ready(self):
        """Fails plainly when the test run's prefix was not made (run the
        fixture that makes it), and starts its server if it has ended."""
        if not os.path.isdir(os.path.join(self.path, "drive_c", "windows", "system32")):
            raise AssertionError("no Wine prefix in %s: make it first (python3 -m talvek_e2e.wine create DIR)"
                                 % self.root)
        self.start_server()

    # --- the user's folders inside the prefix ------------------------------------

    def user_dir(self):
        """The user's profile in the prefix (C:\\users\\NAME)."""
        users = os.path.join(self.path, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public" and os.path.isdir(os.path.join(users, n))]
        if len(names) != 1:
            raise AssertionError("not one user in the prefix: %r" % names)
        return os.path.join(users, names[0])

    def local_app_data(self):
        return os.path.join(self.user_dir(), "AppData", "Local")

    def app_data(self):
        return os.path.join(self.user_dir(), "AppData", "Roaming")

    def start_menu_programs(self):
        return os.path.join(self.app_data(), "Microsoft", "Windows", "Start Menu", "Programs")

    def registry_key(self, key):
        """The values of a registry key as `reg query` prints them:
        {name: (type, data)}; None when there is no such key."""
        result = self.run(["reg", "query", key])
        if result.returncode != 0:
            return None
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            fields = line.strip().split(None, 2)
            if len(fields) >= 2 and fields[1].startswith("REG_"):
                values[fields[0]] = (fields[1], fields[2] if len(fields) == 3 else "")
        return values

    # --- running Windows programs ----------------------------------------------

    def sound_files(self):
        """The recorded sound, one file's bytes for each opening of the device."""
        names = sorted(n for n in os.listdir(self.sound_dir) if n.startswith("OUT"))
        result = []
        for name in names:
            with open(os.path.join(self.sound_dir, name), "rb") as f:
                result.append(f.read())
        return result

    def clear_sound(self):
        for name in os.listdir(self.sound_dir):
            os.remove(os.path.join(self.sound_dir, name))

    def run(self, command, cwd=None, input=b"", env=None, timeout_s=WAIT_S):
        """The command (a .exe and its arguments, or a program of Wine's own
        such as reg) through pipes: its CompletedProcess, output as bytes."""
        return subprocess.run(["wine", *command], cwd=cwd, input=input, capture_output=True,
                              env=self.environment(env), timeout=timeout_s)

    def terminal(self, command, cwd, env=None, display=None, **options):
        """The command in a pseudo-terminal of its own (terminal.Terminal), on
        the display when one is named (use_display). Wait for what the screen shows
        (wait_until_shown): the waits for a terminal mode and for the
        process's sleep see Wine's processes, not the program's console."""
        extra = dict(env or {})
        extra["TERM"] = "xterm"
        if display:
            self.use_display(display)
            extra["DISPLAY"] = display
        return WineConsole(["wine", *command], cwd, env=self.environment(extra), inherit_env=False, **options)


class WineConsole(terminal_module.Terminal):
    """A pseudo-terminal that Wine's console reads. The console puts the
    terminal into its raw mode only some moments after the program has
    started (and has already drawn its first prompt): keys typed before that
    meet the terminal's own line discipline, which echoes them and turns
    Enter's \\r into \\n. So a key is typed once the raw mode is on."""

    def type(self, keys):
        deadline = time.monotonic() + WAIT_S
        while self.input_mode() != "key" and self.running() and time.monotonic() < deadline:
            time.sleep(0.01)
        super().type(keys)


def shortcut(path):
    """What a Windows shortcut (.lnk) starts: {"target", "arguments",
    "working_dir", "description"}, the target as the path it names on the
    Windows side, the others "" where the shortcut has none."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"L\0\0\0" or len(data) < 0x4C:
        raise AssertionError("not a shortcut: %s" % path)
    flags = struct.unpack_from("<I", data, 0x14)[0]
    position = 0x4C
    if flags & 0x01:  # the target as a list of shell items: passed over
        position += 2 + struct.unpack_from("<H", data, position)[0]
    target = ""
    if flags & 0x02:  # where the target is: its local path
        info_size, _, info_flags, _, base_offset = struct.unpack_from("<IIIII", data, position)
        if info_flags & 0x01:
            base = data[position + base_offset:data.index(b"\0", position + base_offset)]
            target = base.decode("mbcs" if os.name == "nt" else "latin-1")
        position += info_size
    strings = {}
    wide = bool(flags & 0x80)
    for bit, name in ((0x04, "description"), (0x08, "relative_path"), (0x10, "working_dir"),
                      (0x20, "arguments"), (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, position)[0]
            size = count * (2 if wide else 1)
            text = data[position + 2:position + 2 + size]
            strings[name] = text.decode("utf-16-le" if wide else "latin-1").rstrip("\0")  # Wine counts the end
            position += 2 + size
    return {"target": target, "arguments": strings.get("arguments", ""),
            "working_dir": strings.get("working_dir", ""), "description": strings.get("description", "")}


class WindowManager:
    """openbox on a test's X server: without a window manager focus follows
    the pointer, and keys sent to a Windows window may go nowhere."""

    def __init__(self, x_server):
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env={**os.environ, "DISPLAY": x_server.display},
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + WAIT_S
        while True:  # running once it has taken the screen's window-manager selection
            check = x_server.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
            if check is not None and b"window id" in check.stdout:
                return
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise AssertionError("openbox did not start")
            time.sleep(0.05)

    def stop(self):
        end_process(self.process)


def main(arguments):
    """python3 -m talvek_e2e.wine create|remove LINK: the test run's prefix,
    made in a fresh temporary directory that LINK (in the build tree) names,
    or stopped and removed with its link.
    python3 -m talvek_e2e.wine run LINK PROGRAM.exe [ARGUMENT...]: the
    program run in that prefix with this process's output; its exit code."""
    if len(arguments) < 2 or arguments[0] not in ("create", "remove", "run") \
            or (arguments[0] == "run") != (len(arguments) > 2):
        sys.exit("usage: python3 -m talvek_e2e.wine create|remove LINK | run LINK PROGRAM [ARGUMENT...]")
    link = os.path.abspath(arguments[1])
    if arguments[0] == "run":
        prefix = Prefix(link)
        prefix.ensure_ready()
        sys.stdout.flush()
        sys.exit(subprocess.run(["wine", *arguments[2:]], stdin=subprocess.DEVNULL,
                                env=prefix.environment()).returncode)
    if os.path.lexists(link):  # a run that ended early left its prefix
        Prefix(link).remove()
        if os.path.lexists(link):
            os.remove(link)
    if arguments[0] == "create":
        root = tempfile.mkdtemp(prefix="talvek-wine-")
        os.symlink(root, link)
        try:
            Prefix(link).create()
        except BaseException:
            Prefix(link).remove()
            os.remove(link)
            raise


if __name__ == "__main__":
    main(sys.argv[1:])
