#!/usr/bin/env bash
# check_install.sh CMAKE BUILD-FOLDER APP-ID "ICON-SIZES" PROGRAM...
# Runs `cmake --install` into a fresh folder, then checks the programs, the desktop entry,
# the icon (scalable and every size), the manual, the AppStream metainfo, the manual page and
# the reminder's systemd user units that were installed.
set -euo pipefail

cmake=$1 build=$2 id=$3 sizes=$4
shift 4
programs=("$@")

prefix=$(mktemp -d "${TMPDIR:-/tmp}/qk-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# A DESTDIR from the caller's environment would send the files elsewhere.
env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" >/dev/null

for program in "${programs[@]}"; do
  [ -f "$prefix/bin/$program" ] && [ -x "$prefix/bin/$program" ] \
    || fail "bin/$program missing or not executable"
done

# The menu entry: valid, and naming a program and an icon that were installed.
desktop=$prefix/share/applications/$id.desktop
if [ -f "$desktop" ]; then
  out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx "Icon=$id" "$desktop" || fail "$id.desktop: Icon is not $id"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -f "$prefix/bin/$exec_program" ] && [ -x "$prefix/bin/$exec_program" ] \
    || fail "$id.desktop: Exec=$exec_program is not in bin/"
else
  fail "share/applications/$id.desktop missing"
fi

# Every icon size: a PNG whose header gives that width and height, with an alpha channel.
for size in $sizes; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$png" ]; then
    fail "${size}x${size} icon missing"
    continue
  fi
  signature=$(od -An -tx1 -N8 "$png" | tr -d ' \n')
  [ "$signature" = 89504e470d0a1a0a ] || fail "${size}x${size} icon is not a PNG"
  # IHDR: width and height (4 bytes each, big-endian), bit depth, colour type (6: RGBA).
  read -r w0 w1 w2 w3 h0 h1 h2 h3 _ colour <<<"$(od -An -tu1 -j16 -N10 "$png")"
  width=$(( (w0 << 24) | (w1 << 16) | (w2 << 8) | w3 ))
  height=$(( (h0 << 24) | (h1 << 16) | (h2 << 8) | h3 ))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] \
    || fail "${size}x${size} icon is ${width}x${height}"
  [ "$colour" -eq 6 ] || fail "${size}x${size} icon has no alpha channel (colour type $colour)"
done

# The scalable icon, under the entry's icon name.
svg=$prefix/share/icons/hicolor/scalable/apps/$id.svg
if [ -f "$svg" ]; then
  grep -q '<svg ' "$svg" || fail "scalable/apps/$id.svg is not an SVG"
else
  fail "scalable/apps/$id.svg missing"
fi

# The window program's manual: where the program looks for it, and self-contained (no page
# loads anything from elsewhere).
if [[ " ${programs[*]} " == *" Quillkeeper "* ]]; then
  manual=$prefix/share/quillkeeper/manual
  if [ -f "$manual/index.html" ]; then
    outside=$(grep -EnoH '(src|href)="(https?:)?//[^"]*"' "$manual"/*.html || true)
    [ -z "$outside" ] || fail "the manual loads outside resources: $outside"
  else
    fail "share/quillkeeper/manual/index.html missing"
  fi
fi

# The metainfo on its own, then with the desktop entry it launches.
metainfo=$prefix/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  out=$(appstreamcli validate-tree --no-net "$prefix" 2>&1) || fail "appstreamcli validate-tree: $out"
else
  fail "share/metainfo/$id.metainfo.xml missing"
fi

# The command-line program's manual page: formats without a warning.
for program in "${programs[@]}"; do
  [ "$program" = quillkeeper-cli ] || continue
  page=$prefix/share/man/man1/quillkeeper-cli.1
  if [ -f "$page" ]; then
    out=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1) && [ -z "$out" ] || fail "groff: $out"
    read -r first_line <"$page"
    [[ $first_line == ".TH QUILLKEEPER-CLI 1 "* ]] || fail "quillkeeper-cli.1 does not start with .TH"
  else
    fail "share/man/man1/quillkeeper-cli.1 missing"
  fi
  "$prefix/bin/quillkeeper-cli" --version >/dev/null || fail "installed quillkeeper-cli --version failed"
done

# The reminder's user units: where the user manager looks for a prefix's units, valid for
# systemd (every warning counts), the service running the installed CLI by its full path.
for program in "${programs[@]}"; do
  [ "$program" = quillkeeper-cli ] || continue
  units=$prefix/lib/systemd/user
  service=$units/quillkeeper-reminder.service timer=$units/quillkeeper-reminder.timer
  if [ -f "$service" ] && [ -f "$timer" ]; then
    grep -qx "ExecStart=\"$prefix/bin/quillkeeper-cli\" due --notify" "$service" \
      || fail "quillkeeper-reminder.service: ExecStart is not the installed quillkeeper-cli"
    grep -qx 'Type=oneshot' "$service" || fail "quillkeeper-reminder.service is not Type=oneshot"
    for line in 'OnCalendar=\*-\*-\* 09:00:00' 'OnStartupSec=1min' 'Persistent=true'; do
      grep -qx "$line" "$timer" || fail "quillkeeper-reminder.timer lacks $line"
    done
    # A user manager's paths need a runtime folder; the man pages are not the prefix's.
    runtime=$prefix/runtime
    mkdir -m 700 "$runtime"
    out=$(cd "$units" && XDG_RUNTIME_DIR=$runtime systemd-analyze --user verify --man=no \
      quillkeeper-reminder.timer quillkeeper-reminder.service 2>&1) && [ -z "$out" ] \
      || fail "systemd-analyze verify: $out"
  else
    fail "lib/systemd/user/quillkeeper-reminder.service or .timer missing"
  fi
done

[ "$failed" -eq 0 ] && echo "install tree in order: ${programs[*]}"
exit "$failed"
