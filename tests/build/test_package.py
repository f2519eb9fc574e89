"""The Debian package of this build: its files, its control fields, lintian, and (as root) that it
installs, runs under Xvfb and replaces the other build's package."""

import contextlib
import fcntl
import os
import subprocess
import tempfile
import threading
import time
import unittest

from xsession import run_once, viewer

PACKAGE = os.environ["ORVANTA_PACKAGE_FILE"]
NAME = os.environ["ORVANTA_PACKAGE_NAME"]
OTHER = os.environ["ORVANTA_OTHER_PACKAGE_FILE"]
OTHER_NAME = os.environ["ORVANTA_OTHER_PACKAGE_NAME"]
ARCHITECTURE = os.environ["ORVANTA_DEB_ARCHITECTURE"]  # Debian's name, amd64 or arm64
FIRST_LINES = ["           Start Draw           ",
               "Projection Vector (x,y,z,q) (0.5 , 0.5 , 0.5 , 1)"]


def run(*args, check=True):
    return subprocess.run(list(args), check=check, capture_output=True, text=True)


FRONTEND_LOCK = "/var/lib/dpkg/lock-frontend"
LOCK_WAIT = 300  # seconds another package manager may hold dpkg's lock before the test gives up


@contextlib.contextmanager
def frontend_lock():
    """Holds dpkg's front-end lock, as apt does, waiting while another package manager has it."""
    with open(FRONTEND_LOCK, "w") as lock:
        deadline = time.monotonic() + LOCK_WAIT
        while True:
            try:
                fcntl.lockf(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise AssertionError(f"another package manager held {FRONTEND_LOCK} for "
                                         f"{LOCK_WAIT} s; dpkg could not run") from None
                time.sleep(1)
        try:
            yield
        finally:
            fcntl.lockf(lock, fcntl.LOCK_UN)


# Installing puts the package in the machine's one /usr and one dpkg database, which every suite
# on this machine (another checkout's, or CI's beside a developer's) would install into too: each
# holds this lock from the first look at what is installed to the last removal.
INSTALL_LOCK = "/run/lock/orvanta-package-install.lock"
INSTALL_LOCK_WAIT = 600  # seconds: another suite's whole install, run and removal, several times


@contextlib.contextmanager
def install_lock(path=INSTALL_LOCK, wait=INSTALL_LOCK_WAIT):
    """Holds the machine-wide lock of the suites that install these packages, waiting up to wait
    seconds for another; the lock file names its holder, for the message of one that waits."""
    # Opened without truncating: the holder's line stays readable while it holds the lock.
    with os.fdopen(os.open(path, os.O_RDWR | os.O_CREAT, 0o644), "r+") as lock:
        deadline = time.monotonic() + wait
        said = False
        while True:
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                lock.seek(0)
                holder = lock.read().strip() or "a process that has not said who it is"
                if time.monotonic() > deadline:
                    raise AssertionError(f"{path} held for {wait} s by {holder}; the package "
                                         "was not installed") from None
                if not said:
                    print(f"waiting for {path}, held by {holder}", flush=True)
                    said = True
                time.sleep(1)
        lock.seek(0)
        lock.truncate()
        lock.write(f"process {os.getpid()} of the suite in {os.environ['ORVANTA_BUILD_DIR']}, "
                   f"since {time.strftime('%H:%M:%S')}\n")
        lock.flush()
        try:
            yield
        finally:
            lock.seek(0)
            lock.truncate()
            lock.flush()
            fcntl.flock(lock, fcntl.LOCK_UN)


def dpkg(*args):
    """dpkg with its front-end lock held here, so that it waits for apt rather than failing."""
    with frontend_lock():
        return subprocess.run(["dpkg", *args], check=True, capture_output=True, text=True,
                              env=dict(os.environ, DPKG_FRONTEND_LOCKED="1"))


def installed(name):
    # By its architecture: a multiarch machine may have another architecture's package too.
    result = run("dpkg-query", "-W", "-f=${Status}", f"{name}:{ARCHITECTURE}", check=False)
    return result.returncode == 0 and "install ok installed" in result.stdout


def first_frame(binary):
    with viewer(binary) as running:
        return running.settle(1)[0]


class Package(unittest.TestCase):
    def test_contents(self):
        listing = run("dpkg-deb", "--contents", PACKAGE).stdout
        files = sorted(line.split()[-1] for line in listing.splitlines()
                       if not line.startswith("d"))
        self.assertEqual(files, sorted([
            "./usr/bin/orvanta", "./usr/share/applications/orvanta.desktop",
            f"./usr/share/doc/{NAME}/changelog.gz", f"./usr/share/doc/{NAME}/copyright",
            "./usr/share/man/man1/orvanta.1.gz",
            "./usr/share/metainfo/example.orvanta.Orvanta.metainfo.xml",
            "./usr/share/icons/hicolor/scalable/apps/orvanta.svg",
            "./usr/share/icons/hicolor/48x48/apps/orvanta.png",
            "./usr/share/icons/hicolor/128x128/apps/orvanta.png",
            "./usr/share/icons/hicolor/256x256/apps/orvanta.png"]))

    def test_every_entry_belongs_to_root(self):
        # Whoever made the package: dpkg would give its files the builder's ids.
        listing = run("dpkg-deb", "--contents", PACKAGE).stdout
        owners = {line.split()[1] for line in listing.splitlines()}
        self.assertEqual(owners, {"root/root"}, listing)

    def test_control_fields(self):
        def field(name):
            return run("dpkg-deb", "--field", PACKAGE, name).stdout.strip()

        self.assertEqual(field("Package"), NAME)
        self.assertEqual(field("Architecture"), ARCHITECTURE)
        self.assertTrue(PACKAGE.endswith(f"_{ARCHITECTURE}.deb"), PACKAGE)
        self.assertEqual(field("Conflicts"), OTHER_NAME)
        self.assertEqual(field("Replaces"), OTHER_NAME)
        depends = field("Depends")
        for library in ("libc6", "libglut3.12", "libstdc++6"):
            self.assertIn(library, depends)  # found by dpkg-shlibdeps from the binary

    def test_lintian_reports_no_errors_or_warnings(self):
        # Among them its checks of the icons, the desktop entry and the AppStream metadata.
        result = run("lintian", "--fail-on", "error,warning", PACKAGE, check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotRegex(result.stdout, r"(?m)^[EW]: ")

    def test_unpacked_binary_shows_its_first_frame(self):
        with tempfile.TemporaryDirectory() as root:
            run("dpkg-deb", "--extract", PACKAGE, root)
            frame = first_frame(os.path.join(root, "usr", "bin", "orvanta"))
        self.assertEqual(frame[:2], FIRST_LINES)
        self.assertEqual(len(frame), 8)

    @unittest.skipUnless(os.geteuid() == 0 and os.environ.get("ORVANTA_INSTALL_TESTS", "1") == "1",
                         "installing packages needs root")
    def test_installs_runs_and_replaces_the_other_build(self):
        with install_lock():
            self.install_run_and_replace()

    def install_run_and_replace(self):
        before = {name: installed(name) for name in (NAME, OTHER_NAME)}
        try:
            dpkg("--install", PACKAGE)
            self.assertTrue(installed(NAME))
            self.assertTrue(os.path.exists("/usr/share/man/man1/orvanta.1.gz"))
            self.assertIn("Orvanta", run("man", "-P", "cat", "orvanta", check=False).stdout +
                          run("zcat", "/usr/share/man/man1/orvanta.1.gz").stdout)
            self.assertEqual(first_frame("/usr/bin/orvanta")[:2], FIRST_LINES)
            self.assertRegex(run_once("--version", binary="/usr/bin/orvanta").stdout,
                             r"^orvanta \d+\.\d+\.\d+\n")
            if os.path.exists(OTHER):
                dpkg("--install", OTHER)
                self.assertTrue(installed(OTHER_NAME))
                self.assertFalse(installed(NAME))
                self.assertEqual(first_frame("/usr/bin/orvanta")[:2], FIRST_LINES)
        finally:
            for name in (NAME, OTHER_NAME):
                if installed(name) and not before[name]:
                    dpkg("--remove", name)


class InstallLock(unittest.TestCase):
    def test_a_second_suite_waits_is_told_who_holds_it_and_goes_on_once_released(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "install.lock")
            released = threading.Event()

            def hold():
                with install_lock(path):
                    held.set()
                    released.wait()

            held = threading.Event()
            first = threading.Thread(target=hold)
            first.start()
            try:
                self.assertTrue(held.wait(10))
                with self.assertRaises(AssertionError) as refused:
                    with install_lock(path, wait=1.5):
                        self.fail("the lock was taken while another held it")
                self.assertIn(f"held for 1.5 s by process {os.getpid()} of the suite in "
                              f"{os.environ['ORVANTA_BUILD_DIR']}, since ", str(refused.exception))
                threading.Timer(1.0, released.set).start()
                with install_lock(path, wait=30):
                    self.assertTrue(released.is_set())
            finally:
                released.set()
                first.join()
            with open(path) as lock:
                self.assertEqual(lock.read(), "")  # nobody holds it


if __name__ == "__main__":
    unittest.main()
