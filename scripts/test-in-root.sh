#!/usr/bin/env bash
# scripts/test-in-root.sh RELEASE [PRESET...]
#   In a fresh minimal root of the Debian release RELEASE (bookworm, trixie), a clone of this
#   checkout's HEAD runs the README's two commands: scripts/run.sh, until it has saved the first
#   frame, and scripts/test.sh PRESET... (every configuration when none is named).
# scripts/test-in-root.sh RELEASE --install PACKAGE.deb...
#   In a fresh root of RELEASE, apt installs the packages (with what they depend on there), and
#   each one's /usr/bin/orvanta shows its first frame in a virtual X server.
#
# The root is made once by debootstrap and kept in ORVANTA_ROOT_CACHE (by default
# ~/.cache/orvanta/roots); each run works in a copy, build/roots/RELEASE, given the host's
# resolver and certificate store, and removed when the run passes. The mirror is
# ORVANTA_DEBIAN_MIRROR (by default http://deb.debian.org/debian). The logs, the first frame and
# the root's own build/logs go to build/logs/RELEASE/, the Debian packages the suite made there to
# build/packages/RELEASE/. Needs root or sudo; the mounts live in a mount namespace of their own,
# so they go when the run ends, however it ends.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/steps.sh
. scripts/steps.sh

usage() {
  echo "usage: scripts/test-in-root.sh RELEASE [PRESET...] | RELEASE --install PACKAGE.deb..." >&2
  echo "       (RELEASE: bookworm or trixie)" >&2
  exit 2
}
[ $# -ge 1 ] || usage
release=$1
shift
case "$release" in
  bookworm | trixie) ;;
  *) usage ;;
esac
packages=()
if [ "${1:-}" = --install ]; then
  shift
  [ $# -ge 1 ] || usage
  for package in "$@"; do
    [ -f "$package" ] || { echo "test-in-root: no package $package" >&2; exit 2; }
    packages+=("$(cd "$(dirname "$package")" && pwd)/$(basename "$package")")
  done
  set --
fi

if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || {
    echo "test-in-root: making and entering a root needs root or sudo" >&2
    exit 1
  }
  exec sudo --preserve-env=ORVANTA_ROOT_CACHE,ORVANTA_DEBIAN_MIRROR,NODE_EXTRA_CA_CERTS,SSL_CERT_FILE,SSL_CERT_DIR,REQUESTS_CA_BUNDLE,CURL_CA_BUNDLE,GIT_SSL_CAINFO,http_proxy,https_proxy,no_proxy "$0" "$release" \
    ${packages[@]:+--install "${packages[@]}"} "$@"
fi

scripts/ensure-packages.sh root
mirror=${ORVANTA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${ORVANTA_ROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanta/roots}
logs=$(steps_log_dir)/$release
rm -rf "$logs"
mkdir -p "$logs" "$cache"
steps_tag=$release

if [ ! -d "$cache/$release" ]; then
  # Made beside the cache and moved in whole, so that a run cut short leaves no half a root.
  rm -rf "$cache/$release.new"
  run_step "test-in-root: debootstrap --variant=minbase $release (kept in $cache)" \
    "$logs/debootstrap.log" debootstrap --variant=minbase "$release" "$cache/$release.new" "$mirror"
  mv "$cache/$release.new" "$cache/$release"
fi

work=$root/build/roots/$release
rm -rf "$work"
mkdir -p "$work"
echo "test-in-root: a fresh copy of the $release root in build/roots/$release" >&2
cp -a "$cache/$release/." "$work/"
cp -L /etc/resolv.conf "$work/etc/resolv.conf"
# The host's certificate store, and the certificates it adds, which the root's ca-certificates
# keeps when it makes its own store.
mkdir -p "$work/etc/ssl/certs" "$work/usr/local/share/ca-certificates"
cp -L /etc/ssl/certs/ca-certificates.crt "$work/etc/ssl/certs/"
if [ -d /usr/local/share/ca-certificates ]; then
  cp -rL /usr/local/share/ca-certificates/. "$work/usr/local/share/ca-certificates/"
fi
# And any other certificate file the host's environment names for its tools (passed on below).
for name in NODE_EXTRA_CA_CERTS SSL_CERT_FILE REQUESTS_CA_BUNDLE CURL_CA_BUNDLE GIT_SSL_CAINFO; do
  file=${!name:-}
  if [ -f "$file" ] && [ ! -e "$work$file" ]; then
    mkdir -p "$work$(dirname "$file")"
    cp -L "$file" "$work$file"
  fi
done
security=${mirror%/debian}/debian-security
[ "$security" != "$mirror" ] || security=http://security.debian.org/debian-security
cat >"$work/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb $security $release-security main
EOF
# No service of a package installed in the root is started on the host's behalf.
printf '#!/bin/sh\nexit 101\n' >"$work/usr/sbin/policy-rc.d"
chmod 755 "$work/usr/sbin/policy-rc.d"

if [ ${#packages[@]} -gt 0 ]; then
  mkdir -p "$work/packages"
  cp "${packages[@]}" "$work/packages/"
  inside=$(cat <<'EOF'
set -euo pipefail
apt-get update -q
apt-get install -y -q --no-install-recommends python3
# The virtual X server and what the first frame is read with, as scripts/run.sh has them.
/src/orvanta/scripts/ensure-packages.sh display
for package in /packages/*.deb; do
  echo "test-in-root: installing $(basename "$package")"
  apt-get install -y -q --no-install-recommends "$package"
  name=$(dpkg-deb --field "$package" Package)
  picture=/packages/first-frame-$name.png
  python3 /src/orvanta/scripts/lib/xview.py view \
    --first-frame-only --picture "$picture" /usr/bin/orvanta >"/packages/report-$name.txt"
  head -n 2 "/packages/report-$name.txt" | grep -q "Projection Vector (x,y,z,q) (0.5 , 0.5 , 0.5 , 1)"
  echo "test-in-root: $name drew its first frame ($(identify -format '%wx%h' "$picture"))"
done
EOF
)
  label="installing ${#packages[@]} package$([ ${#packages[@]} -eq 1 ] || echo s) and showing each one's first frame"
else
  inside=$(cat <<'EOF'
set -euo pipefail
cd /src/orvanta
mkdir -p build
# The README's first command runs the viewer until it is stopped: here, once it has saved its
# first frame.
scripts/run.sh >build/run-report.txt &
viewer=$!
for _ in $(seq 1200); do
  [ -s build/first-frame-primary.png ] && break
  kill -0 "$viewer" 2>/dev/null || break
  sleep 1
done
kill -TERM "$viewer" 2>/dev/null || true
wait "$viewer" || true
[ -s build/first-frame-primary.png ] || { echo "test-in-root: run.sh drew no first frame"; exit 1; }
echo "test-in-root: run.sh drew its first frame"
scripts/test.sh "$@"
EOF
)
  label="scripts/run.sh, then scripts/test.sh ${*:-(every configuration)}"
fi

mkdir -p "$work/src" "$cache/$release-archives"
# What apt downloaded in earlier runs, linked into this root's own archive folder (runs at once
# each keep their own, since apt locks the folder), and what it downloads here kept for later.
archives=$work/var/cache/apt/archives
mkdir -p "$archives/partial"
for package in "$cache/$release-archives"/*.deb; do
  [ -e "$package" ] && [ ! -e "$archives/${package##*/}" ] || continue
  ln "$package" "$archives/" 2>/dev/null || cp "$package" "$archives/"
done
git clone --quiet --no-hardlinks "$root" "$work/src/orvanta"
# The host's own word on certificates and proxies, for what fetches inside (npm, git, Python):
# the certificate files they name are copied above.
{
  for name in NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR REQUESTS_CA_BUNDLE CURL_CA_BUNDLE \
    GIT_SSL_CAINFO http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
    [ -z "${!name:-}" ] || printf 'export %s=%q\n' "$name" "${!name}"
  done
  printf '%s\n' "$inside"
} >"$work/inside.sh"
status=0
run_step "test-in-root: in $release, $label (log: build/logs/$release/root.log)" "$logs/root.log" \
  unshare --mount --propagation private -- bash -c '
    work=$1
    shift
    for fs in dev proc sys; do
      mount --rbind "/$fs" "$work/$fs"
    done
    exec chroot "$work" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash /inside.sh "$@"
  ' inside "$work" "$@" || status=$?
for package in "$archives"/*.deb; do
  [ -e "$package" ] && [ ! -e "$cache/$release-archives/${package##*/}" ] || continue
  cp "$package" "$cache/$release-archives/.${package##*/}.$$" &&
    mv -f "$cache/$release-archives/.${package##*/}.$$" "$cache/$release-archives/${package##*/}"
done

# What the root made, where the host's logs are.
if [ -d "$work/src/orvanta/build/logs" ]; then
  cp -r "$work/src/orvanta/build/logs/." "$logs/"
fi
cp "$work"/src/orvanta/build/first-frame-*.png "$work"/packages/*.png "$work"/packages/*.txt \
  "$logs/" 2>/dev/null || true
rm -rf "build/packages/$release"
if compgen -G "$work/src/orvanta/build/packages/*.deb" >/dev/null; then
  mkdir -p "build/packages/$release"
  cp "$work"/src/orvanta/build/packages/*.deb "build/packages/$release/"
fi
# ctest's closing lines of each suite, as test.sh prints them on the host.
grep -h -e '^test-in-root: ' -e '^[0-9]*% tests passed, ' "$logs/root.log" | sed "s/^/   $release: /" >&2 || true
if [ "$status" -eq 0 ]; then
  # A root with every configuration's packages takes gigabytes; a failed one stays to be looked at.
  rm -rf "$work"
  echo "test-in-root: $release passed; logs in build/logs/$release/" >&2
else
  echo "test-in-root: $release failed; logs in build/logs/$release/" >&2
fi
exit "$status"
