#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The countdown developers
#
# SPDX-License-Identifier: MIT

# Builds the per-user Windows Installer package of one Windows build from
# its dist/ folder (the files of its zip), with msitools' wixl and msibuild:
#   packaging/windows/msi.sh win32|win64 DIST VERSION OUT.msi
#   e.g. packaging/windows/msi.sh win64 build-package/win64/window/win32/dist 0.1.0 dist/countdown-0.1.0-win64.msi
# What it installs, and where: countdown.wxs beside this script.
#
# Codes (each a name-based UUID, RFC 4122 version 5):
#   UpgradeCode  fixed in countdown.wxs: every version is the same product
#   ProductCode  from VERSION and the architecture: a new one each version,
#                so that Windows Installer upgrades (removes the old one)
#   PackageCode  from VERSION, the architecture and the commit: these bytes
# Same commit, same bytes: the package code is derived as above (wixl would
# draw a random one), wixl and msibuild run under faketime at the build
# time (the summary's Created and Last Saved, which wixl takes from the
# clock), and the files go into the cabinet with that time as their
# modification time. The build time is $SOURCE_DATE_EPOCH, or the commit's
# time; the commit is $COUNTDOWN_COMMIT, or this checkout's HEAD, and the
# package names it in its property CountdownCommit.
#
# wixl 0.101 drops the Component attributes NeverOverwrite and Permanent
# (a GLib warning, nothing more), which the settings file's component needs:
# without them an upgrade puts the default countdown.ini over the user's and
# an uninstall deletes it. They are set here in the built database with an
# SQL UPDATE, and read back.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
usage() { echo "usage: packaging/windows/msi.sh win32|win64 DIST VERSION OUT.msi" >&2; exit 2; }
(($# == 4)) || usage
arch=$1 dist=$2 version=$3 out=$4
case "$arch" in
  win32) platform=x86 template=Intel ;;
  win64) platform=x64 template=x64 ;;
  *) usage ;;
esac
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "msi.sh: version '$version' is not MAJOR.MINOR.PATCH" >&2; exit 2; }
for tool in wixl msibuild msiinfo faketime python3; do
  command -v "$tool" >/dev/null || { echo "msi.sh: $tool is missing (scripts/deps.sh package installs it)" >&2; exit 1; }
done
commit=${COUNTDOWN_COMMIT:-$(git -C "$src" rev-parse HEAD)}
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$src" log -1 --format=%ct "$commit")}

uuid() {  # NAME: the version-5 UUID of NAME, upper case as Windows Installer writes GUIDs
  python3 -c 'import sys, uuid; print(str(uuid.uuid5(uuid.NAMESPACE_URL, sys.argv[1])).upper())' \
    "https://countdown.invalid/msi/$1"
}
product_code=$(uuid "product/$arch/$version")
package_code=$(uuid "package/$arch/$version/$commit")

# The files, staged with the build time as their time.
stage=$(mktemp -d "${TMPDIR:-/tmp}/countdown-msi.XXXXXX")
trap 'rm -rf "$stage"' EXIT
for file in countdown.exe countdown.ini README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
  [[ -f "$dist/$file" ]] || { echo "msi.sh: no $file in $dist" >&2; exit 1; }
  cp "$dist/$file" "$stage/"
done
touch -d "@$epoch" "$stage"/*
at=(env TZ=UTC faketime "$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M:%S')")

msi=$stage/countdown.msi
# wixl's warnings on the two attributes it drops are expected (see above);
# anything else it says is shown.
(cd "$stage" && "${at[@]}" wixl --arch "$platform" -D Version="$version" -D ProductCode="$product_code" \
  -D PackageCode="$package_code" -D Commit="$commit" -o "$msi" "$here/countdown.wxs" 2>&1) |
  { grep -v -e "has no property named 'NeverOverwrite'" -e "has no property named 'Permanent'" -e '^$' || true; } >&2
[[ -f "$msi" ]] || { echo "msi.sh: wixl made no package" >&2; exit 1; }

# The settings file's component: msidbComponentAttributesPermanent (16) and
# msidbComponentAttributesNeverOverwrite (128) added to what wixl set.
settings_attributes() {
  msiinfo export "$msi" Component | awk -F '\t' '$1 == "Settings" { print $4 }'
}
attributes=$(settings_attributes)
[[ -n "$attributes" ]] || { echo "msi.sh: no Settings component in the package" >&2; exit 1; }
"${at[@]}" msibuild "$msi" -q "UPDATE \`Component\` SET \`Attributes\` = $((attributes | 16 | 128)) WHERE \`Component\` = 'Settings'"
((($(settings_attributes) & 144) == 144)) ||
  { echo "msi.sh: the Settings component's attributes are $(settings_attributes) after the update, without 16 and 128" >&2; exit 1; }
# The summary: the package code wixl would have drawn at random, and the
# template as wixl writes it (the platform as Windows Installer names it:
# Intel or x64, and the language), which -s sets anew.
"${at[@]}" msibuild "$msi" -s "countdown $version, a count-down / count-up clock" "The countdown developers" \
  "$template;1033" "{$package_code}"

mkdir -p "$(dirname "$out")"
mv "$msi" "$out"
