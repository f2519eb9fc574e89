"""scripts/wine-run.sh with stand-ins for wine, wineboot and wineserver: a start that meets the
prefix's wineserver on its way out is tried again, and any other failure, or a stop asked of the
launcher, is the program's own, passed on at once."""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from stand_ins import calls_made, package_groups, script_folder

# The stand-in wine writes each start to the calls file; start N ends as line N of $OUTCOMES
# says, "STATUS MESSAGE" (MESSAGE on stderr), or, past the last line, runs the "program": it
# prints its arguments.
STAND_INS = {
    "wine": """\
        echo "wine $*" >>"$CALLS"
        outcome=$(printf '%s\\n' "$OUTCOMES" | sed -n "$(wc -l <"$CALLS")p")
        if [ -n "$outcome" ]; then
          echo "${outcome#* }" >&2
          exit "${outcome%% *}"
        fi
        echo "ran $*"
        """,
    "wineboot": "",
    "wineserver": "",
}
LOST = "1 wine client error:0: recvmsg: Connection reset by peer"
REFUSED = "1 wine: a wine server seems to be running, but I cannot connect to it."


class WineRun(unittest.TestCase):
    def launch(self, outcomes, path=None, args=("program.exe", "--version")):
        """Runs the launcher once, each start of wine ending as outcomes says (see STAND_INS),
        with PATH path if given; returns its result and how many times it started wine."""
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["wine-run.sh"], STAND_INS)
            prefix = os.path.join(folder, "prefix")
            os.makedirs(prefix)
            open(os.path.join(prefix, ".orvanta-ready"), "w").close()
            env.update(ORVANTA_WINEPREFIX=prefix, OUTCOMES="\n".join(outcomes))
            if path is not None:
                env["PATH"] = path
            result = subprocess.run([shutil.which("bash"), os.path.join(scripts, "wine-run.sh"),
                                     *args], env=env, capture_output=True, text=True,
                                    timeout=60, check=False)
            return result, len(calls_made(folder))

    def test_only_a_start_that_meets_the_server_going_is_tried_again(self):
        # Each start's messages are its own: one that met the server going and then the
        # program's own failure is that failure.
        own = "1 freeglut: Failed to create a window"
        for outcomes, status, starts in (
                ([], 0, 1),
                ([LOST], 0, 2),
                ([REFUSED], 0, 2),
                ([LOST] * 5, 1, 3),
                ([own], 1, 1),
                (["3 freeglut: no display"], 3, 1),
                # A program's own words that only look like Wine's
                (["1 freeglut: recvmsg: Connection reset by peer"], 1, 1),
                # A program that ends well whatever Wine said on its way
                ([REFUSED.replace("1", "0", 1)], 0, 1),
                ([LOST, own], 1, 2),
                ([LOST, REFUSED, own], 1, 3)):
            with self.subTest(outcomes=outcomes):
                result, started = self.launch(outcomes)
                self.assertEqual((result.returncode, started), (status, starts), result.stderr)
                self.assertEqual(result.stdout,
                                 "ran program.exe --version\n" if starts > len(outcomes) else "")
                for outcome in outcomes[:starts]:
                    self.assertIn(outcome.split(" ", 1)[1], result.stderr)

    def test_each_thing_missing_is_said_with_the_packages_that_bring_it(self):
        with tempfile.TemporaryDirectory() as empty:
            result, started = self.launch([], path=empty)
        self.assertEqual((result.returncode, result.stdout, started), (127, "", 0))
        self.assertEqual(result.stderr, "wine-run: Wine is not installed (no 'wine' on PATH; "
                                        "Debian packages wine and wine64)\n")
        # The packages named are ones ensure-packages.sh windows installs.
        for package in ("wine", "wine64"):
            self.assertIn(package, package_groups()["windows"])
        result, started = self.launch([], args=())
        self.assertEqual((result.returncode, result.stdout, started), (1, "", 0))
        self.assertTrue(result.stderr.endswith(": usage: wine-run.sh PROGRAM.exe [ARGUMENTS...]\n"),
                        result.stderr)

    def test_a_stop_asked_of_the_launcher_ends_the_program_and_is_not_tried_again(self):
        # The stand-in runs until stopped, and then says what a start that met the server going
        # says, so only the stop tells the two apart.
        running = {"wine": """\
            echo "wine $*" >>"$CALLS"
            trap 'echo "wine client error:0: recvmsg: Connection reset by peer" >&2; exit 3' TERM
            while :; do sleep 0.05; done
            """, "wineboot": "", "wineserver": ""}
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["wine-run.sh"], running)
            prefix = os.path.join(folder, "prefix")
            os.makedirs(prefix)
            open(os.path.join(prefix, ".orvanta-ready"), "w").close()
            env.update(ORVANTA_WINEPREFIX=prefix)
            launcher = subprocess.Popen(["bash", os.path.join(scripts, "wine-run.sh"),
                                         "program.exe"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, start_new_session=True)
            try:
                deadline = time.monotonic() + 30
                while not calls_made(folder):
                    self.assertLess(time.monotonic(), deadline, "wine never started")
                    time.sleep(0.05)
                time.sleep(0.5)  # for the launcher to reach its wait on wine
                launcher.terminate()
                _, err = launcher.communicate(timeout=10)
            finally:
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(launcher.pid, signal.SIGKILL)
                launcher.wait()
            self.assertEqual((launcher.returncode, len(calls_made(folder))), (3, 1), err)


class Prefix(unittest.TestCase):
    # wineboot makes the prefix, or fails when $BOOT_FAILS is set; wine says where it ran, and
    # which of Wine's own downloads it was told to leave alone.
    STAND_INS = {
        "wineboot": """\
            echo boot >>"$BOOTS"
            if [ -n "$BOOT_FAILS" ]; then echo "wineboot: no display driver" >&2; exit 1; fi
            mkdir -p "$WINEPREFIX"
            """,
        "wineserver": "",
        "wine": 'echo "ran $* in $WINEPREFIX, $WINEARCH, overrides $WINEDLLOVERRIDES"',
    }

    def test_the_build_folders_prefix_is_made_once_and_a_failure_to_make_it_said(self):
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["wine-run.sh"], self.STAND_INS)
            program = os.path.join(folder, "build", "src", "shell", "orvanta.exe")
            os.makedirs(os.path.dirname(program))
            open(os.path.join(folder, "build", "CMakeCache.txt"), "w").close()
            boots = os.path.join(folder, "boots")
            env.pop("ORVANTA_WINEPREFIX", None)
            env.update(BOOTS=boots, BOOT_FAILS="")

            def launch(**extra):
                return subprocess.run(["bash", os.path.join(scripts, "wine-run.sh"), program, "--version"], timeout=60,
                                      env=dict(env, **extra), capture_output=True, text=True)

            failed = launch(BOOT_FAILS="1")
            self.assertEqual(failed.returncode, 125, failed.stderr)
            self.assertIn("wineboot failed to make the Wine prefix", failed.stderr)
            self.assertIn("wineboot: no display driver", failed.stderr)
            prefix = os.path.join(folder, "build", "wine-prefix")
            # Mono and Gecko, which Wine would fetch, off.
            ran = f"ran {program} --version in {prefix}, win64, overrides "
            for _ in range(2):
                result = launch()
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout,
                                 ran + "mscoree,mshtml=;winemenubuilder.exe=d\n")
            with open(boots) as f:
                self.assertEqual(len(f.readlines()), 2)  # the one that failed, then once


if __name__ == "__main__":
    unittest.main()
