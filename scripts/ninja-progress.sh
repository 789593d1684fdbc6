# The form of ninja's progress lines in our scripts' builds, and what reads it. Sourced by run.sh,
# test.sh and scripts/build-notice.sh; defines ninja_status, count_ninja_progress and
# without_ninja_progress.

# The form ("[3/412] "): set as NINJA_STATUS for every ninja run of ours, since a player's or a
# developer's own form would be neither counted nor dropped.
ninja_status='[%f/%t] '
# A line in that form, as an extended regular expression.
ninja_progress_line='^\[[0-9]+/[0-9]+\] '

# count_ninja_progress: prints how many lines of the standard input are progress lines.
count_ninja_progress() {
  grep -acE "$ninja_progress_line" || true
}

# without_ninja_progress [PATTERN...]: the standard input without its progress lines, nor the
# lines that match a PATTERN (extended regular expressions); warnings and errors stay. Read as
# text whatever bytes a compiler's message holds.
without_ninja_progress() {
  local patterns=(-e "$ninja_progress_line") pattern
  for pattern in "$@"; do
    patterns+=(-e "$pattern")
  done
  grep --line-buffered -avE "${patterns[@]}" || [ $? -eq 1 ]
}
