#!/usr/bin/env bash
# Runs one test program in a fresh home folder, headless and German.
set -u
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_RUNTIME_DIR="$home/run"; mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
# No printer but the ones a test's own print server offers.
export CUPS_SERVER="${CUPS_SERVER:-$home/kein-cups.sock}"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 LANGUAGE=de
cd "$home"
"$@"
