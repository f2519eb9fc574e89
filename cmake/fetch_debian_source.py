"""Fetches and unpacks a Debian source package with a private apt configuration: the machine's
own `deb` entries turned into `deb-src`, with lists and cache under the given folder, so the
machine's apt state is never touched. A second run reuses what the first fetched.

usage: fetch_debian_source.py PACKAGE VERSION FOLDER   (prints the unpacked source folder)
"""

import getpass
import glob
import os
import subprocess
import sys

SOURCES_LIST = "/etc/apt/sources.list"
SOURCES_PARTS = "/etc/apt/sources.list.d"


def fail(reason):
    print(f"fetch_debian_source: {reason}", file=sys.stderr)
    sys.exit(1)


def one_line_entries(path):
    """`deb [options] URI SUITE COMPONENT...` lines of a sources.list file, as deb-src lines."""
    entries = []
    with open(path) as text:
        for line in text:
            line = line.split("#", 1)[0].strip()
            if line.startswith("deb "):
                entries.append("deb-src" + line[3:])
    return entries


def deb822_entries(path):
    """The enabled stanzas of a .sources file whose Types include deb, as deb-src lines."""
    entries = []
    with open(path) as text:
        stanzas = text.read().split("\n\n")
    for stanza in stanzas:
        fields = {}
        key = None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0].isspace() and key:
                fields[key] += " " + line.strip()
                continue
            key, _, value = line.partition(":")
            key = key.strip().lower()
            fields[key] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        options = f"[signed-by={fields['signed-by']}] " if "signed-by" in fields else ""
        components = fields.get("components", "")
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                entries.append(f"deb-src {options}{uri} {suite} {components}".rstrip())
    return entries


def source_entries():
    entries = []
    if os.path.exists(SOURCES_LIST):
        entries += one_line_entries(SOURCES_LIST)
    for path in sorted(glob.glob(os.path.join(SOURCES_PARTS, "*.list"))):
        entries += one_line_entries(path)
    for path in sorted(glob.glob(os.path.join(SOURCES_PARTS, "*.sources"))):
        entries += deb822_entries(path)
    return entries


def main():
    if len(sys.argv) != 4:
        fail(__doc__.strip().splitlines()[-1])
    package, version, folder = sys.argv[1:]
    folder = os.path.abspath(folder)
    upstream = version.split(":")[-1].rsplit("-", 1)[0]
    unpacked = os.path.join(folder, f"{package}-{upstream}")
    if os.path.exists(os.path.join(unpacked, ".orvanta-unpacked")):
        print(unpacked)
        return

    apt = os.path.join(folder, "apt")
    for sub in ("lists/partial", "cache/archives/partial", "downloads"):
        os.makedirs(os.path.join(apt, sub), exist_ok=True)
    entries = source_entries()
    if not entries:
        fail(f"no 'deb' entries in {SOURCES_LIST} or {SOURCES_PARTS} to derive deb-src entries from")
    sources = os.path.join(apt, "sources.list")
    with open(sources, "w") as out:
        out.write("\n".join(entries) + "\n")
    options = [
        "-o", f"Dir::Etc::SourceList={sources}", "-o", "Dir::Etc::SourceParts=/nonexistent",
        "-o", f"Dir::State::Lists={apt}/lists", "-o", f"Dir::Cache={apt}/cache",
        "-o", "Dir::State::Status=/dev/null", "-o", "Debug::NoLocking=1",
        "-o", f"APT::Sandbox::User={getpass.getuser()}", "-q"]

    downloads = os.path.join(apt, "downloads")
    dsc = os.path.join(downloads, f"{package}_{version.split(':')[-1]}.dsc")
    if not os.path.exists(dsc):
        update = subprocess.run(["apt-get", *options, "update"], capture_output=True, text=True)
        if update.returncode != 0:
            fail(f"apt-get update with the derived deb-src entries failed:\n{update.stderr}")
        fetched = subprocess.run(["apt-get", *options, "source", "--download-only",
                                  f"{package}={version}"], cwd=downloads, capture_output=True,
                                 text=True)
        if fetched.returncode != 0 or not os.path.exists(dsc):
            fail(f"apt-get source {package}={version} failed:\n{fetched.stdout}{fetched.stderr}")
    subprocess.run(["rm", "-rf", unpacked], check=True)
    unpack = subprocess.run(["dpkg-source", "--no-check", "-x", dsc, unpacked], cwd=downloads,
                            capture_output=True, text=True)
    if unpack.returncode != 0:
        fail(f"dpkg-source could not unpack {dsc}:\n{unpack.stderr}")
    open(os.path.join(unpacked, ".orvanta-unpacked"), "w").close()
    print(unpacked)


if __name__ == "__main__":
    main()
