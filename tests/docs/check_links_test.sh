#!/usr/bin/env bash
# The link check itself, on small trees made here: a tree whose every link resolves passes; in a
# tree holding every broken case (a missing page, a missing image, an unknown anchor, a link from
# docs/ that is only right from the top folder) the check fails and names each one by its page,
# line and link; a folder without pages fails.
set -uo pipefail
check="$(cd "$(dirname "${1:?usage: $0 path/to/check_links.sh}")" && pwd)/$(basename "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/docs-links-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

# A tree whose links all resolve; the broken links inside code are text. Written with the
# shell's own printf, so that each case starts no process but the check.
readme=(
  '# Project'
  ''
  '![A picture](docs/picture.png "its title")'
  'Read [the tests](docs/tests.md), [its switches](docs/tests.md#the-programs-switches-kelvarin_) and'
  '[the second "Saves"](docs/tests.md#saves-1), [home](https://example.org/missing.md), [top](#project).'
  'Code is not a link: `[x](docs/missing.md)`.'
  ''
  '```'
  '[y](docs/missing-too.md)'
  '```'
)
tests_page=(
  '# Tests'
  ''
  'Back to [the README](../README.md) and [this page'"'"'s top](#tests).'
  ''
  '## The program'"'"'s switches (`KELVARIN_*`)'
  '## Saves'
  '## Saves'
)
mkdir -p "$work/tree/docs"
make_tree() {
  printf '%s\n' "${readme[@]}" >"$work/tree/README.md"
  printf '%s\n' "${tests_page[@]}" >"$work/tree/docs/tests.md"
  printf 'png' >"$work/tree/docs/picture.png"
}

# Runs the check on the tree; sets status and output.
run_check() {
  output="$(bash "$check" "$work/tree" 2>&1)"
  status=$?
}

make_tree
run_check
if [ "$status" -ne 0 ]; then
  echo "a tree whose links resolve was refused (status $status):"
  echo "$output"
  failures=$((failures + 1))
fi

# name | page | line to add | what the report must say
cases=(
  "missing page|README.md|See [gone](docs/gone.md).|README.md:[0-9]+: docs/gone.md: no file"
  "missing image|README.md|![gone](docs/gone.png)|README.md:[0-9]+: docs/gone.png: no file"
  "unknown anchor|README.md|See [tests](docs/tests.md#no-such-heading).|README.md:[0-9]+: docs/tests.md#no-such-heading: no heading"
  "unknown anchor on its own page|docs/tests.md|See [x](#nowhere).|docs/tests.md:[0-9]+: #nowhere: no heading"
  "third Saves|README.md|See [x](docs/tests.md#saves-2).|README.md:[0-9]+: docs/tests.md#saves-2: no heading"
  "path from the wrong folder|docs/tests.md|See [x](docs/tests.md).|docs/tests.md:[0-9]+: docs/tests.md: no file"
)
# All the broken links in one tree: the check must name each of them.
make_tree
for entry in "${cases[@]}"; do
  IFS='|' read -r name page line expected <<<"$entry"
  printf '%s\n' "$line" >>"$work/tree/$page"
done
run_check
for entry in "${cases[@]}"; do
  IFS='|' read -r name page line expected <<<"$entry"
  if [ "$status" -eq 0 ] || ! [[ "$output" =~ $expected ]]; then
    echo "$name: the check let it through (status $status):"
    echo "$output"
    failures=$((failures + 1))
  fi
done

# No pages at all is an error, not a pass.
rm -f "$work/tree/README.md" "$work/tree/docs/"*.md
run_check
if [ "$status" -eq 0 ]; then
  echo "a folder without pages passed"
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures cases of the link check failed"
  exit 1
fi
echo "the link check catches every broken case"
