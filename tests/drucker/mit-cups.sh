#!/usr/bin/env bash
# Runs a command beside a private CUPS daemon with PDF-writing queues:
# "Randlos" (cups-pdf's PPD, no unprintable border, the default),
# "Buerolaser" (an office laser's border, no A3) and "Weg" (to be deleted).
# The daemon has its own folder, its own backend ("kolpdf", which turns each
# job into a PDF with ghostscript as cups-pdf does) and a free localhost
# port; CUPS_SERVER and KOL_CUPS_DIR tell the command where, KOL_CUPS_PID
# which process it is. A queue on device kolpdf:/<name> puts its PDFs into
# $KOL_CUPS_DIR/<name>/. Nothing is written outside $KOL_CUPS_DIR.
# Exit 77 (skipped) when no daemon can be started here, naming why; under
# CI that is a failure.
set -u
here="$(cd "$(dirname "$0")" && pwd)"

skip() {
  echo "SKIP: kein privater CUPS-Dienst: $*" >&2
  if [ "${CI:-}" = true ]; then exit 1; fi
  exit 77
}

command -v cupsd >/dev/null || [ -x /usr/sbin/cupsd ] || skip "cupsd fehlt (Paket cups)"
PATH="$PATH:/usr/sbin"
command -v lpadmin >/dev/null || skip "lpadmin fehlt (Paket cups-client)"
[ -x /usr/bin/gs ] || skip "gs fehlt (Paket ghostscript)"
pdfppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
[ -r "$pdfppd" ] || skip "$pdfppd fehlt (Paket printer-driver-cups-pdf)"
# The daemon runs the backend and filters as user lp.
[ "$(id -u)" -eq 0 ] || skip "der Dienst muss als root starten"

dir=$(mktemp -d /tmp/kol-cups.XXXXXX)
chmod 755 "$dir"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" \
  "$dir/serverbin/backend"
chown root:lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" "$dir/state"
chmod 0710 "$dir/spool"; chmod 1770 "$dir/spool/tmp"; chmod 0770 "$dir/cache" "$dir/state"
# The daemon's own programs: the system's filters and helpers, our backend.
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -s "$d" "$dir/serverbin/"
done
cat > "$dir/serverbin/backend/kolpdf" <<BACKEND
#!/bin/sh
# kolpdf:/<name>: each job as a PDF in $dir/<name>/, named by job number so
# that the newest sorts last; it takes that name only once complete.
[ \$# -eq 0 ] && { echo 'direct kolpdf "Unknown" "PDF-Ordner"'; exit 0; }
ziel="$dir/\${DEVICE_URI#kolpdf:/}"
name=\$(printf 'job-%06d' "\$1")
tmp="\${TMPDIR:-/tmp}/kolpdf-\$name.ps"
if [ \$# -ge 6 ]; then cp "\$6" "\$tmp"; else cat > "\$tmp"; fi || exit 1
/usr/bin/gs -q -dCompatibilityLevel=1.4 -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite \\
  -sOutputFile="\$ziel/.\$name" -dAutoRotatePages=/PageByPage -dAutoFilterColorImages=false \\
  -dColorImageFilter=/FlateEncode -dPDFSETTINGS=/prepress -c -f "\$tmp" >&2
rc=\$?
rm -f "\$tmp"
[ \$rc -eq 0 ] && mv "\$ziel/.\$name" "\$ziel/\$name.pdf" || { rm -f "\$ziel/.\$name"; exit 1; }
BACKEND
chmod 0755 "$dir/serverbin/backend/kolpdf"
pid=""

cleanup() {
  if [ -n "$pid" ]; then
    # A test may have left it frozen.
    kill -CONT "$pid" 2>/dev/null
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  [ -n "${KOL_CUPS_KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT

start() {
  local port=$1
  cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
ServerBin $dir/serverbin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice No
User lp
Group lp
SystemGroup root
CONF
  cat > "$dir/cupsd.conf" <<CONF
LogLevel info
Listen 127.0.0.1:$port
Browsing No
WebInterface No
DefaultAuthType None
MaxJobs 0
PreserveJobHistory Yes
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
CONF
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { pid=""; return 1; }
    lpstat -h "127.0.0.1:$port" -r >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

port=""
for _ in $(seq 20); do
  p=$((20000 + RANDOM % 40000))
  (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && continue  # taken
  if start "$p"; then port=$p; break; fi
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; fi
done
[ -n "$port" ] || skip "cupsd startet nicht: $(tail -3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null)"
# KOL_CUPS_PID lets a test freeze the daemon (SIGSTOP) and wake it again.
export CUPS_SERVER="127.0.0.1:$port" KOL_CUPS_DIR="$dir" KOL_CUPS_PID="$pid"

# A daemon busy on a loaded machine may miss a request: asked again.
admin() {
  for _ in 1 2 3 4 5; do
    lpadmin "$@" 2>>"$dir/log/lpadmin.out" && return 0
    sleep 0.5
  done
  return 1
}

queue() {
  local name=$1 ppd=$2
  mkdir -p "$dir/$name"
  chmod 0777 "$dir/$name"
  admin -p "$name" -E -v "kolpdf:/$name" -P "$ppd" ||
    skip "lpadmin -p $name schlägt fehl: $(tail -1 "$dir/log/lpadmin.out")"
}
queue Randlos "$pdfppd"
queue Buerolaser "$here/buero-laser.ppd"
# For a test that deletes it.
queue Weg "$pdfppd"
admin -d Randlos

"$@"
