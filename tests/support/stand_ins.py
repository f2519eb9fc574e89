"""The project's scripts run in a folder of their own, with stand-ins for the commands they must
not really run (apt-get, dpkg, cmake, ...): each stand-in a sh script that may write its command
line to the calls file ($CALLS)."""

import os
import shutil
import textwrap

SCRIPTS = os.path.join(os.environ.get("ORVANTA_SOURCE_DIR", ""), "scripts")
# The package tools as ensure-packages.sh meets them: dpkg writes its command line to the calls
# file and answers amd64 and $FOREIGN's architectures, dpkg-query prints $INSTALLED (lines of
# status, name, architecture and provides), apt-get writes its command line, sudo runs it.
PACKAGE_TOOLS = {
    "dpkg": """\
        echo "dpkg $*" >>"$CALLS"
        case "$1" in
          --print-architecture) echo amd64 ;;
          --print-foreign-architectures) printf '%s\\n' $FOREIGN ;;
        esac""",
    "dpkg-query": 'printf "%b" "$INSTALLED"',
    "apt-get": 'echo "apt-get $*" >>"$CALLS"',
    "sudo": 'exec "$@"',
}


def script_folder(folder, scripts, stand_ins):
    """Copies the named files of scripts/ into folder/scripts and writes each stand-in's body as
    folder/bin/NAME. Returns the copies' folder and the environment that puts the stand-ins first
    on PATH, with CALLS naming an empty calls file, folder/calls."""
    copies = os.path.join(folder, "scripts")
    bin_dir = os.path.join(folder, "bin")
    os.makedirs(copies)
    os.makedirs(bin_dir)
    for name in scripts:
        shutil.copy(os.path.join(SCRIPTS, name), copies)
    for name, body in stand_ins.items():
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write("#!/bin/sh\n" + textwrap.dedent(body) + "\n")
        os.chmod(path, 0o755)
    calls = os.path.join(folder, "calls")
    open(calls, "w").close()
    return copies, dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], CALLS=calls)


def calls_made(folder):
    with open(os.path.join(folder, "calls")) as f:
        return [line.strip() for line in f]
