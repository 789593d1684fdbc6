#!/usr/bin/env bash
# Counts the GoogleTest cases that the test programs ran, from their XML reports in the folder
# given: ctest counts processes, this line counts the cases inside them. Each skipped case is
# named under it, with its report (the ctest entry), where it skipped and why, so that a skip is
# seen in the run that made it.
set -euo pipefail
folder="$1"
shopt -s nullglob
reports=("$folder"/*.xml)
if ((${#reports[@]} == 0)); then
  echo "   no test reports in $folder"
  exit 0
fi
# GoogleTest writes a case's opening tag on one line, a skipped one with result="skipped" and a
# <skipped message="FILE:LINE&#x0A;REASON"> child on the next (a case that failed before it
# skipped is not skipped: its result is "completed"). Written for any awk (mawk has no strtonum).
awk -v processes="${#reports[@]}" '
function attribute(line, name) {
  if (!match(line, " " name "=\"[^\"]*\"")) {
    return ""
  }
  return substr(line, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
}
function hex(digits,   value, i) {
  value = 0
  digits = tolower(digits)
  for (i = 1; i <= length(digits); i++) {
    value = value * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
  }
  return value
}
# The text of an attribute value: its entities, named and numbered, back to characters.
function unescape(text,   out, at, end, entity, character) {
  out = ""
  while ((at = index(text, "&")) > 0) {
    out = out substr(text, 1, at - 1)
    text = substr(text, at)
    end = index(text, ";")
    if (end == 0) {
      break
    }
    entity = substr(text, 2, end - 2)
    if (entity == "amp") character = "&"
    else if (entity == "lt") character = "<"
    else if (entity == "gt") character = ">"
    else if (entity == "quot") character = "\""
    else if (entity == "apos") character = "\047"
    else if (entity ~ /^#x[0-9A-Fa-f]+$/) character = sprintf("%c", hex(substr(entity, 3)))
    else if (entity ~ /^#[0-9]+$/) character = sprintf("%c", substr(entity, 2) + 0)
    else character = "&" entity ";"
    out = out character
    text = substr(text, end + 1)
  }
  return out text
}
# "skipped: Suite.Case (report) at FILE:LINE: REASON", further lines of the reason under it.
function name_skip(message,   lines, count, where, reason, i) {
  count = split(message, lines, "\n")
  where = ""
  i = 1
  if (count > 0 && lines[1] ~ /:[0-9]+$/) {
    where = " at " lines[1]
    i = 2
  }
  reason = ""
  for (; i <= count; i++) {
    if (lines[i] != "") {
      reason = reason (reason == "" ? "" : "\n        ") lines[i]
    }
  }
  named[++skips] = "   skipped: " skipped_case " (" report ")" where ": " (reason == "" ? "(no reason given)" : reason)
  waiting = 0
}
FNR == 1 {
  if (waiting) {
    name_skip("")
  }
  report = FILENAME
  sub(/^.*\//, "", report)
  sub(/\.xml$/, "", report)
  waiting = 0
}
/<testcase / {
  if (waiting) {
    name_skip("")
  }
  ++cases
  if ($0 ~ / result="skipped"/) {
    skipped_case = attribute($0, "classname") "." attribute($0, "name")
    waiting = 1
    if ($0 ~ /\/>[ \t\r]*$/) {
      name_skip("")
    }
  }
  next
}
waiting && /<skipped / {
  name_skip(unescape(attribute($0, "message")))
}
END {
  if (waiting) {
    name_skip("")
  }
  printf "   test cases: %d in %d test processes (%d of them skipped)\n", cases, processes, skips
  for (i = 1; i <= skips; i++) {
    print named[i]
  }
}
' "${reports[@]}"
