#!/usr/bin/env bash
# Checks every relative link and image of the project's pages (README.md and docs/*.md under
# the folder given): the file it names exists, and a #fragment names a heading of that page as
# GitHub makes its anchors (lower case, punctuation but "-" and "_" dropped, spaces to "-", a
# repeated heading's anchor numbered -1, -2, ...; letters outside ASCII are kept as written, so
# headings keep to ASCII letters where an anchor points at them). Links with a scheme (https:,
# mailto:) are not followed; links inside code (fenced blocks, `spans`) are text, not links.
# Prints each broken link as PAGE:LINE: TARGET: why; exits 1 when there is one, 2 on no pages.
# One awk pass reads the pages; the shell's own test sees the files, so the check starts no
# process per link.
set -uo pipefail
root="${1:?usage: $0 PROJECT_FOLDER}"
cd "$root" || exit 2

pages=()
[ -f README.md ] && pages+=(README.md)
for page in docs/*.md; do
  [ -f "$page" ] && pages+=("$page")
done
if [ "${#pages[@]}" -eq 0 ]; then
  echo "no README.md or docs/*.md under $root" >&2
  exit 2
fi

# For every relative link: PAGE, LINE, TARGET, the file it names (from the top folder) and what
# became of its fragment ("" none, "found", "missing", "not-a-page"), tab-separated.
read_links() {
  awk '
    # A path from the top folder without "." and ".." steps ("" for the top folder itself).
    function normal(path,    parts, n, i, out, k, j) {
      n = split(path, parts, "/")
      k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) k--; else out[++k] = ".."; continue }
        out[++k] = parts[i]
      }
      path = ""
      for (j = 1; j <= k; j++) path = path (j > 1 ? "/" : "") out[j]
      return path
    }
    function decode(text,    out, hex, i) {
      out = ""
      while (match(text, /%[0-9A-Fa-f][0-9A-Fa-f]/)) {
        hex = toupper(substr(text, RSTART + 1, 2))
        out = out substr(text, 1, RSTART - 1) sprintf("%c", index("0123456789ABCDEF", substr(hex, 1, 1)) * 16 - 17 + index("0123456789ABCDEF", substr(hex, 2, 1)))
        text = substr(text, RSTART + 3)
      }
      return out text
    }
    # The anchor of a heading line ("# Title"), as GitHub makes it.
    function slug(heading,    text, link) {
      text = heading
      sub(/^#+[ \t]+/, "", text)
      sub(/[ \t]+#+[ \t]*$/, "", text)
      gsub(/`/, "", text)
      while (match(text, /\[[^]]*\]\([^)]*\)/)) {
        link = substr(text, RSTART, RLENGTH)
        sub(/^\[/, "", link); sub(/\]\(.*$/, "", link)
        text = substr(text, 1, RSTART - 1) link substr(text, RSTART + RLENGTH)
      }
      text = tolower(text)
      gsub(/[]!"#$%&'"'"'()*+,.\/:;<=>?@[\\^`{|}~]/, "", text)
      gsub(/ /, "-", text)
      return text
    }
    # Reads the headings of `file` once into anchors[file, anchor].
    function learn(file,    line, fenced, a, n) {
      if (file in learned) return learned[file]
      fenced = 0
      while ((n = (getline line < file)) > 0) {
        if (line ~ /^ ? ? ?(```|~~~)/) { fenced = !fenced; continue }
        if (fenced || line !~ /^#+[ \t]/ || line ~ /^#######/) continue
        a = slug(line)
        if ((file, a) in anchors) { a = a "-" (++repeats[file, a]) }
        anchors[file, a] = 1
      }
      close(file)
      learned[file] = (n == 0)
      return learned[file]
    }
    FNR == 1 { fenced = 0; page = FILENAME; folder = page; if (!sub(/\/[^\/]*$/, "", folder)) folder = "" }
    /^ ? ? ?(```|~~~)/ { fenced = !fenced; next }
    fenced { next }
    {
      text = $0
      gsub(/`[^`]*`/, "", text)
      targets = ""
      if (match(text, /^ ? ? ?\[[^]]+\]: +[^ ]+/)) {
        ref = substr(text, RSTART, RLENGTH)
        sub(/^ ? ? ?\[[^]]+\]: +/, "", ref)
        targets = ref "\n"
      }
      while (match(text, /\]\([^) ]+( +"[^"]*")?\)/)) {
        target = substr(text, RSTART + 2, RLENGTH - 3)
        sub(/ +".*$/, "", target)
        sub(/^</, "", target); sub(/>$/, "", target)
        targets = targets target "\n"
        text = substr(text, RSTART + RLENGTH)
      }
      n = split(targets, list, "\n")
      for (i = 1; i < n; i++) {
        target = list[i]
        if (target ~ /^[A-Za-z][A-Za-z0-9+.-]*:/ || target ~ /^\/\//) continue
        path = target; fragment = ""
        if (index(target, "#")) { path = substr(target, 1, index(target, "#") - 1); fragment = substr(target, index(target, "#") + 1) }
        path = decode(path)
        if (path == "") file = page
        else if (path ~ /^\//) file = normal(path)
        else file = normal(folder == "" ? path : folder "/" path)
        state = ""
        if (fragment != "") {
          if (file !~ /\.md$/) state = "not-a-page"
          else if (!learn(file)) state = "missing"
          else state = ((file, decode(fragment)) in anchors) ? "found" : "missing"
        }
        printf "%s\t%d\t%s\t%s\t%s\n", page, FNR, target, (file == "" ? "." : file), state
      }
    }
  ' "${pages[@]}"
}

broken=0
checked=0
while IFS=$'\t' read -r page line target file state; do
  checked=$((checked + 1))
  if [ ! -e "$file" ]; then
    echo "$page:$line: $target: no file $file" >&2
  elif [ "$state" = missing ]; then
    echo "$page:$line: $target: no heading of $file has the anchor #${target#*#}" >&2
  elif [ "$state" = not-a-page ]; then
    echo "$page:$line: $target: a #fragment on a file that is not a page" >&2
  else
    continue
  fi
  broken=$((broken + 1))
done < <(read_links)

if [ "$broken" -gt 0 ]; then
  echo "$broken broken of $checked relative links in ${#pages[@]} pages" >&2
  exit 1
fi
echo "$checked relative links in ${#pages[@]} pages resolve"
