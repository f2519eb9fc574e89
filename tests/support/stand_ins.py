"""The project's scripts run in a folder of their own, with stand-ins for the commands they must
not really run (apt-get, dpkg, cmake, ...): each stand-in a sh script that may write its command
line to the calls file ($CALLS)."""

import os
import shutil
import textwrap

SCRIPTS = os.path.join(os.environ.get("ORVANTA_SOURCE_DIR", ""), "scripts")
# The package tools as ensure-packages.sh meets them, each writing its command line to the calls
# file: dpkg answers the machine's architecture, $NATIVE (amd64 unless told), and $FOREIGN's
# architectures, dpkg-query (DPKG_QUERY below) lists $DPKG_DATABASE, apt-get refuses to install
# where it could stop to ask, sudo runs its command as root and id says the user is $USER_ID
# (root unless told). What changes the system refuses to run but as root.
AS_ROOT = """\
    [ "$(id -u)" -eq 0 ] || [ -n "${BY_SUDO:-}" ] || { echo "$0: not root" >&2; exit 100; }
    """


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


def files_under(folder, root):
    """The environment in which a bash script's tests of files ([ and test) look for an absolute
    path under root instead of /, so that a launcher meets the machine a test makes: bash reads
    BASH_ENV's file, here folder/files-under.sh, before the script."""
    path = os.path.join(folder, "files-under.sh")
    with open(path, "w") as f:
        f.write(textwrap.dedent("""\
            under_root() {
              local tool=$1 arg
              shift
              local args=()
              for arg; do
                case "$arg" in /*) arg=$FILES_ROOT$arg ;; esac
                args+=("$arg")
              done
              builtin "$tool" "${args[@]}"
            }
            [() { under_root [ "$@"; }
            test() { under_root test "$@"; }
            """))
    return {"BASH_ENV": path, "FILES_ROOT": root}


def calls_made(folder):
    with open(os.path.join(folder, "calls")) as f:
        return [line.strip() for line in f]


# dpkg-query -W [-f=FORMAT] over $DPKG_DATABASE, one package a line as dpkg's status file has it:
# WANT EFLAG STATUS PACKAGE ARCHITECTURE [PROVIDES...], such as "deinstall ok config-files cmake
# amd64" for a package removed but not purged. Each is shown in the format asked for; like dpkg's,
# the list leaves out packages purged (not-installed).
DPKG_QUERY = r"""
    format='${binary:Package}\t${Version}\n'
    for arg; do
      case "$arg" in -f=* | --showformat=*) format=${arg#*=} ;; esac
    done
    printf '%s\n' "$DPKG_DATABASE" | awk -v format="$format" '
      function value(name,   provides, i) {
        if (name == "Package" || name == "binary:Package") return $4
        if (name == "Architecture") return $5
        if (name == "Status") return $1 " " $2 " " $3
        if (name == "db:Status-Want") return $1
        if (name == "db:Status-Eflag") return $2
        if (name == "db:Status-Status") return $3
        if (name != "Provides") return ""
        for (i = 6; i <= NF; i++) provides = provides (i > 6 ? " " : "") $i
        return provides
      }
      NF >= 5 && $3 != "not-installed" {
        rest = format
        shown = ""
        while ((at = index(rest, "${")) > 0) {
          end = index(substr(rest, at), "}")
          shown = shown substr(rest, 1, at - 1) value(substr(rest, at + 2, end - 3))
          rest = substr(rest, at + end)
        }
        printf "%s", shown rest
      }'
"""


def dpkg_database(rows):
    """$DPKG_DATABASE for DPKG_QUERY: each row (state, package, architecture[, provides])."""
    return "\n".join(" ".join(row) for row in rows)


PACKAGE_TOOLS = {
    "dpkg": """\
    case "$1" in
      --print-architecture) echo "${NATIVE:-amd64}"; exit ;;
      --print-foreign-architectures) printf '%s\\n' $FOREIGN; exit ;;
    esac
    """ + AS_ROOT + """\
    echo "dpkg $*" >>"$CALLS"
    """,
    "dpkg-query": DPKG_QUERY,
    "apt-get": AS_ROOT + """\
    [ "$1" != install ] || [ "${DEBIAN_FRONTEND:-}" = noninteractive ] || exit 101
    echo "apt-get $*" >>"$CALLS"
    """,
    "sudo": 'BY_SUDO=1 exec "$@"',
    "id": '[ "$1" = -u ] && echo "${USER_ID:-0}"',
}


# A cmake that writes its command line and, for --build, "builds" a viewer in each folder of
# $VIEWER_FOLDERS: a script at FOLDER/src/shell/orvanta that writes "viewer FOLDER ARGS" to the
# calls file, so a call says which build ran.
VIEWER_BUILD = """\
    echo "cmake $*" >>"$CALLS"
    if [ "$1" = --build ]; then
      for folder in $VIEWER_FOLDERS; do
        mkdir -p "$folder/src/shell"
        printf '#!/bin/sh\\necho "viewer %s $*" >>"$CALLS"\\n' "$folder" >"$folder/src/shell/orvanta"
        chmod +x "$folder/src/shell/orvanta"
      done
    fi
    """
