# What run.sh says before it builds, decided by asking ninja what a build would do. Sourced by
# run.sh (and its test); defines build_steps and build_notice, and, from
# scripts/ninja-progress.sh beside it, ninja_status and the progress lines' filters.
. "$(dirname "${BASH_SOURCE[0]}")/ninja-progress.sh"

# build_steps FOLDER TARGET...: prints how many steps ninja would run to bring TARGET... of the
# configured build in FOLDER up to date, 0 when all is built; with ninja's words on the standard
# error and a failed status when it cannot tell. Nothing is built.
build_steps() {
  local folder="$1" plan
  shift
  # The manifest is named by its full path: ninja brings its manifest up to date first when the
  # name given is one the build makes, and the build re-checks the sources' globs at every start,
  # which a dry run cannot do: by its own name the dry run would stop at that step and say nothing
  # of the rest. The configure step just before has made the manifest anew.
  if ! plan="$(NINJA_STATUS="$ninja_status" \
    ninja -C "$folder" -f "$(cd "$folder" && pwd)/build.ninja" -n "$@" 2>&1)"; then
    echo "$plan" >&2
    return 1
  fi
  count_ninja_progress <<<"$plan"
}

# build_notice FIRST STEPS FOLDER: the line said before a build of STEPS steps into FOLDER (the
# first one when FIRST is yes); nothing when STEPS is 0.
build_notice() {
  local first="$1" steps="$2" folder="$3"
  [ "$steps" -gt 0 ] || return 0
  if [ "$first" = yes ]; then
    echo "Building the program in $folder/ for the first time: a few minutes on an idle machine," \
      "a quarter of an hour or more on a busy or small one"
  else
    echo "Building what changed in $folder/ ($steps steps): from seconds to a few minutes," \
      "longer on a busy or small machine"
  fi
}
