"""The Windows setup file and the portable zip, under Wine: setup installs
silently for the user alone, makes the Start-menu entries and its entry in
the list of programs; the installed program runs; the uninstaller removes
what setup installed and leaves the children's folders.

installer.py PREFIX_LINK SETUP.exe ZIP VERSION [unittest options]
"""

import os
import shutil
import sys
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from talvek_e2e import WAIT_S, testing, wine  # noqa: E402

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TALVEK"
ENTRIES = ["TALVEK.lnk", "TALVEK settings.lnk", "TALVEK results.lnk"]


def desktop_menu_files():
    """What a desktop's menu holds of the user's own: the Start-menu entries
    must stay inside the prefix, not turn into .desktop and .menu files here."""
    home = os.path.expanduser("~")
    found = set()
    for folder in (".local/share/applications", ".config/menus", ".local/share/desktop-directories"):
        for directory, _, names in os.walk(os.path.join(home, folder)):
            found.update(os.path.join(directory, name) for name in names)
    return found


def files_under(directory):
    """{name: bytes} of the files in the directory (not below it)."""
    result = {}
    for name in os.listdir(directory):
        path = os.path.join(directory, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                result[name] = f.read()
    return result


class SetupAndUninstall(unittest.TestCase):

    def setUp(self):
        self.prefix = wine.Prefix(testing.argument(0))
        self.prefix.ensure_ready()
        self.setup_file, self.zip_file = testing.argument(1), testing.argument(2)
        self.version = testing.argument(3, path=False)
        self.install_dir = os.path.join(self.prefix.local_app_data(), "Programs", "TALVEK")
        self.menu_dir = os.path.join(self.prefix.start_menu_programs(), "TALVEK")
        self.children_dir = os.path.join(self.prefix.app_data(), "TALVEK")
        self.assertFalse(os.path.exists(self.install_dir), "installed before the test")
        self.addCleanup(self.remove_installation)

    def remove_installation(self):
        """What a failed case left, taken away for the next one."""
        for directory in (self.install_dir, self.menu_dir, self.children_dir):
            shutil.rmtree(directory, ignore_errors=True)
        self.prefix.run(["reg", "delete", UNINSTALL_KEY, "/f"])

    def zipped(self):
        """{name: bytes} of the zip's files, which all lie in TALVEK-VERSION/."""
        result = {}
        with zipfile.ZipFile(self.zip_file) as archive:
            for entry in archive.infolist():
                folder, _, name = entry.filename.partition("/")
                self.assertEqual(folder, "TALVEK-" + self.version, entry.filename)
                if name:
                    result[name] = archive.read(entry)
        return result

    def uninstall(self, uninstaller):
        """Runs the uninstaller silently. It hands its work to a copy of itself
        and returns at once, so the test waits for the program's folder to go."""
        self.assertEqual(self.prefix.run([uninstaller, "/S"]).returncode, 0)
        deadline = time.monotonic() + WAIT_S
        while os.path.exists(self.install_dir):
            if time.monotonic() > deadline:
                self.fail("the uninstaller left %r" % os.listdir(self.install_dir))
            time.sleep(0.05)

    def test_silent_install_entries_program_and_uninstall(self):
        menu_before = desktop_menu_files()
        ran = self.prefix.run([self.setup_file, "/S"])
        self.assertEqual(ran.returncode, 0, ran.stderr)
        self.assertEqual(desktop_menu_files() - menu_before, set(), "Wine's menu builder wrote into the home")

        # The zip's files, and the uninstaller, are what setup installed, byte for byte.
        installed = files_under(self.install_dir)
        zipped = self.zipped()
        self.assertIn("uninstall.exe", installed)
        self.assertEqual({k: v for k, v in installed.items() if k != "uninstall.exe"}, zipped)
        for name in ("LICENCE.txt", "README.txt", "TALVEK.DOC", "TALVEK.CFG", "TALVEK.FNT"):
            self.assertIn(name, installed)
        licence = installed["LICENCE.txt"].decode("utf-8")
        self.assertIn("MIT License", licence)
        self.assertIn("Bitstream Vera", licence)  # the font's notice
        self.assertNotIn("\n", licence.replace("\r\n", ""), "Windows line ends throughout")

        # The Start-menu entries run the program from the installed folder.
        programs = [name for name in installed if name.endswith(".exe") and name != "uninstall.exe"]
        launcher = "talvek-launch.exe" in programs
        entries = ENTRIES + (["TALVEK progress.lnk"] if launcher else [])
        self.assertEqual(sorted(os.listdir(self.menu_dir)), sorted(entries))
        windows_install_dir = self.prefix.run(["cmd", "/c", "echo", "%LOCALAPPDATA%\\Programs\\TALVEK"])
        install_dir_name = windows_install_dir.stdout.decode().strip()
        arguments = {"TALVEK.lnk": "", "TALVEK settings.lnk": "/C", "TALVEK results.lnk": "/S",
                     "TALVEK progress.lnk": "--progress"}
        for entry in entries:
            link = wine.shortcut(os.path.join(self.menu_dir, entry))
            started = "talvek-launch.exe" if launcher else "talvek.exe"
            self.assertEqual(link["target"].lower(), (install_dir_name + "\\" + started).lower(), entry)
            self.assertEqual(link["arguments"], arguments[entry], entry)
            if not launcher:  # the drill runs in the user's own TALVEK folder
                self.assertTrue(link["working_dir"].lower().endswith("\\appdata\\roaming\\talvek"), link)

        # Windows' list of programs has it, for this user, with its uninstaller.
        key = self.prefix.registry_key(UNINSTALL_KEY)
        self.assertIsNotNone(key, "no uninstall entry")
        self.assertEqual(key["DisplayName"], ("REG_SZ", "TALVEK"))
        self.assertEqual(key["DisplayVersion"], ("REG_SZ", self.version))
        self.assertEqual(key["InstallLocation"][1].lower(), install_dir_name.lower())
        self.assertEqual(key["UninstallString"][1].lower(), ('"%s\\uninstall.exe"' % install_dir_name).lower())

        # The installed programs run.
        if "talvek.exe" in programs:
            manual = self.prefix.run([os.path.join(self.install_dir, "talvek.exe"), "/?"], input=b"\r\n" * 100,
                                     cwd=self.prefix.app_data())
            first_line = installed["TALVEK.DOC"].split(b"\r\n")[0].split(b"\n")[0].strip()
            self.assertIn(first_line, manual.stdout, "the manual through a pipe")
        if "talvek-report.exe" in programs:
            report = self.prefix.run([os.path.join(self.install_dir, "talvek-report.exe"), "--version"])
            self.assertEqual(report.stdout.replace(b"\r\n", b"\n"), b"talvek-report %s\n" % self.version.encode())

        # A child's folder with its results, which the uninstaller leaves, and
        # the child's own Start-menu entry, which goes with the program: made
        # by the installed launcher where there is one.
        child = os.path.join(self.children_dir, "Ada")
        if launcher:
            self.prefix.run([os.path.join(self.install_dir, "talvek-launch.exe"), "Ada"], input=b"")
            link = wine.shortcut(os.path.join(self.menu_dir, "TALVEK for Ada.lnk"))
            self.assertEqual(link["target"].lower(), (install_dir_name + "\\talvek-launch.exe").lower())
            self.assertEqual(link["arguments"], "Ada")
        os.makedirs(child, exist_ok=True)
        with open(os.path.join(child, "RESULTS.TXT"), "wb") as f:
            f.write(b"a child's results\r\n")
        if not launcher:
            shutil.copy(os.path.join(self.menu_dir, "TALVEK.lnk"), os.path.join(self.menu_dir, "TALVEK for Ada.lnk"))

        self.uninstall(os.path.join(self.install_dir, "uninstall.exe"))
        self.assertFalse(os.path.exists(self.menu_dir), "the Start-menu entries stay")
        self.assertIsNone(self.prefix.registry_key(UNINSTALL_KEY), "the uninstall entry stays")
        with open(os.path.join(child, "RESULTS.TXT"), "rb") as f:
            self.assertEqual(f.read(), b"a child's results\r\n")

    def test_uninstall_leaves_what_the_user_put_beside_the_program(self):
        self.assertEqual(self.prefix.run([self.setup_file, "/S"]).returncode, 0)
        with open(os.path.join(self.install_dir, "MY NOTES.TXT"), "wb") as f:
            f.write(b"kept\r\n")
        self.assertEqual(self.prefix.run([os.path.join(self.install_dir, "uninstall.exe"), "/S"]).returncode, 0)
        deadline = time.monotonic() + WAIT_S
        while os.path.exists(os.path.join(self.install_dir, "uninstall.exe")):
            self.assertLess(time.monotonic(), deadline, "the uninstaller did not finish")
            time.sleep(0.05)
        self.assertEqual(os.listdir(self.install_dir), ["MY NOTES.TXT"])
        os.remove(os.path.join(self.install_dir, "MY NOTES.TXT"))
        os.rmdir(self.install_dir)


if __name__ == "__main__":
    testing.main("PREFIX_LINK", "SETUP", "ZIP", "VERSION")
