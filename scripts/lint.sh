#!/usr/bin/env bash
# scripts/lint.sh format          fails on any file clang-format would change (the pinned one of
#                                 scripts/lint/, which scripts/ensure-clang-format.sh installs)
# scripts/lint.sh tidy BUILD_DIR  fails on any clang-tidy warning in the program's sources (each
#                                 compile command once, as many at once as there are cores)
# scripts/lint.sh tidy-web BUILD_DIR
#                                 the same for the web layer (platform/web), from a web build's
#                                 compile commands, with Emscripten's target and headers
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

case "${1:-}" in
  format)
    # Each clang-format release formats some code its own way: the distribution's would make the
    # verdict depend on the distribution.
    "$root/scripts/ensure-clang-format.sh"
    command -v node >/dev/null || { echo "lint: no node (Debian package nodejs)" >&2; exit 1; }
    formatter=$root/build/lint/node_modules/@wasm-fmt/clang-format/clang-format-cli.cjs
    mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find src platform tests bench -name '*.cpp' -o -name '*.h')
    node "$formatter" --dry-run --Werror "${files[@]}"
    echo "lint: ${#files[@]} files formatted"
    ;;
  tidy)
    build=${2:?"usage: scripts/lint.sh tidy BUILD_DIR (a build with compile_commands.json)"}
    # A *_web.cpp of src/ is compiled for the web build alone: tidy-web checks it.
    mapfile -t files < <(find src -name '*.cpp' ! -name '*_web.cpp' | sort)
    python3 scripts/tidy.py "$build" "${files[@]}"
    echo "lint: clang-tidy clean on ${#files[@]} files"
    ;;
  tidy-web)
    build=${2:?"usage: scripts/lint.sh tidy-web BUILD_DIR (a web build with compile_commands.json)"}
    command -v em++ >/dev/null || { echo "lint: no em++ (Debian package emscripten)" >&2; exit 1; }
    # The compile commands name em++, which clang-tidy does not know; em++ says what it adds.
    extra=()
    for flag in $(em++ --cflags); do
      extra+=("--extra-arg=$flag")
    done
    mapfile -t files < <(find platform/web src -name '*.cpp' \( -path 'platform/*' -o -name '*_web.cpp' \) | sort)
    python3 scripts/tidy.py "$build" "${files[@]}" -- "${extra[@]}"
    echo "lint: clang-tidy clean on ${#files[@]} files of the web layer and the web build alone"
    ;;
  *)
    echo "usage: scripts/lint.sh format | tidy BUILD_DIR | tidy-web BUILD_DIR" >&2
    exit 2
    ;;
esac
