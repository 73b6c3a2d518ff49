#!/usr/bin/env bash
# Nightly backup of the project folders with a simple rotation: keep the
# last $KEEP archives per folder, remove older ones, and mail a summary.
#
# Usage: backup-rotate.sh [-n] [-k KEEP] FOLDER...

set -euo pipefail
IFS=$'\n\t'

readonly PROG=${0##*/}
readonly DEST="${BACKUP_DEST:-/var/backups/projects}"
KEEP=7
DRY_RUN=0
declare -a archived=()
declare -A sizes=()

log() {
	printf '%s %s: %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$PROG" "$*" >&2
}

die() {
	log "error: $*"
	exit 1
}

usage() {
	cat <<EOF
Usage: $PROG [-n] [-k KEEP] FOLDER...

  -n        show what would be done, change nothing
  -k KEEP   archives to keep per folder (now $KEEP)

Archives go to ${DEST}.
EOF
}

while getopts ':nk:h' opt; do
	case $opt in
		n) DRY_RUN=1 ;;
		k) KEEP=$OPTARG ;;
		h) usage; exit 0 ;;
		\?) die "unknown option -$OPTARG" ;;
		:) die "option -$OPTARG needs a value" ;;
	esac
done
shift $((OPTIND - 1))

(( $# > 0 )) || { usage; exit 2; }
[[ $KEEP =~ ^[0-9]+$ ]] || die "KEEP must be a number, not '$KEEP'"

run() {
	if (( DRY_RUN )); then
		echo "would run: $*"
	else
		"$@"
	fi
}

cleanup() {
	local rc=$?
	[[ -n ${tmp:-} && -d $tmp ]] && rm -rf -- "$tmp"
	exit "$rc"
}
trap cleanup EXIT INT TERM

tmp=$(mktemp -d "${TMPDIR:-/tmp}/$PROG.XXXXXX")
stamp=`date +%Y%m%d-%H%M`

for folder in "$@"; do
	if [ ! -d "$folder" ]; then
		log "skipping $folder: not a folder"
		continue
	fi
	name=$(basename "$(realpath "$folder")")
	archive="$DEST/$name-$stamp.tar.gz"
	run tar -C "$(dirname "$folder")" -czf "$archive" "$name" 2>"$tmp/tar.err" ||
		die "tar failed for $folder: $(<"$tmp/tar.err")"
	archived+=("$archive")
	if (( ! DRY_RUN )); then
		sizes[$name]=$(du -h "$archive" | cut -f1)
	fi

	# Oldest first; everything but the newest $KEEP goes.
	mapfile -t old < <(ls -1t "$DEST/$name"-*.tar.gz 2>/dev/null | tail -n +$((KEEP + 1)))
	for f in "${old[@]}"; do
		run rm -f -- "$f"
	done
done

summary=$(
	printf 'Backup of %d folder(s) on %s\n\n' "${#archived[@]}" "$(hostname)"
	for a in "${archived[@]}"; do
		n=${a##*/}; n=${n%-*.tar.gz}
		printf '  %-40s %s\n' "$a" "${sizes[$n]:-?}"
	done
)

if command -v mail >/dev/null 2>&1 && [[ -n ${MAILTO:-} ]]; then
	mail -s "[$PROG] $(hostname): ${#archived[@]} archive(s)" "$MAILTO" <<-MAIL
		$summary

		Kept: the newest $KEEP per folder in $DEST.
		MAIL
fi

cat >"$tmp/report.awk" <<'AWK'
{ total += $1 } END { printf "%.1f MB in all\n", total / 1024 }
AWK
du -k "${archived[@]}" 2>/dev/null | awk -f "$tmp/report.awk" || true
echo "$summary"
