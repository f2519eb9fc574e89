"""The setup scripts' own behaviour, with stand-ins where they would install or build anything:
run_step's status and log (scripts/steps.sh), which every script's steps go through, and that
scripts/run.sh asks for the virtual X server exactly when there is no display."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from stand_ins import PACKAGE_TOOLS, calls_made, script_folder

SCRIPTS = os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "scripts")


def run_bash(script, env=None, cwd=None):
    return subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, **(env or {})), cwd=cwd)


class RunStep(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-steps-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.log = os.path.join(self.folder, "step.log")

    def run_steps(self, *steps):
        """Runs each step's command line through run_step into one log; returns each status."""
        script = f". {shlex.quote(os.path.join(SCRIPTS, 'steps.sh'))}\n" + "".join(
            f'run_step "" "$LOG" {step}; echo "status $?"\n' for step in steps)
        result = run_bash(script, env={"LOG": self.log})
        self.assertEqual(result.returncode, 0, result.stderr)
        return [int(line.split()[1]) for line in result.stdout.splitlines()], result.stderr

    def test_the_command_status_is_the_step_status(self):
        for command, status in (("true", 0), ("false", 1), ("sh -c 'exit 3'", 3)):
            with self.subTest(command=command):
                statuses, stderr = self.run_steps(command)
                self.assertEqual(statuses, [status])
                self.assertEqual("failed after" in stderr, status != 0, stderr)

    def test_a_failure_shows_the_log_and_where_it_is(self):
        _, stderr = self.run_steps("sh -c 'echo compiler said no; exit 2'")
        self.assertIn("(exit status 2)", stderr)
        self.assertIn("   compiler said no", stderr)
        self.assertIn(self.log, stderr)

    def test_each_step_adds_to_the_log(self):
        with open(self.log, "w") as f:
            f.write("before\n")
        statuses, _ = self.run_steps("echo configured", "sh -c 'echo built >&2'", "echo tested")
        self.assertEqual(statuses, [0, 0, 0])
        with open(self.log) as f:
            self.assertEqual(f.read(), "before\nconfigured\nbuilt\ntested\n")


# Stand-ins for run.sh: the package tools, and cmake, which "builds" a viewer that says it ran in
# the folder of the preset it builds (cmake --build --preset NAME ...), and python3 for the
# virtual X server's helper; each writes its command line to the calls file.
STAND_INS = dict(PACKAGE_TOOLS, **{
    "cmake": """\
        echo "cmake $*" >>"$CALLS"
        if [ "$1" = --build ]; then
          mkdir -p "build/$3/src/shell"
          printf '#!/bin/sh\\necho "viewer $*" >>"$CALLS"\\n' >"build/$3/src/shell/orvanta"
          chmod +x "build/$3/src/shell/orvanta"
        fi""",
    "python3": 'echo "python3 $*" >>"$CALLS"',
})


def package_groups():
    """packages.txt's groups, as ensure-packages.sh reads them: {purpose: [package, ...]}."""
    groups, purpose = {}, None
    with open(os.path.join(SCRIPTS, "packages.txt")) as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                purpose = line[1:line.index("]")]
                groups[purpose] = []
            elif line and not line.startswith("#") and purpose:
                groups[purpose].append(line)
    return groups


class RunScript(unittest.TestCase):
    def run_script(self, display):
        """scripts/run.sh on a machine with every package but the display group's (also where
        another group lists them); returns the stand-ins' calls."""
        groups = package_groups()
        installed = [name for purpose, names in groups.items() if purpose != "display"
                     for name in names if ":" not in name and name not in groups["display"]]
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(
                folder, ["run.sh", "steps.sh", "ensure-packages.sh", "packages.txt"], STAND_INS)
            for name in ("DISPLAY", "WAYLAND_DISPLAY"):
                env.pop(name, None)
            env["INSTALLED"] = "".join(f"installed {name} amd64 \\n" for name in installed)
            if display:
                env["DISPLAY"] = ":99"
            result = subprocess.run(["bash", os.path.join(scripts, "run.sh"), "--scale"],
                                    capture_output=True, text=True, env=env, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            return calls_made(folder)

    def test_without_a_display_it_installs_the_virtual_x_server_and_starts_the_viewer_in_it(self):
        calls = self.run_script(display=False)
        installs = [call for call in calls if call.startswith("apt-get install")]
        self.assertEqual(len(installs), 1, calls)
        self.assertIn(" xvfb", installs[0])
        self.assertEqual(sorted(installs[0].split()[4:]), sorted(package_groups()["display"]))
        self.assertTrue(calls[-1].startswith("python3 tests/support/xsession.py view"), calls)
        self.assertTrue(calls[-1].endswith(" build/release/src/shell/orvanta --scale"), calls)

    def test_with_a_display_it_installs_nothing_more_and_starts_the_viewer_there(self):
        calls = self.run_script(display=True)
        self.assertEqual([call for call in calls if call.startswith("apt-get")], [])
        self.assertEqual(calls[-1], "viewer --scale")
        self.assertIn("cmake --preset release", calls)


if __name__ == "__main__":
    unittest.main()
