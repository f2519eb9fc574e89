#!/usr/bin/env bash
# scripts/lint.sh format          fails on any file clang-format would change
# scripts/lint.sh tidy BUILD_DIR  fails on any clang-tidy warning in the program's sources
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

case "${1:-}" in
  format)
    mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')
    clang-format --dry-run --Werror "${files[@]}"
    echo "lint: ${#files[@]} files formatted"
    ;;
  tidy)
    build=${2:?"usage: scripts/lint.sh tidy BUILD_DIR (a build with compile_commands.json)"}
    mapfile -t files < <(find src -name '*.cpp' | sort)
    clang-tidy -p "$build" --quiet "${files[@]}"
    echo "lint: clang-tidy clean on ${#files[@]} files"
    ;;
  *)
    echo "usage: scripts/lint.sh format | tidy BUILD_DIR" >&2
    exit 2
    ;;
esac
