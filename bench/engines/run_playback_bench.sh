#!/bin/bash
# Real-time 1080p playback: the older media engine (OpenGL video under Xvfb) against the mpv
# player on the same file in the same run. Prints dropped frames and CPU seconds of each.
# Usage: run_playback_bench.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=${1:?build directory}
seconds=${2:-22}
bench="$build/bench/engine_playback_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clip="$work/bench1080.mp4"

ffmpeg -v error -y -f lavfi -i "testsrc2=duration=$seconds:size=1920x1080:rate=30" \
    -f lavfi -i "sine=frequency=440:duration=$seconds" \
    -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest "$clip"


run_in_x() {
    xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
}

echo "== quillon older engine"
ours=$(run_in_x env QT_QPA_PLATFORM=xcb QUILLON_MPV_AO=null python3 -c '
import resource, subprocess, sys
p = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
print(p.stdout.strip(), "process_cpu_s=%.2f" % (ru.ru_utime + ru.ru_stime))
' "$bench" "$clip")
echo "$ours"

echo "== mpv --no-config --vo=gpu --gpu-context=x11egl --ao=null --hwdec=auto-safe"
theirs=$(run_in_x python3 -c '
import resource, subprocess, sys, re
p = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
out = p.stdout.replace("\r", "\n")
ru = resource.getrusage(resource.RUSAGE_CHILDREN)
status = re.findall(r"STAT dropped=(\d+) decdrop=(\d+) delayed=(\d+)", out)
d = status[-1] if status else ("?", "?", "?")
print("dropped=%s decoder_dropped=%s delayed=%s process_cpu_s=%.2f rc=%d" % (d[0], d[1], d[2], ru.ru_utime + ru.ru_stime, p.returncode))
' mpv --no-config --vo=gpu --gpu-context=x11egl --ao=null --hwdec=auto-safe \
    --geometry=1920x1080+0+0 \
    --term-status-msg='STAT dropped=${frame-drop-count} decdrop=${decoder-frame-drop-count} delayed=${vo-delayed-frame-count}' \
    "$clip")
echo "$theirs"

ours_cpu=$(sed -n 's/.*process_cpu_s=\([0-9.]*\).*/\1/p' <<<"$ours")
theirs_cpu=$(sed -n 's/.*process_cpu_s=\([0-9.]*\).*/\1/p' <<<"$theirs")
python3 -c "print('cpu ratio quillon/mpv = %.2f' % ($ours_cpu / $theirs_cpu))"
