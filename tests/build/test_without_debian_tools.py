"""Building by hand on another distribution: without rsvg-convert, dpkg and dpkg-architecture the
project configures (saying what it leaves out), builds, passes its unit tests and installs the
program, its manual page, desktop entry and SVG icon, with no PNG icons and no Debian package;
without Python 3 as well, it configures with the unit tests alone."""

import contextlib
import os
import subprocess
import tempfile
import unittest

SOURCE = os.environ["ORVANTA_SOURCE_DIR"]
# Beside the build's own folder, so that the compiler cache, whose base is the source, sees the
# same relative paths as there and serves that build's objects.
BESIDE = os.path.dirname(os.path.abspath(os.environ["ORVANTA_BUILD_DIR"]))
VERSION = os.environ["ORVANTA_VERSION"]
DEBIAN_TOOLS = ("rsvg-convert", "dpkg", "dpkg-architecture")
JOBS = str(len(os.sched_getaffinity(0)))
# The folders CMake looks in for programs besides PATH (its system prefixes' bin and sbin).
SYSTEM_PROGRAM_FOLDERS = [os.path.join(prefix, sub) for prefix in ("/usr/local", "/usr", "/")
                          for sub in ("bin", "sbin")]
INSTALLED = sorted([
    "bin/orvanta",
    "share/applications/orvanta.desktop",
    "share/doc/orvanta/changelog.gz",
    "share/doc/orvanta/copyright",
    "share/icons/hicolor/scalable/apps/orvanta.svg",
    "share/man/man1/orvanta.1",
    "share/metainfo/example.orvanta.Orvanta.metainfo.xml",
])
SAID_WITHOUT_DEBIAN_TOOLS = ("-- No rsvg-convert: the PNG icons are not made nor installed",
                             "-- No dpkg: no Debian package")
LEFT_OUT_WITHOUT_DEBIAN_TOOLS = ("package.build", "package.check", "package.source_date_epoch",
                                 "build.reproducible", "build.install")


def link_tools(folder, missing):
    """Fills folder with links to every program on PATH but those named in missing or starting
    with one of its names ending in "*", the first of each name as PATH finds it. Returns PATH's
    own folders, for CMake to ignore."""
    searched = [d for d in os.environ["PATH"].split(os.pathsep) if d]
    prefixes = tuple(name[:-1] for name in missing if name.endswith("*"))
    for directory in searched:
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            path = os.path.join(directory, name)
            link = os.path.join(folder, name)
            if (name not in missing and not name.startswith(prefixes)
                    and not os.path.lexists(link) and os.path.isfile(path)
                    and os.access(path, os.X_OK)):
                os.symlink(path, link)
    return searched


class WithoutDebianTools(unittest.TestCase):
    @contextlib.contextmanager
    def configured(self, *missing):
        """A build folder configured as this build is, with none of the missing programs to
        find. Yields the folder, what configure said (blanks folded), the tests ctest lists and
        the environment."""
        # The links' folder has no blank in its name: CMake's makefiles run make by the path
        # it was found at, unquoted. The build's has one.
        with tempfile.TemporaryDirectory(prefix="orvanta-tools-") as tools, \
                tempfile.TemporaryDirectory(prefix="orvanta by hand ", dir=BESIDE) as build:
            ignored = sorted(set(link_tools(tools, missing) + SYSTEM_PROGRAM_FOLDERS))
            env = dict(os.environ, PATH=tools)
            said = self.run_step(
                "cmake", "-S", SOURCE, "-B", build,
                f"-DCMAKE_BUILD_TYPE={os.environ['ORVANTA_BUILD_TYPE']}",
                f"-DORVANTA_WERROR={os.environ['ORVANTA_WERROR']}",
                f"-DORVANTA_COMPILER_CACHE={os.environ['ORVANTA_COMPILER_CACHE']}",
                f"-DORVANTA_COMPILER_CACHE_DIR={os.environ['ORVANTA_COMPILER_CACHE_DIR']}",
                # find_program looks in the system's own folders too: only the links are seen.
                "-DCMAKE_IGNORE_PATH=" + ";".join(ignored), env=env)
            yield build, " ".join(said.split()), self.listed(build, env), env

    def test_configure_build_unit_tests_and_install(self):
        with self.configured(*DEBIAN_TOOLS) as (build, said, names, env):
            for line in SAID_WITHOUT_DEBIAN_TOOLS:
                self.assertIn(line, said)
            self.assertNotIn("No Python 3", said)
            for kept in ("build.options", "e2e.window", "lint.tidy"):
                self.assertIn(kept, names)
            for left_out in LEFT_OUT_WITHOUT_DEBIAN_TOOLS:
                self.assertNotIn(left_out, names)

            # What the install takes (the program, the compressed changelog) and the unit tests.
            self.run_step("cmake", "--build", build, "--target", "orvanta_package_files",
                          "orvanta_unit_tests", "-j", JOBS, env=env)
            tested = self.run_step("ctest", "--test-dir", build, "-L", "unit", "-j", JOBS,
                                   "--output-on-failure", env=env)
            self.assertIn("100% tests passed", tested)

            with tempfile.TemporaryDirectory(prefix="orvanta-prefix-") as prefix:
                self.run_step("cmake", "--install", build, "--prefix", prefix, env=env)
                self.assertEqual(sorted(os.path.relpath(os.path.join(d, f), prefix)
                                        for d, _, files in os.walk(prefix) for f in files),
                                 INSTALLED)
                version = self.run_step(os.path.join(prefix, "bin", "orvanta"), "--version",
                                        env=env)
                self.assertEqual(version.splitlines()[0], f"orvanta {VERSION}")

    def test_without_python_only_the_tests_that_need_none_are_added(self):
        with self.configured(*DEBIAN_TOOLS, "python*") as (_, said, names, _env):
            said_too = ("-- No Python 3: the tests written in Python",)
            for line in SAID_WITHOUT_DEBIAN_TOOLS + said_too:
                self.assertIn(line, said)
            # Unbuilt, each unit test executable is listed as <name>_NOT_BUILT.
            self.assertEqual([name for name in names if not name.endswith("_NOT_BUILT")],
                             ["lint.format"])

    def listed(self, build, env):
        listed = self.run_step("ctest", "--test-dir", build, "-N", env=env)
        return [line.split(":", 1)[1].strip() for line in listed.splitlines()
                if line.strip().startswith("Test ") and ":" in line]

    def run_step(self, *args, env):
        result = subprocess.run(list(args), capture_output=True, text=True, env=env)
        self.assertEqual(result.returncode, 0,
                         f"{' '.join(args)}\n{result.stdout[-4000:]}\n{result.stderr[-4000:]}")
        return result.stdout


if __name__ == "__main__":
    unittest.main()
