#!/usr/bin/env bash
# What pcrun's video costs over ffmpeg's own work, per container: the whole show (or the span
# the pcrun options give) encoded by pcrun, against ffmpeg alone encoding the very bytes pcrun
# hands it, read from files, with the same arguments. Also, to say where the time goes: the run
# with no output at all (the machine) and the run with a stand-in for ffmpeg that only keeps
# what it is given (the machine, the frames drawn and the pipes). Each figure is the median of
# RUNS runs (default 3).
# usage: bench/video_vs_ffmpeg.sh BUILD_DIR [EXTENSIONS] [PCRUN OPTIONS...]
#   EXTENSIONS: comma-separated, default mp4,mkv,webm; e.g. bench/video_vs_ffmpeg.sh
#   build/release mp4 --until 60.  RUNS=1 for one run of each.
# (the scratch directory, with the captured bytes, is under $TMPDIR, removed at the end; the
# whole show's pipe takes about 8 GB there at the default size)
set -uo pipefail
build=${1:-build/release}
extensions=${2:-mp4,mkv,webm}
shift $(( $# > 2 ? 2 : $# ))
runs=${RUNS:-3}
# shellcheck source=bench/lib.sh
source "$(dirname "$0")/lib.sh"
bench_scratch
pcrun=$build/bin/pcrun
show=$build/show/korvelta.exe

# The stand-in: keeps its words and the picture and sound it is given, and makes no chapters.
mkdir "$work/keeper"
cat > "$work/keeper/ffmpeg" <<EOF
#!/usr/bin/env bash
case " \$* " in *" ffmetadata "*) exit 1 ;; esac
printf '%s\0' "\$@" > "$work/words"
if [ -e /dev/fd/3 ]; then cat <&3 > "$work/sound.raw" & fi
cat > "$work/picture.raw"
wait
EOF
chmod +x "$work/keeper/ffmpeg"

# Runs a command, its output to $work/out and its errors to $work/err, and sets $took to its
# wall time in seconds. (Not in a $(...): the run's processes must be this shell's, for
# bench_cleanup to end them.)
run_once() {
  local start end status
  local tracked=${#bench_pids[@]}
  start=$(date +%s.%N)
  "$@" > "$work/out" 2> "$work/err" &
  local pid=$!
  bench_track $pid
  wait $pid
  status=$?
  end=$(date +%s.%N)
  bench_pids=("${bench_pids[@]:0:tracked}")  # ended: its number may be another's soon
  if [ $status -ne 0 ]; then
    echo "bench: $1 failed:" >&2
    cat "$work/err" >&2
    return 1
  fi
  took=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.2f", e - s }')
}

# Sets $took to the median of RUNS runs of a command; fails with the first failure.
timed() {
  local i times=()
  for ((i = 0; i < runs; i++)); do
    run_once "$@" || return 1
    times+=("$took")
  done
  took=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
}

# ffmpeg's words as pcrun gave them, reading the kept files instead of the pipes.
alone_words() {
  local ext=$1 word skip=0
  local -a words
  mapfile -d '' words < "$work/words"
  alone=()
  for word in "${words[@]}"; do
    if [ $skip -eq 1 ]; then
      skip=0
      continue
    fi
    case $word in
      -progress) skip=1 ;;
      pipe:0) alone+=("file:$work/picture.raw") ;;
      pipe:3) alone+=("file:$work/sound.raw") ;;
      file:*) alone+=("file:$work/alone.$ext") ;;
      *) alone+=("$word") ;;
    esac
  done
}

timed "$pcrun" --headless --no-progress "$@" "$show" || exit 1
echo "the machine alone (no output): $took s"
IFS=, read -r -a exts <<< "$extensions"
for ext in "${exts[@]}"; do
  timed env PATH="$work/keeper:$PATH" "$pcrun" --headless --no-progress "$@" \
    --video "$work/kept.$ext" "$show" || exit 1
  kept=$took
  pipe_mb=$(( $(stat -c %s "$work/picture.raw") / 1048576 ))
  alone_words "$ext"
  timed ffmpeg "${alone[@]}" || exit 1
  by_itself=$took
  rm -f "$work/picture.raw" "$work/sound.raw" "$work/alone.$ext" "$work/kept.$ext"
  timed "$pcrun" --headless --no-progress "$@" --video "$work/show.$ext" "$show" || exit 1
  video=$took
  rm -f "$work/show.$ext"
  awk -v x="$ext" -v k="$kept" -v a="$by_itself" -v v="$video" -v m="$pipe_mb" 'BEGIN {
    printf "%s: pcrun %.2f s, ffmpeg alone %.2f s: %.2f times; pcrun to a pipe that only keeps the bytes %.2f s (%d MB of picture)\n",
           x, v, a, v / a, k, m }'
done
