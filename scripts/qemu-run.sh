#!/usr/bin/env bash
# Runs a Linux arm64 program under qemu-user: scripts/qemu-run.sh PROGRAM [ARGUMENTS...]
# The program finds its loader and libraries where Debian's multiarch puts them (libc6:arm64 and
# the rest of the arm64 group of scripts/packages.txt), so qemu gets no -L: the cross compiler's
# /usr/aarch64-linux-gnu loader with the multiarch libc leaves the viewer spinning once Mesa
# loads. Says what to install when qemu or the arm64 libraries are missing.
set -euo pipefail

program=${1:?"usage: qemu-run.sh PROGRAM [ARGUMENTS...]"}
if ! command -v qemu-aarch64 >/dev/null 2>&1; then
  echo "qemu-run: qemu-aarch64 is not installed (Debian package qemu-user; scripts/ensure-packages.sh arm64 installs it)" >&2
  exit 127
fi
if [ ! -e /lib/ld-linux-aarch64.so.1 ]; then
  echo "qemu-run: no arm64 C library (/lib/ld-linux-aarch64.so.1; Debian package libc6:arm64, with the rest of scripts/ensure-packages.sh arm64)" >&2
  exit 127
fi
unset QEMU_LD_PREFIX
# Pointer authentication with qemu's own hash instead of the architecture's QARMA, whose emulation
# costs more than the rest of an arm64 program's work (Debian builds every arm64 library with it):
# the same instructions sign and check return addresses, only the bits of a signature differ.
exec qemu-aarch64 -cpu max,pauth-impdef=on "$program" "${@:2}"
