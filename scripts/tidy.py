"""clang-tidy over the given sources, each compile command of a build once, as many at a time as
there are cores to run on: python3 scripts/tidy.py BUILD_DIR FILE... [-- CLANG_TIDY_ARG...].

clang-tidy run on a file checks it under every compile command the build has for it, and a build
compiles some sources for several targets with the same flags (the geometry for each order, and
again for the program): each distinct command, with its object file left out, is checked once.
Each command is checked in a process of its own, whose output is printed whole once it ends, in
the order of the files. Exits 1 if any check failed: its status is not 0, or it printed an error
(clang-tidy 14 reports a .clang-tidy it cannot read and checks with its defaults, exiting 0)."""

import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor


def without_output(arguments):
    """The compiler's arguments without -o and its file, which differs from target to target."""
    kept, skip = [], False
    for argument in arguments:
        if skip:
            skip = False
        elif argument == "-o":
            skip = True
        else:
            kept.append(argument)
    return kept


def main():
    arguments = sys.argv[1:]
    extra = []
    if "--" in arguments:
        extra = arguments[arguments.index("--") + 1:]
        arguments = arguments[:arguments.index("--")]
    build, files = arguments[0], [os.path.realpath(name) for name in arguments[1:]]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    commands = {name: [] for name in files}
    seen = set()
    for entry in entries:
        name = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if name not in commands:
            continue
        compiler = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        key = (name, entry["directory"], tuple(without_output(compiler)))
        if key not in seen:
            seen.add(key)
            commands[name].append(entry)
    missing = [name for name in files if not commands[name]]
    if missing:
        print("tidy: no compile command in", build, "for", *missing, file=sys.stderr)
        return 1
    jobs = len(os.sched_getaffinity(0))
    with tempfile.TemporaryDirectory() as folder:
        checks = []
        for name in files:
            for entry in commands[name]:
                database = os.path.join(folder, str(len(checks)))
                os.mkdir(database)
                with open(os.path.join(database, "compile_commands.json"), "w") as f:
                    json.dump([entry], f)
                checks.append(["clang-tidy", "-p", database, "--quiet", *extra, name])
        with ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(
                lambda command: subprocess.run(command, stdout=subprocess.PIPE,
                                               stderr=subprocess.STDOUT, text=True), checks))
    for result in results:
        sys.stdout.write(result.stdout)
    error = re.compile(r"^\S.*: error: ", re.MULTILINE)
    failed = [result.returncode != 0 or error.search(result.stdout) for result in results]
    return 1 if any(failed) else 0


if __name__ == "__main__":
    sys.exit(main())
