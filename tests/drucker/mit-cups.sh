#!/usr/bin/env bash
# Runs a command beside a private CUPS daemon with cups-pdf queues:
# "Randlos" (cups-pdf's own PPD, no unprintable border, the default),
# "Buerolaser" (an office laser's border, no A3) and "Weg" (to be deleted). The daemon has its own folder and a free
# localhost port; CUPS_SERVER and KOL_CUPS_DIR tell the command where,
# KOL_CUPS_PID which process it is. The
# queues' PDFs land in $KOL_CUPS_DIR/<queue>/.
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
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "cups-pdf fehlt (Paket printer-driver-cups-pdf)"
# cups-pdf runs as root only; the daemon starts it as its own user.
[ "$(id -u)" -eq 0 ] || skip "cups-pdf braucht einen Dienst, der als root läuft"
[ -w /etc/cups ] || skip "/etc/cups ist nicht beschreibbar (Einstellungen von cups-pdf)"

dir=$(mktemp -d /tmp/kol-cups.XXXXXX)
chmod 755 "$dir"
mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/cups-pdf"
chown root:lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" "$dir/state"
chmod 0710 "$dir/spool"; chmod 1770 "$dir/spool/tmp"; chmod 0770 "$dir/cache" "$dir/state"
pid=""
confs=()

cleanup() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  for f in "${confs[@]}"; do rm -f "$f"; done
  [ -n "${KOL_CUPS_KEEP:-}" ] || rm -rf "$dir"
}
trap cleanup EXIT

start() {
  local port=$1
  cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir/etc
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

# cups-pdf reads its settings from /etc/cups/cups-pdf-<name>.conf, the name
# taken from the device address; the port keeps runs apart.
queue() {
  local name=$1 ppd=$2 id="kol$port-$1"
  mkdir -p "$dir/$name" "$dir/cups-pdf/$name"
  chmod 0777 "$dir/$name"
  cat > "/etc/cups/cups-pdf-$id.conf" <<CONF
Out $dir/$name
AnonDirName $dir/$name
Spool $dir/cups-pdf/$name
Log $dir/log
Label 1
TitlePref 0
LogType 7
Grp root
UserUMask 0000
CONF
  confs+=("/etc/cups/cups-pdf-$id.conf")
  lpadmin -p "$name" -E -v "cups-pdf:/$id" -P "$ppd" 2>>"$dir/log/lpadmin.out" || skip "lpadmin -p $name schlägt fehl"
}
queue Randlos /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
queue Buerolaser "$here/buero-laser.ppd"
# For a test that deletes it.
queue Weg /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
lpadmin -d Randlos

"$@"
