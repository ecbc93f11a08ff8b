# Shared by the scripts: paths, compiler cache and a timer for build phases.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$root"

# One compiler cache that a fresh clone in any folder still hits.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=true
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

timings=()

# timed "<label>" command...: runs the command and remembers how long it took,
# also when it fails (its status is returned).
timed() {
  local label=$1
  shift
  local start=$SECONDS status=0
  "$@" || status=$?
  local mark=""
  ((status == 0)) || mark="  (failed)"
  timings+=("$(printf '%-24s %4ds%s' "$label" $((SECONDS - start)) "$mark")")
  return $status
}

# print_timings [title]
print_timings() {
  echo "== ${1:-build and test timings}"
  printf '   %s\n' "${timings[@]}"
}

# The slowest compile steps of a build folder, from ninja's own log.
print_slowest_steps() {
  local log="$root/build/$1/.ninja_log"
  [[ -f $log ]] || return 0
  echo "== slowest build steps ($1)"
  # The log keeps every run; the last line of each output is its latest build.
  awk -F'\t' 'NR > 1 { took[$4] = ($2 - $1) / 1000 } END { for (o in took) printf "%7.1fs  %s\n", took[o], o }' "$log" |
    sort -rn | awk 'NR <= 8'
}
