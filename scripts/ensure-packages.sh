#!/usr/bin/env bash
# Installs whichever packages of scripts/packages.txt are missing (as root, or through sudo).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/packages.txt")
# What is installed, by package name and by every name an installed package provides (Node.js
# from another archive provides npm, for one).
declare -A present=()
while read -r status name provides; do
  [ "$status" = installed ] || continue
  present[$name]=1
  for provided in ${provides//,/ }; do
    [[ $provided =~ ^[a-z0-9] ]] && present[${provided%%:*}]=1
  done
done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Provides}\n' 2>/dev/null |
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
echo "ensure-packages: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
