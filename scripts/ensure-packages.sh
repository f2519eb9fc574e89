#!/usr/bin/env bash
# scripts/ensure-packages.sh PURPOSE... installs whichever packages of those groups of
# scripts/packages.txt are missing ("all" for every group), as root or through sudo, saying how
# many and why first. apt's output goes to build/logs/apt.log, its latest line shown as it goes.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/steps.sh
. "$here/steps.sh"
list=$here/packages.txt
[ $# -gt 0 ] || set -- all

declare -A known=() wanted_purpose=()
reasons=()
for purpose in "$@"; do
  if [ "$purpose" != all ] && ! grep -q "^\[$purpose\] " "$list"; then
    echo "ensure-packages: no purpose '$purpose' in $list" >&2
    exit 2
  fi
  wanted_purpose[$purpose]=1
done
wanted=()
current=
while read -r line; do
  case "$line" in
    '' | '#'*) continue ;;
    '['*)
      current=${line%%]*}
      current=${current#[}
      if [ -n "${wanted_purpose[all]:-}${wanted_purpose[$current]:-}" ]; then
        reasons+=("${line#*] }")
      fi
      ;;
    *)
      if [ -n "${wanted_purpose[all]:-}${wanted_purpose[$current]:-}" ] && [ -z "${known[$line]:-}" ]; then
        known[$line]=1
        wanted+=("$line")
      fi
      ;;
  esac
done <"$list"

# What is installed, by package name and by every name an installed package provides (Node.js
# from another archive provides npm, for one). A package of another architecture counts only by
# its NAME:ARCH, so that freeglut3-dev:arm64 does not stand in for freeglut3-dev.
native=$(dpkg --print-architecture)
declare -A present=()
while read -r status name architecture provides; do
  [ "$status" = installed ] || continue
  suffix=
  [ "$architecture" = "$native" ] || [ "$architecture" = all ] || suffix=:$architecture
  present[$name$suffix]=1
  present[$name:$architecture]=1
  for provided in ${provides//,/ }; do
    [[ $provided =~ ^[a-z0-9] ]] && present[${provided%%:*}$suffix]=1
  done
done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Architecture} ${Provides}\n' 2>/dev/null |
  sed -E 's/ \([^)]*\)//g')
missing=()
for package in "${wanted[@]}"; do
  [ -n "${present[$package]:-}" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "ensure-packages: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
  exit 1
fi
if [ -n "${wanted_purpose[all]:-}" ]; then
  why="build, test and package every configuration"
else
  why=$(printf '%s, ' "${reasons[@]}")
  why=${why%, }
  [ ${#reasons[@]} -gt 1 ] && why="${why%, *} and ${why##*, }"
fi
count=${#missing[@]}
echo "ensure-packages: installing $count package$([ "$count" -eq 1 ] || echo s) to $why: ${missing[*]}" >&2
log=$(steps_log_dir)/apt.log
: >"$log"
# Another architecture's packages (NAME:ARCH) need that architecture in dpkg's list first.
declare -A foreign=()
for architecture in $(dpkg --print-foreign-architectures); do
  foreign[$architecture]=1
done
for package in "${missing[@]}"; do
  architecture=${package#*:}
  [ "$architecture" != "$package" ] && [ -z "${foreign[$architecture]:-}" ] || continue
  foreign[$architecture]=1
  run_step "ensure-packages: dpkg --add-architecture $architecture" "$log" \
    "${as_root[@]}" dpkg --add-architecture "$architecture"
done
run_step "ensure-packages: apt-get update" "$log" "${as_root[@]}" apt-get update
run_step "ensure-packages: apt-get install" "$log" "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
