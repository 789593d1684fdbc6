#!/usr/bin/env bash
# Runs scripts/count-test-results.sh (or the script given) on reports written here as GoogleTest
# 1.12 writes them: the count of cases and processes, and under it every skipped case by name,
# with its report, where it skipped and why (its message's entities read back, a reason of two
# lines kept as two, none said to be none); a case that failed before it skipped is not skipped.
set -uo pipefail
script="$(cd "$(dirname "${1:?usage: $0 path/to/count-test-results.sh}")" && pwd)/$(basename "$1")"
work="$(mktemp -d "${TMPDIR:-/tmp}/count-test-results-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/results" "$work/empty"
cat >"$work/results/end_to_end_XvfbPlayThrough.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1" failures="0" disabled="0" errors="0" time="0.5" timestamp="2026-12-15T18:15:38.977" name="AllTests">
  <testsuite name="XvfbPlayThrough" tests="1" failures="0" disabled="0" skipped="1" errors="0" time="0.5" timestamp="2026-12-15T18:15:38.977">
    <testcase name="APlayerPlays" file="tests/media/library/xvfb_play_through_test.cpp" line="95" status="run" result="skipped" time="0.5" timestamp="2026-12-15T18:15:38.977" classname="XvfbPlayThrough">
      <skipped message="tests/media/library/xvfb_play_through_test.cpp:101&#x0A;Xvfb (/usr/bin/Xvfb) is not installed"><![CDATA[tests/media/library/xvfb_play_through_test.cpp:101
Xvfb (/usr/bin/Xvfb) is not installed]]></skipped>
    </testcase>
  </testsuite>
</testsuites>
XML
cat >"$work/results/media_tests_0.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="5" failures="1" disabled="0" errors="0" time="0.009" timestamp="2026-12-15T18:15:38.977" name="AllTests">
  <testsuite name="Sound" tests="4" failures="1" disabled="0" skipped="2" errors="0" time="0.009" timestamp="2026-12-15T18:15:38.977">
    <testcase name="Plays" file="a.cpp" line="4" status="run" result="completed" time="0" timestamp="2026-12-15T18:15:38.986" classname="Sound" />
    <testcase name="Decodes" file="a.cpp" line="2" status="run" result="skipped" time="0.009" timestamp="2026-12-15T18:15:38.977" classname="Sound">
      <skipped message="a.cpp:2&#x0A;sox &quot;14&quot; &amp; lame &lt;3.100&gt; are not installed&#x0A;see install-deps.sh"><![CDATA[a.cpp:2
sox "14" & lame <3.100> are not installed
see install-deps.sh]]></skipped>
    </testcase>
    <testcase name="FailsThenSkips" file="a.cpp" line="5" status="run" result="completed" time="0" timestamp="2026-12-15T18:15:38.986" classname="Sound">
      <failure message="a.cpp:5&#x0A;Failed&#x0A;bad" type=""><![CDATA[a.cpp:5
Failed
bad]]></failure>
      <skipped message="a.cpp:5&#x0A;why"><![CDATA[a.cpp:5
why]]></skipped>
    </testcase>
    <testcase name="SkipsBare" file="a.cpp" line="3" status="run" result="skipped" time="0" timestamp="2026-12-15T18:15:38.986" classname="Sound">
      <skipped message="a.cpp:3&#x0A;"><![CDATA[a.cpp:3
]]></skipped>
    </testcase>
  </testsuite>
  <testsuite name="Some/Fonts" tests="1" failures="0" disabled="0" skipped="1" errors="0" time="0" timestamp="2026-12-15T18:15:38.986">
    <testcase name="Draws/1" value_param="2" file="b.cpp" line="7" status="run" result="skipped" time="0" timestamp="2026-12-15T18:15:38.986" classname="Some/Fonts">
      <skipped message="b.cpp:7&#x0A;no IPA font installed"><![CDATA[b.cpp:7
no IPA font installed]]></skipped>
    </testcase>
  </testsuite>
</testsuites>
XML
cat >"$work/results/tools_tests_1.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1" failures="0" disabled="0" errors="0" time="0" timestamp="2026-12-15T18:15:38.977" name="AllTests">
  <testsuite name="Writers" tests="1" failures="0" disabled="0" skipped="0" errors="0" time="0" timestamp="2026-12-15T18:15:38.977">
    <testcase name="Write" file="c.cpp" line="9" status="run" result="completed" time="0" timestamp="2026-12-15T18:15:38.977" classname="Writers" />
  </testsuite>
</testsuites>
XML

expected='   test cases: 7 in 3 test processes (4 of them skipped)
   skipped: XvfbPlayThrough.APlayerPlays (end_to_end_XvfbPlayThrough) at tests/media/library/xvfb_play_through_test.cpp:101: Xvfb (/usr/bin/Xvfb) is not installed
   skipped: Sound.Decodes (media_tests_0) at a.cpp:2: sox "14" & lame <3.100> are not installed
        see install-deps.sh
   skipped: Sound.SkipsBare (media_tests_0) at a.cpp:3: (no reason given)
   skipped: Some/Fonts.Draws/1 (media_tests_0) at b.cpp:7: no IPA font installed'
output="$(bash "$script" "$work/results" 2>&1)"
status=$?
if [ "$status" -ne 0 ] || [ "$output" != "$expected" ]; then
  echo "the reports' count (status $status) was:"
  echo "$output"
  echo "instead of:"
  echo "$expected"
  failures=$((failures + 1))
fi

output="$(bash "$script" "$work/empty" 2>&1)"
status=$?
if [ "$status" -ne 0 ] || [ "$output" != "   no test reports in $work/empty" ]; then
  echo "a folder without reports gave (status $status): $output"
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures cases of the count of test results failed"
  exit 1
fi
echo "the count names every skipped case with its reason"
