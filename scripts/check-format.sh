#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree differs from what the project's
# .clang-format makes of it. Mend with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r -d '' f; do
  if ! clang-format --dry-run -Werror "$f" >/dev/null 2>&1; then
    unformatted+=("$f")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "Not formatted with .clang-format (clang-format -i to mend):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
