"""The scripts' own behaviour, with stand-ins where they would install, build or run anything:
run_step's status, log and progress line (scripts/steps.sh), which every script's steps go
through; that scripts/run.sh asks for the virtual X server exactly when there is no display and
starts the order asked for; that the benchmark and picture scripts say which build failed; the
format check's formatter and files, and clang-tidy's runs (lint.sh, tidy.py); the whole suite's
run (test.sh), the packages (package.sh), the Node packages (ensure-puppeteer.sh,
ensure-clang-format.sh) and the arm64 launcher (qemu-run.sh)."""

import json
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import unittest

from stand_ins import (PACKAGE_TOOLS, VIEWER_BUILD, calls_made, dpkg_database, files_under,
                       package_groups, script_folder)

SCRIPTS = os.path.join(os.environ["ORVANTA_SOURCE_DIR"], "scripts")


def run_bash(script, env=None, cwd=None, stdin=None):
    return subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=60,
                          env=dict(os.environ, **(env or {})), cwd=cwd, input=stdin)


class RunStep(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvanta-steps-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.log = os.path.join(self.folder, "step.log")

    def run_steps(self, *steps):
        """Runs each step's command line through run_step into one log; returns each status."""
        script = f". {shlex.quote(os.path.join(SCRIPTS, 'steps.sh'))}\n" + "".join(
            f'run_step "" "$LOG" {step}; echo "status $?"\n' for step in steps)
        # A step never waits on the caller's terminal: here the caller's input has a line.
        result = run_bash(script, env={"LOG": self.log}, stdin="y\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        return [int(line.split()[1]) for line in result.stdout.splitlines()], result.stderr

    def test_the_command_status_is_the_step_status(self):
        for command, status in (("true", 0), ("false", 1), ("sh -c 'exit 3'", 3),
                                ("sh -c 'read answer'", 1)):
            with self.subTest(command=command):
                statuses, stderr = self.run_steps(command)
                self.assertEqual(statuses, [status])
                self.assertEqual("failed after" in stderr, status != 0, stderr)

    def test_a_failure_shows_the_log_and_where_it_is(self):
        _, stderr = self.run_steps("sh -c 'seq 100; echo compiler said no; exit 2'")
        self.assertIn("(exit status 2)", stderr)
        self.assertIn("   compiler said no", stderr)
        self.assertIn("   70\n", stderr)
        self.assertNotIn("   1\n", stderr)
        self.assertIn(self.log, stderr)

    def test_each_step_adds_to_the_log(self):
        with open(self.log, "w") as f:
            f.write("before\n")
        statuses, _ = self.run_steps("echo configured", "sh -c 'echo built >&2'", "echo tested")
        self.assertEqual(statuses, [0, 0, 0])
        with open(self.log) as f:
            self.assertEqual(f.read(), "before\nconfigured\nbuilt\ntested\n")

    # run_step's clock is bash's SECONDS and its pause sleep: here the clock starts at $START and
    # each pause moves it on by one second, to 35 s after the start, where the command is let
    # finish with status $STATUS.
    HEARTBEAT = """. "$STEPS"
        fake=$START
        sleep() {
          command sleep 0.02
          if [ "$fake" -lt $((START + 35)) ]; then fake=$((fake + 1)); else : >"$DONE"; fi
          SECONDS=$fake
        }
        SECONDS=$START
        steps_tag=${TAG:-}
        finish='until [ -e "$DONE" ]; do sleep 0.01; done; exit $STATUS'
        run_step building "$LOG" sh -c "$OUTPUT; $finish"
        echo "status $?"
        """

    def heartbeat(self, output, start=0, status=0, tag=""):
        """Runs a step of 35 s that prints output, its clock started at start; returns what it
        printed after its label, line by line."""
        with tempfile.TemporaryDirectory() as folder:
            result = run_bash(self.HEARTBEAT, env={
                "STEPS": os.path.join(SCRIPTS, "steps.sh"), "LOG": os.path.join(folder, "step.log"),
                "DONE": os.path.join(folder, "done"), "OUTPUT": output, "START": str(start),
                "STATUS": str(status), "TAG": tag})
        self.assertEqual((result.returncode, result.stdout), (0, f"status {status}\n"),
                         result.stderr)
        label, *lines = result.stderr.split("\n")
        self.assertEqual(label, "building")
        self.assertEqual(lines[-1], "", result.stderr)
        return lines[:-1]

    def assertAbout(self, line, seconds):
        # Real time adds a second to the clock now and then, when one begins between its
        # setting and its reading.
        found = re.search(r"(\d+) s\b", line)
        self.assertIsNotNone(found, line)
        self.assertLessEqual(abs(int(found.group(1)) - seconds), 2, line)

    def test_a_long_step_says_every_ten_seconds_how_long_it_has_run_and_its_latest_line(self):
        long_line = "9" * 200
        for output, latest in (("echo configured; echo compiling 1 of 2", "compiling 1 of 2"),
                               ("true", "(no output yet)"),
                               # a carriage return, as a progress bar writes, would turn back
                               # the terminal's line
                               ("printf 'at 10%%\\rat 20%%\\n'", "at 10%at 20%"),
                               (f"echo {long_line}", long_line[:110])):
            with self.subTest(output=output):
                lines = self.heartbeat(output)
                self.assertEqual([line.split(" s: ", 1)[1] for line in lines], [latest] * 3)
                for line, seconds in zip(lines, (10, 20, 30)):
                    self.assertRegex(line, r"^   \d+ s: ")
                    self.assertAbout(line, seconds)
        # Where two steps run at once, each progress line says whose it is.
        lines = self.heartbeat("echo compiling", tag="arm64 build")
        self.assertEqual(len(lines), 3, lines)
        for line in lines:
            self.assertRegex(line, r"^   arm64 build, \d+ s: compiling$")

    def test_the_step_counts_its_own_time_whenever_in_the_run_it_starts(self):
        # A step of a long run starts with the shell's clock well on; one that fails says how
        # long it ran, after its progress lines.
        for start, status in ((0, 1), (5, 0), (95, 1), (1000, 0), (86400, 1)):
            with self.subTest(start=start, status=status):
                lines = self.heartbeat("echo compiling", start=start, status=status)
                self.assertEqual(len(lines), 6 if status else 3, lines)
                for line, seconds in zip(lines, (10, 20, 30)):
                    self.assertRegex(line, r"^   \d+ s: compiling$")
                    self.assertAbout(line, seconds)
                if status:
                    self.assertRegex(lines[3], r"^failed after \d+ s \(exit status 1\): sh ")
                    self.assertAbout(lines[3], 35)

# Stand-ins for run.sh: the package tools, a cmake that builds a stand-in viewer, and python3 for
# the virtual X server's script; each writes its command line to the calls file.
STAND_INS = dict(PACKAGE_TOOLS, cmake=VIEWER_BUILD, python3='echo "python3 $*" >>"$CALLS"')


def viewed(order, preset):
    """run.sh's last command without a display: the scripts' own viewer module (never a test
    helper) starts the built viewer with the arguments given and saves its first frame's picture
    under build/."""
    return (f"python3 scripts/lib/xview.py view --picture build/first-frame-{order}.png "
            f"{preset_folder(preset)}/src/shell/orvanta --scale")


class RunScript(unittest.TestCase):
    def run_script(self, display, *args):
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
            env["DPKG_DATABASE"] = dpkg_database(
                ("install ok installed", name, "amd64") for name in installed)
            if display:
                env["DISPLAY"] = ":99"
            env["VIEWER_FOLDERS"] = f"{preset_folder('release')} {preset_folder('alternate')}"
            result = subprocess.run(["bash", os.path.join(scripts, "run.sh"), *args, "--scale"],
                                    capture_output=True, text=True, env=env, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            return calls_made(folder)

    def test_without_a_display_it_installs_the_virtual_x_server_and_starts_the_viewer_in_it(self):
        calls = self.run_script(display=False)
        installs = [call for call in calls if call.startswith("apt-get install")]
        self.assertEqual(len(installs), 1, calls)
        self.assertIn(" xvfb", installs[0])
        self.assertEqual(sorted(installs[0].split()[4:]), sorted(package_groups()["display"]))
        self.assertEqual(calls[-1], viewed("primary", "release"))

    def test_with_a_display_it_installs_nothing_more_and_starts_the_viewer_there(self):
        calls = self.run_script(display=True)
        self.assertEqual([call for call in calls if call.startswith("apt-get")], [])
        self.assertEqual(calls[-1], f"viewer {preset_folder('release')} --scale")
        self.assertIn("cmake --preset release", calls)

    def test_the_alternate_order_is_built_and_started_with_or_without_a_display(self):
        folder = preset_folder("alternate")
        for display, started in ((True, f"viewer {folder} --scale"),
                                 (False, viewed("alternate", "alternate"))):
            with self.subTest(display=display):
                calls = self.run_script(display, "--alternate")
                self.assertIn("cmake --preset alternate", calls)
                self.assertTrue(any(call.startswith("cmake --build --preset alternate ")
                                    for call in calls), calls)
                self.assertEqual(calls[-1], started)


class BuildingScripts(unittest.TestCase):
    # A cmake that fails when its arguments begin with $FAIL, saying so; the packages and Node's
    # modules are there, and python3 stands in for the helpers that run what was built.
    STAND_INS = {
        "cmake": """\
            case "$*" in
              "$FAIL"*) echo "cmake: no compiler for $*"; exit 1 ;;
            esac
            echo "cmake $*" >>"$CALLS"
            """,
        "python3": 'echo "python3 $*" >>"$CALLS"',
    }

    def test_a_failing_build_says_which_step_failed_with_its_last_lines_and_its_log(self):
        for script, failing, log in (
                ("bench.sh", "--preset bench", "bench.log"),
                ("bench.sh", "--build --preset bench", "bench.log"),
                ("screenshots.sh", "--preset release", "screenshots.log"),
                ("screenshots.sh", "--build --preset arm64", "screenshots.log"),
                ("screenshots.sh", "--build --preset web", "screenshots.log")):
            with self.subTest(script=script, failing=failing), \
                    tempfile.TemporaryDirectory() as folder:
                scripts, env = script_folder(folder, [script, "steps.sh"], self.STAND_INS)
                for helper in ("ensure-packages.sh", "ensure-puppeteer.sh"):
                    with open(os.path.join(scripts, helper), "w") as f:
                        f.write("exit 0\n")
                    os.chmod(os.path.join(scripts, helper), 0o755)
                env["FAIL"] = failing
                result = subprocess.run(["bash", os.path.join(scripts, script)],
                                        capture_output=True, text=True, env=env, timeout=60)
                self.assertNotEqual(result.returncode, 0, result.stderr)
                self.assertIn(f"(exit status 1): cmake {failing}", result.stderr)
                self.assertIn(f"   cmake: no compiler for {failing}", result.stderr)
                self.assertIn(os.path.join(folder, "build", "logs", log), result.stderr)

    def test_the_format_check_runs_the_pinned_formatter_on_all_cpp_even_without_git(self):
        sources = ["src/shell/main.cpp", "src/shell/input.h", "platform/web/keys.cpp",
                   "tests/web/keys_test.cpp", "bench/reference_sphere.h"]
        with tempfile.TemporaryDirectory() as folder:
            # The pinned formatter, installed by npm, runs under node; the distribution's
            # clang-format is never asked.
            scripts, env = script_folder(folder, ["lint.sh", "ensure-clang-format.sh",
                                                  "ensure-node-packages.sh"], {
                "git": "exit 128",
                "npm": """\
                    mkdir -p node_modules/@wasm-fmt/clang-format
                    echo '{}' >node_modules/@wasm-fmt/clang-format/package.json
                    : >node_modules/@wasm-fmt/clang-format/clang-format-cli.cjs
                    """,
                "node": '[ -f "$1" ] && printf "%s\\n" "$@" >>"$CALLS"',
                "clang-format": 'echo "the distribution clang-format" >>"$CALLS"'})
            shutil.copytree(os.path.join(SCRIPTS, "lint"), os.path.join(scripts, "lint"))
            for name in sources + ["docs/notes.txt"]:
                os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
                open(os.path.join(folder, name), "w").close()
            result = subprocess.run(["bash", os.path.join(folder, "scripts", "lint.sh"), "format"],
                                    capture_output=True, text=True, env=env, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            calls = calls_made(folder)
            self.assertEqual(calls[0], os.path.join(
                folder, "build", "lint", "node_modules", "@wasm-fmt", "clang-format",
                "clang-format-cli.cjs"))
            self.assertEqual(calls[1:3], ["--dry-run", "--Werror"])  # any change is a failure
            self.assertEqual(sorted(calls[3:]), sorted(sources))

    def test_clang_tidy_checks_each_compile_command_once_two_at_a_time_and_fails_on_any(self):
        # Two targets compile a.cpp alike, b.cpp is compiled for each order; c.cpp is not one of
        # the files asked for. The stand-in says what it checked, under which command, waiting
        # for a second check to begin first (so never alone while another is due), and finds
        # fault with b.cpp's alternate order.
        def entry(name, target, *flags):
            return {"directory": "/b", "file": f"{folder}/src/{name}",
                    "command": " ".join(["c++", *flags, "-o", f"{target}.o", "-c",
                                         f"{folder}/src/{name}"])}

        with tempfile.TemporaryDirectory() as folder:
            _, env = script_folder(folder, ["lint.sh", "tidy.py"], {"clang-tidy": """\
                for arg; do file=$arg; done
                database=$(tr -d '\\n' <"$2/compile_commands.json")
                echo "start $file" >>"$CALLS"
                for i in $(seq 100); do
                  [ "$(grep -c start "$CALLS")" -ge 2 ] && break
                  sleep 0.05
                done
                echo "checked $* | $database" >>"$CALLS"
                case "$database" in
                  *ORDER=1*) echo "$file:1:1: error: alternate [check]"; exit 1 ;;
                esac
                """})
            os.makedirs(os.path.join(folder, "src"))
            os.makedirs(os.path.join(folder, "build"))
            for name in ("a.cpp", "b.cpp"):
                open(os.path.join(folder, "src", name), "w").close()
            with open(os.path.join(folder, "build", "compile_commands.json"), "w") as f:
                json.dump([entry("a.cpp", "one", "-O2"), entry("b.cpp", "primary", "-DORDER=0"),
                           entry("a.cpp", "two", "-O2"), entry("b.cpp", "alternate", "-DORDER=1"),
                           entry("c.cpp", "three")], f)
            two = sorted(os.sched_getaffinity(0))[:2]
            if len(two) < 2:
                self.skipTest("one core")
            result = subprocess.run(
                ["bash", os.path.join(folder, "scripts", "lint.sh"), "tidy", "build"],
                capture_output=True, text=True, env=env, timeout=60,
                preexec_fn=lambda: os.sched_setaffinity(0, two))
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn(f"{folder}/src/b.cpp:1:1: error: alternate [check]", result.stdout)
            calls = calls_made(folder)
            # Both files begun before either check ended.
            self.assertEqual(sorted(calls[:2]), [f"start {folder}/src/{name}"
                                                 for name in ("a.cpp", "b.cpp")], calls)
            checked = sorted((call.split(" | ")[0].split()[-1],
                              [entry["command"] for entry in json.loads(call.split(" | ")[1])])
                             for call in calls if call.startswith("checked "))
            self.assertEqual(checked, [
                (f"{folder}/src/a.cpp", [entry("a.cpp", "one", "-O2")["command"]]),
                (f"{folder}/src/b.cpp", [entry("b.cpp", "primary", "-DORDER=0")["command"]]),
                (f"{folder}/src/b.cpp", [entry("b.cpp", "alternate", "-DORDER=1")["command"]])])
            for call in calls:
                if call.startswith("checked "):
                    self.assertEqual(call.split()[1], "-p")
                    self.assertIn("--quiet", call.split(" | ")[0].split())

    def test_clang_tidy_fails_on_an_error_it_prints_whatever_its_status(self):
        # clang-tidy 14 says a .clang-tidy it cannot read is wrong, then checks with its
        # defaults and exits 0.
        for output, status, expected in (
                ("", 0, 0),
                ("5166 warnings generated.", 0, 0),
                ("/s/.clang-tidy:324:3: error: not a sequence", 0, 1),
                ("/s/src/a.cpp:1:1: error: finding [check,-warnings-as-errors]", 1, 1)):
            with self.subTest(output=output, status=status), \
                    tempfile.TemporaryDirectory() as folder:
                _, env = script_folder(folder, ["lint.sh", "tidy.py"], {
                    "clang-tidy": f"echo {shlex.quote(output)}; exit {status}"})
                os.makedirs(os.path.join(folder, "src"))
                os.makedirs(os.path.join(folder, "build"))
                source = os.path.join(folder, "src", "a.cpp")
                open(source, "w").close()
                with open(os.path.join(folder, "build", "compile_commands.json"), "w") as f:
                    json.dump([{"directory": "/b", "file": source,
                                "command": f"c++ -o a.o -c {source}"}], f)
                result = subprocess.run(
                    ["bash", os.path.join(folder, "scripts", "lint.sh"), "tidy", "build"],
                    capture_output=True, text=True, env=env, timeout=60)
                self.assertEqual(result.returncode, expected, result.stdout + result.stderr)
                self.assertIn(output, result.stdout)


with open(os.path.join(SCRIPTS, "..", "CMakePresets.json")) as f:
    ALL_PRESETS = json.load(f)
PRESETS = {preset["name"]: preset for preset in ALL_PRESETS["configurePresets"]}
PACKAGE_PRESETS = {preset["name"]: preset for preset in ALL_PRESETS["packagePresets"]}


class NodeModules(unittest.TestCase):
    def test_packages_are_installed_again_only_when_the_lock_changed_or_they_are_gone(self):
        for script, locks, package in (
                ("ensure-puppeteer.sh", "tests/web", "puppeteer-core"),
                ("ensure-clang-format.sh", "scripts/lint", "@wasm-fmt/clang-format")):
            with self.subTest(script=script), tempfile.TemporaryDirectory() as folder:
                self.check_installs(folder, script, locks, package)

    def check_installs(self, folder, script, locks, package):
        scripts, env = script_folder(folder, [script, "ensure-node-packages.sh"], {"npm": f"""\
            echo "npm $*" >>"$CALLS"
            mkdir -p node_modules/{package}
            echo '{{}}' >node_modules/{package}/package.json
            """})
        locks = os.path.join(folder, locks)
        os.makedirs(locks, exist_ok=True)
        dest = os.path.join(folder, "node")

        def lock(version):
            for name in ("package.json", "package-lock.json"):
                with open(os.path.join(locks, name), "w") as f:
                    f.write(f'{{"version": "{version}"}}\n')

        def run(change=None):
            if change:
                change()
            result = subprocess.run(["bash", os.path.join(scripts, script), dest],
                                    capture_output=True, text=True, env=env, timeout=60)
            self.assertEqual(result.returncode, 0, result.stderr)
            return len(calls_made(folder))

        self.assertEqual(run(lambda: lock("1")), 1)
        self.assertEqual(calls_made(folder), ["npm ci --no-audit --no-fund --loglevel=error"])
        self.assertEqual(run(), 1)
        self.assertEqual(run(lambda: lock("2")), 2)
        self.assertEqual(run(lambda: shutil.rmtree(os.path.join(dest, "node_modules"))), 3)
        self.assertEqual(run(), 3)


class QemuRun(unittest.TestCase):
    LOADER = "/lib/ld-linux-aarch64.so.1"  # where Debian's multiarch libc6:arm64 puts it
    CROSS_LOADER = "/usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1"  # the cross compiler's
    QEMU = "printf '%s\\n' \"QEMU_LD_PREFIX ${QEMU_LD_PREFIX-unset}\" \"$@\" >>\"$CALLS\""

    def launch(self, args, loaders, qemu=True):
        """Runs qemu-run.sh ARGS on a machine with the arm64 loaders named (its tests of files
        look under a folder of the test's), and with qemu-aarch64 or without; returns the result
        and qemu's calls."""
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["qemu-run.sh"],
                                         {"qemu-aarch64": self.QEMU} if qemu else {})
            machine = os.path.join(folder, "machine")
            for loader in loaders:
                os.makedirs(machine + os.path.dirname(loader), exist_ok=True)
                open(machine + loader, "w").close()
            env.update(files_under(folder, machine))
            env["PATH"] = os.path.join(folder, "bin")  # the stand-ins alone
            env["QEMU_LD_PREFIX"] = "/usr/aarch64-linux-gnu"  # the cross compiler's loader
            result = subprocess.run([shutil.which("bash"), os.path.join(scripts, "qemu-run.sh"),
                                     *args], capture_output=True, text=True, env=env, timeout=60)
            return result, calls_made(folder)

    def test_the_program_runs_with_its_arguments_as_given_and_the_multiarch_libraries(self):
        for loaders in ([self.LOADER], [self.LOADER, self.CROSS_LOADER]):
            with self.subTest(loaders=loaders):
                result, calls = self.launch(["orvanta", "a b", "", "--help"], loaders)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                # Pointer authentication with qemu's own hash: the architecture's is slow to
                # emulate.
                self.assertEqual(calls, ["QEMU_LD_PREFIX unset", "-cpu", "max,pauth-impdef=on",
                                         "orvanta", "a b", "", "--help"])

    def test_each_thing_missing_is_said_with_the_package_that_brings_it(self):
        no_qemu = ("qemu-run: qemu-aarch64 is not installed (Debian package qemu-user; "
                   "scripts/ensure-packages.sh arm64 installs it)\n")
        no_library = ("qemu-run: no arm64 C library (/lib/ld-linux-aarch64.so.1; Debian package "
                      "libc6:arm64, with the rest of scripts/ensure-packages.sh arm64)\n")
        for loaders, qemu, says in (([self.CROSS_LOADER], True, no_library),
                                    ([], True, no_library),
                                    ([self.LOADER], False, no_qemu),
                                    ([], False, no_qemu)):
            with self.subTest(loaders=loaders, qemu=qemu):
                result, calls = self.launch(["orvanta", "--version"], loaders, qemu)
                self.assertEqual((result.returncode, result.stdout, calls), (127, "", []))
                self.assertEqual(result.stderr, says)
        # The package named is the one ensure-packages.sh arm64 installs.
        self.assertIn(no_qemu.split("Debian package ")[1].split(";")[0], package_groups()["arm64"])
        result, calls = self.launch([], [self.LOADER])
        self.assertEqual((result.returncode, result.stdout, calls), (1, "", []))
        self.assertTrue(result.stderr.endswith(": usage: qemu-run.sh PROGRAM [ARGUMENTS...]\n"),
                        result.stderr)


class TestInRoot(unittest.TestCase):
    def test_a_release_it_cannot_make_or_a_package_it_cannot_find_is_refused_before_any_work(self):
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, ["test-in-root.sh", "steps.sh"], {
                name: f'echo "{name} $*" >>"$CALLS"'
                for name in ("debootstrap", "sudo", "unshare", "chroot")})
            for args, says in (
                    ([], "usage: scripts/test-in-root.sh RELEASE"),
                    (["sid"], "(RELEASE: bookworm or trixie)"),
                    (["trixie", "--install"], "usage: scripts/test-in-root.sh RELEASE"),
                    (["bookworm", "--install", "gone.deb"], "test-in-root: no package gone.deb")):
                with self.subTest(args=args):
                    result = subprocess.run(
                        ["bash", os.path.join(scripts, "test-in-root.sh"), *args], cwd=folder,
                        capture_output=True, text=True, env=env, timeout=60)
                    self.assertEqual(result.returncode, 2, result.stderr)
                    self.assertIn(says, result.stderr)
                    self.assertEqual(calls_made(folder), [])


def preset_folder(name):
    """The build folder CMakePresets.json gives the configure preset, relative to the source."""
    preset = PRESETS[name]
    while "binaryDir" not in preset:
        parent = preset["inherits"]
        preset = PRESETS[parent if isinstance(parent, str) else parent[0]]
    return os.path.relpath(preset["binaryDir"].replace("${presetName}", name),
                           "${sourceDir}")


class SuiteAndPackages(unittest.TestCase):
    # cmake and cpack say what they did; ctest fails for the preset $FAIL names, saying so as
    # ctest does. The packages are there.
    STAND_INS = {
        "cmake": 'echo "cmake $*" >>"$CALLS"',
        "cpack": """\
            where=${PWD#"$ROOT"}; where=${where#/}
            echo "cpack in ${where:-.} $*" >>"$CALLS"
            echo "CPack: - package: $PWD/orvanta.deb generated."
            """,
        "ctest": """\
            echo "ctest $*" >>"$CALLS"
            if [ "$2" = "$FAIL" ]; then
              printf '90%% tests passed, 1 tests failed out of 10\\n\\nThe following tests FAILED:\\n'
              exit 8
            fi
            echo "100% tests passed, 0 tests failed out of 10"
            """,
    }

    # What test.sh builds and tests, in its order: every configuration but debug.
    CONFIGURATIONS = ["release", "alternate", "sanitize", "windows", "windows-alternate", "arm64",
                      "arm64-alternate", "web", "web-alternate"]

    def run_script(self, *args, fail="", stand_ins=None):
        """Runs scripts/SCRIPT ARGS...; returns the result and the stand-ins' calls."""
        with tempfile.TemporaryDirectory() as folder:
            scripts, env = script_folder(folder, [args[0], "steps.sh"],
                                         dict(self.STAND_INS, **(stand_ins or {})))
            with open(os.path.join(scripts, "ensure-packages.sh"), "w") as f:
                f.write('echo "ensure-packages $*" >>"$CALLS"\n')
            os.chmod(os.path.join(scripts, "ensure-packages.sh"), 0o755)
            env.update(FAIL=fail, ROOT=folder)
            for preset in (name for name in PRESETS if not PRESETS[name].get("hidden")):
                os.makedirs(os.path.join(folder, preset_folder(preset)))
            result = subprocess.run(["bash", os.path.join(scripts, args[0]), *args[1:]],
                                    capture_output=True, text=True, env=env, timeout=120)
            return result, calls_made(folder)

    def test_the_suite_runs_every_configuration_to_the_end_and_fails_if_one_fails(self):
        configurations = self.CONFIGURATIONS
        # One tested alone, one beside another.
        for failing in ("arm64", "web"):
            with self.subTest(failing=failing):
                result, calls = self.run_script("test.sh", fail=failing)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(calls[0], "ensure-packages all")
                for preset in configurations:
                    self.assertIn(f"cmake --preset {preset}", calls)
                    self.assertTrue(any(call.startswith(f"cmake --build --preset {preset} ")
                                        for call in calls), preset)
                self.assertEqual([call.split()[2] for call in calls if call.startswith("ctest")],
                                 configurations)
                self.assertIn(f"{failing}: 90% tests passed, 1 tests failed out of 10\n"
                              "The following tests FAILED:", result.stderr)
                self.assertEqual(result.stderr.count("100% tests passed"), 8)

    def test_named_configurations_alone_are_built_and_tested_with_the_packages_they_need(self):
        # A web build comes after the Linux build of its order, which its tests compare with:
        # added, and said, where it is not named before.
        for presets, purposes, built, added in (
                (["release"], "viewer display tests packaging lint", None, []),
                (["web-alternate", "arm64"], "viewer display tests packaging lint web arm64",
                 ["alternate", "web-alternate", "arm64"], [("web-alternate", "alternate")]),
                (["web", "release", "web-alternate", "alternate"],
                 "viewer display tests packaging lint web",
                 ["release", "web", "alternate", "web-alternate"],
                 [("web", "release"), ("web-alternate", "alternate")]),
                (["release", "web"], "viewer display tests packaging lint web", None, []),
                (["windows", "sanitize", "windows-alternate"],
                 "viewer display tests packaging lint windows", None, [])):
            with self.subTest(presets=presets):
                result, calls = self.run_script("test.sh", *presets)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(calls[0].split(), ["ensure-packages", *purposes.split()])
                self.assertEqual([call.split()[2] for call in calls if call.startswith("ctest")],
                                 built or presets)
                self.assertEqual(
                    [call.split()[3] for call in calls if call.startswith("cmake --build")],
                    built or presets)
                self.assertEqual(
                    [line for line in result.stderr.splitlines() if "building it too" in line],
                    [f"test.sh: {web}'s browser tests compare with the {native} build: "
                     "building it too" for web, native in added])
        result, calls = self.run_script("test.sh", "release", "debug")
        self.assertEqual(result.returncode, 2)
        self.assertIn("test.sh: no configuration 'debug'; the configurations are: release ",
                      result.stderr)
        self.assertEqual(calls, [])

    def test_each_configuration_is_tested_once_built_while_the_next_build_on_idle_cores(self):
        # Each build takes a while and says when it ends; a build fails when its arguments
        # begin with $FAIL. Each says in which scheduling class it runs.
        configurations = self.CONFIGURATIONS
        stand_ins = {
            "cmake": """\
                echo "cmake $* ($(chrt -p $$ | sed -n 's/.*policy: //p'))" >>"$CALLS"
                case "$*" in
                  "${FAIL:-none}"*) echo "cmake: no compiler for $*"; exit 1 ;;
                  --build*) sleep 0.1; echo "built $3" >>"$CALLS" ;;
                esac
                """,
            "ctest": """\
                echo "ctest $2 ($(chrt -p $$ | sed -n 's/.*policy: //p'))" >>"$CALLS"
                # The web suite goes on until the other order's has begun.
                if [ "$2" = web ]; then
                  for _ in $(seq 100); do
                    grep -q "^ctest web-alternate " "$CALLS" && break
                    sleep 0.1
                  done
                fi
                echo "100% tests passed, 0 tests failed out of 10"
                echo "ctest $2 ended" >>"$CALLS"
                """}
        normal, idle = "SCHED_OTHER", "SCHED_IDLE"
        result, calls = self.run_script("test.sh", stand_ins=stand_ins)
        self.assertEqual(result.returncode, 0, result.stderr)
        for preset in configurations:
            self.assertLess(calls.index(f"built {preset}"),
                            calls.index(f"ctest {preset} ({normal})"), calls)
        # The first suite's tests begin before the last build is done. Each suite's tests begin
        # once the one before has ended, but the web ones, which run side by side.
        self.assertLess(calls.index(f"ctest release ({normal})"),
                        calls.index("built web-alternate"))
        tested = [" ".join(call.split()[1:3]).replace(f" ({normal})", "")
                  for call in calls if call.startswith("ctest")]
        self.assertEqual(tested[:14], [event for preset in configurations[:7]
                                       for event in (preset, f"{preset} ended")], calls)
        self.assertEqual(tested[14:], ["web", "web-alternate", "web-alternate ended", "web ended"],
                         calls)
        # Each count says whose it is.
        self.assertCountEqual([line.split(":")[0] for line in result.stderr.splitlines()
                               if "tests passed" in line], configurations)
        self.assertTrue(all(call.endswith(f"({idle})")
                            for call in calls if call.startswith("cmake")), calls)
        self.assertEqual(result.stderr.count("100% tests passed"), 9)

        result, calls = self.run_script("test.sh", fail="--build --preset arm64 ",
                                        stand_ins=stand_ins)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn("(exit status 1): cmake --build --preset arm64 ", result.stderr)
        self.assertIn("   cmake: no compiler for --build --preset arm64 ", result.stderr)
        # What was built is tested; nothing after the failed build is built or tested.
        self.assertEqual([call.split()[1] for call in calls
                          if call.startswith("ctest") and not call.endswith("ended")],
                         configurations[:5])
        self.assertNotIn(f"cmake --preset arm64-alternate ({idle})", calls)

    def test_each_kind_of_package_is_made_of_both_orders_in_their_build_folders(self):
        for option, presets, purposes in (
                ("", ("release", "alternate"), "viewer packaging"),
                ("--windows", ("windows", "windows-alternate"), "viewer windows"),
                ("--web", ("web", "web-alternate"), "viewer web"),
                ("--arm64", ("arm64", "arm64-alternate"), "viewer packaging arm64")):
            with self.subTest(option=option):
                result, calls = self.run_script("package.sh", *[option] if option else [])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(calls[0], f"ensure-packages {purposes}")
                # From the source, through the package preset of each build's configure preset.
                self.assertEqual([call for call in calls if call.startswith("cpack")],
                                 [f"cpack in . --preset {preset}" for preset in presets])
                self.assertEqual([PACKAGE_PRESETS[preset]["configurePreset"] for preset in presets],
                                 list(presets))
                self.assertEqual([call for call in calls if call.startswith("cmake --preset")],
                                 [f"cmake --preset {preset}" for preset in presets])
                self.assertEqual(result.stdout.count("CPack: - package:"), 2, result.stdout)
        result, calls = self.run_script("package.sh", "--deb")
        self.assertEqual((result.returncode, calls), (2, []), result.stderr)


if __name__ == "__main__":
    unittest.main()
