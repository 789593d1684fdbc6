#!/usr/bin/env bash
# Checks every relative link and image of the project's pages (README.md and docs/*.md under
# the folder given): the file it names exists, and a #fragment names a heading of that page as
# GitHub makes its anchors (lower case, punctuation but "-" and "_" dropped, spaces to "-", a
# repeated heading's anchor numbered -1, -2, ...). Links with a scheme (https:, mailto:) are
# not followed; links inside code (fenced blocks, `spans`) are text, not links.
# Prints each broken link as FILE:LINE: TARGET: why; exits 1 when there is one, 2 on no pages.
set -uo pipefail
root="${1:?usage: $0 PROJECT_FOLDER}"
cd "$root" || exit 2
export LC_ALL=C.UTF-8

pages=()
[ -f README.md ] && pages+=(README.md)
for page in docs/*.md; do
  [ -f "$page" ] && pages+=("$page")
done
if [ "${#pages[@]}" -eq 0 ]; then
  echo "no README.md or docs/*.md under $root" >&2
  exit 2
fi

# Lines outside fenced code blocks: "LINE<TAB>TEXT". With "spans" a code span keeps its text without
# its backticks (as a heading's anchor does); otherwise code spans go.
prose() {
  awk -v keep="${2:-}" '
    /^ ? ? ?(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    { line = $0; if (keep == "spans") gsub(/`/, "", line); else gsub(/`[^`]*`/, "", line); print NR "\t" line }
  ' "$1"
}

# Every link target of a page: "LINE<TAB>TARGET", inline links and images, and references.
links() {
  prose "$1" | awk -F'\t' '
    {
      text = $2
      if (match(text, /^ ? ? ?\[[^]]+\]: +[^ ]+/)) {
        ref = substr(text, RSTART, RLENGTH)
        sub(/^ ? ? ?\[[^]]+\]: +/, "", ref)
        print $1 "\t" ref
      }
      while (match(text, /\]\([^) ]+( +"[^"]*")?\)/)) {
        target = substr(text, RSTART + 2, RLENGTH - 3)
        sub(/ +".*$/, "", target)
        sub(/^</, "", target); sub(/>$/, "", target)
        print $1 "\t" target
        text = substr(text, RSTART + RLENGTH)
      }
    }'
}

# The anchors of a page's headings, one a line.
anchors() {
  prose "$1" spans | cut -f2- | grep -E '^#{1,6}[ ]' | sed -E 's/^#{1,6}[ ]+//; s/[ ]+#+[ ]*$//; s/\[([^]]*)\]\([^)]*\)/\1/g' |
    sed -E 's/.*/\L&/' | tr -d '!"#$%&'"'"'()*+,./:;<=>?@[\\]^`{|}~' | sed -E 's/ /-/g' |
    awk '{ n = seen[$0]++; print (n ? $0 "-" n : $0) }'
}

# %XX escapes of a link, decoded.
decode() {
  printf '%b' "$(printf '%s' "$1" | sed -E 's/%([0-9A-Fa-f]{2})/\\x\1/g')"
}

broken=0
checked=0
for page in "${pages[@]}"; do
  folder="$(dirname "$page")"
  while IFS=$'\t' read -r line target; do
    [ -z "$target" ] && continue
    if [[ "$target" =~ ^[A-Za-z][A-Za-z0-9+.-]*: || "$target" == //* ]]; then
      continue
    fi
    checked=$((checked + 1))
    path="${target%%#*}"
    fragment=""
    [[ "$target" == *"#"* ]] && fragment="${target#*#}"
    path="$(decode "$path")"
    if [ -z "$path" ]; then
      file="$page"
    elif [[ "$path" == /* ]]; then
      file=".${path}"
    else
      file="$folder/$path"
    fi
    if [ ! -e "$file" ]; then
      echo "$page:$line: $target: no file $file" >&2
      broken=$((broken + 1))
      continue
    fi
    if [ -n "$fragment" ]; then
      if [[ "$file" != *.md || -d "$file" ]]; then
        echo "$page:$line: $target: a #fragment on a file that is not a page" >&2
        broken=$((broken + 1))
      elif ! anchors "$file" | grep -qxF -- "$(decode "$fragment")"; then
        echo "$page:$line: $target: no heading of $file has the anchor #$fragment" >&2
        broken=$((broken + 1))
      fi
    fi
  done < <(links "$page")
done

if [ "$broken" -gt 0 ]; then
  echo "$broken broken of $checked relative links in ${#pages[@]} pages" >&2
  exit 1
fi
echo "$checked relative links in ${#pages[@]} pages resolve"
