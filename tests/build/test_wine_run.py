"""scripts/wine-run.sh with stand-ins for wine, wineboot and wineserver: a start that meets the
prefix's wineserver on its way out is tried again, and any other failure is the program's own,
passed on at once."""

import os
import subprocess
import tempfile
import textwrap
import unittest

LAUNCHER = os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "scripts", "wine-run.sh")
# The stand-in wine fails its first FAILURES starts with MESSAGE on stderr and status 1, then
# runs the "program": it prints its arguments.
WINE = """\
    #!/bin/sh
    echo start >>"$STARTS"
    if [ "$(wc -l <"$STARTS")" -le "$FAILURES" ]; then
      echo "$MESSAGE" >&2
      exit 1
    fi
    echo "ran $*"
    """


class WineRun(unittest.TestCase):
    def launch(self, failures, message):
        """Runs the launcher once; returns its result and how many times it started wine."""
        with tempfile.TemporaryDirectory() as folder:
            bin_dir = os.path.join(folder, "bin")
            prefix = os.path.join(folder, "prefix")
            os.makedirs(bin_dir)
            os.makedirs(prefix)
            open(os.path.join(prefix, ".orvanta-ready"), "w").close()
            for name, body in (("wine", WINE), ("wineboot", "#!/bin/sh\n"),
                               ("wineserver", "#!/bin/sh\n")):
                path = os.path.join(bin_dir, name)
                with open(path, "w") as f:
                    f.write(textwrap.dedent(body))
                os.chmod(path, 0o755)
            starts = os.path.join(folder, "starts")
            open(starts, "w").close()
            env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"],
                       ORVANTA_WINEPREFIX=prefix, STARTS=starts, FAILURES=str(failures),
                       MESSAGE=message)
            result = subprocess.run(["bash", LAUNCHER, "program.exe", "--version"], env=env,
                                    capture_output=True, text=True, timeout=60, check=False)
            with open(starts) as f:
                return result, len(f.readlines())

    def test_a_start_that_meets_the_server_going_is_tried_again(self):
        for message in ("wine client error:0: recvmsg: Connection reset by peer",
                        "wine: a wine server seems to be running, but I cannot connect to it."):
            with self.subTest(message=message):
                result, starts = self.launch(1, message)
                self.assertEqual((result.returncode, starts), (0, 2), result.stderr)
                self.assertEqual(result.stdout, "ran program.exe --version\n")
        result, starts = self.launch(5, "wine client error:0: recvmsg: Connection reset by peer")
        self.assertEqual((result.returncode, starts), (1, 3))

    def test_the_programs_own_failure_is_passed_on_at_once(self):
        result, starts = self.launch(1, "freeglut: Failed to create a window")
        self.assertEqual((result.returncode, starts), (1, 1))
        self.assertIn("Failed to create a window", result.stderr)


if __name__ == "__main__":
    unittest.main()
