#!/usr/bin/env bash
# The Debian package of the build, as cpack makes it: lintian finds neither errors nor warnings
# in it, both manual pages render without a warning and document every option and step the
# programs' --help names, the metainfo validates and names the package's menu entry,
# everything in the package that states a version states the build's, the menu entry validates
# and offers the program for the reports' own MIME type, which the package brings and which
# shared-mime-info takes, the HTML manual is where the packaged program looks, and the packaged
# sivrak-cli draws a picture with its module in /usr/lib/sivrak/modules as the build's does; and
# python3-sivrak, where the build has the Python module, is lintian-clean and gives the packaged
# sivrak-cli's tables.
# Usage: check_package.sh CPACK BUILD-DIR VERSION
set -u
cpack=$1 build=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { failed=$((failed + 1)); echo "FAIL: $*"; }

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
fi
deb=$work/sivrak_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$work"; echo "FAIL: no $deb"; exit 1; }

# lintian warns on standard error that it runs as root; its findings go to standard output.
if ! lintian --fail-on error,warning "$deb" >"$work/lintian" 2>/dev/null; then
    fail "lintian"; cat "$work/lintian"
fi

root=$work/root
dpkg-deb -x "$deb" "$root"
# The Python module's package, where the build has the module: lintian-clean as well, and
# unpacked beside the other.
python_deb=$work/python3-sivrak_${version}_$(dpkg --print-architecture).deb
if [ -f "$python_deb" ]; then
    lintian --fail-on error,warning "$python_deb" >"$work/lintian" 2>/dev/null ||
        { fail "lintian of python3-sivrak"; cat "$work/lintian"; }
    dpkg-deb -x "$python_deb" "$root"
    [ -f "$root/usr/share/doc/python3-sivrak/copyright" ] || fail "python3-sivrak has no copyright"
fi
for f in usr/share/doc/sivrak/copyright usr/share/doc/sivrak/changelog.gz \
         usr/share/man/man1/sivrak.1.gz usr/share/man/man1/sivrak-cli.1.gz \
         usr/share/doc/sivrak/README.html usr/share/doc/sivrak/docs/start.png \
         usr/share/mime/packages/sivrak.xml; do
    [ -f "$root/$f" ] || fail "not in the package: $f"
done

# The picture export from the package's layout, byte for byte the build's.
export=(--seed 1 --size 320x240 parameters exponential 0.5 20 generate export)
if ! "$root/usr/bin/sivrak-cli" "${export[@]}" "$work/packaged.png" 2>"$work/err" ||
   ! "$build/cli/sivrak-cli" "${export[@]}" "$work/built.png" 2>>"$work/err" ||
   ! cmp -s "$work/packaged.png" "$work/built.png"; then
    fail "the packaged sivrak-cli's picture export: $(cat "$work/err")"
fi

# The packaged Python module: the study of the packaged sivrak-cli, byte for byte.
packaged_python=$root/usr/lib/python3/dist-packages
if [ -f "$python_deb" ]; then
    study=(--seed 1 parameters bernully 0.3 100 sweep 0.3,0.4 20,40 0.05 50)
    if ! PYTHONPATH=$packaged_python /usr/bin/python3 -c 'import sivrak, sys
sys.stdout.write(sivrak.to_csv(sivrak.sweep([0.3, 0.4], [20, 40], 0.05, 50, p=0.3, seed=1)))' \
            >"$work/module.csv" 2>"$work/err" ||
       ! "$root/usr/bin/sivrak-cli" "${study[@]}" >"$work/cli.csv" 2>>"$work/err" ||
       ! cmp -s "$work/module.csv" "$work/cli.csv"; then
        fail "the packaged Python module's sweep: $(cat "$work/err")"
    fi
fi

# The manual page of each program: no warning from groff, and an entry for each option and step
# of its --help, with the same values ("--seed N", "plevels P0 COUNT").
for program in sivrak sivrak-cli; do
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || continue
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$program.1: $warnings"
    zcat "$page" | groff -man -Tutf8 -P-cbou 2>/dev/null >"$work/page"
    # Qt's help writes a value as <N>, the manual page as N.
    "$root/usr/bin/$program" --help | sed -E 's/<([^>]*)>/\1/g' |
        sed -nE 's/^  ((--)?[a-z][^ ]*( [^ ]+)*)  .*/\1/p' |
        while read -r entry; do
            grep -qxE " {7}$entry( .*)?" "$work/page" || echo "$entry"
        done >"$work/missing"
    [ -s "$work/missing" ] && fail "$program.1 has no entry for: $(paste -sd, "$work/missing")"
done

# One version throughout: the package's, both programs', the manual pages', the changelog's
# newest entry and the metainfo's release.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
for program in sivrak sivrak-cli; do
    said=$("$root/usr/bin/$program" --version)
    [ "$said" = "$program $version" ] || fail "$program --version says '$said'"
    zcat "$root/usr/share/man/man1/$program.1.gz" | grep -q "^\.TH .*\"Sivrak $version\"" ||
        fail "$program.1 does not state version $version"
done
head -n 1 <(zcat "$root/usr/share/doc/sivrak/changelog.gz") | grep -q "^sivrak ($version) " ||
    fail "the changelog's newest entry is not $version"

# The metainfo: valid, its id the menu entry's, its release the version. The project has no
# domain of its own to form a reverse-DNS id from, so AppStream's advice to use one is no fault.
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
if [ "$(wc -w <<<"$metainfo")" -ne 1 ]; then
    fail "one metainfo file expected: $metainfo"
else
    id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
    [ "$metainfo" = "$root/usr/share/metainfo/$id.metainfo.xml" ] || fail "metainfo file name for id $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" &&
        [ -f "$root/usr/share/applications/$id.desktop" ] || fail "metainfo id $id is no menu entry"
    grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo release is not $version"
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$metainfo" \
            >"$work/appstream" 2>&1 || { fail "appstreamcli validate"; cat "$work/appstream"; }
    fi
fi

# The menu entry and the reports' type: the entry valid (hints are no faults) and naming the
# type, the type taken by update-mime-database with its low-weight *.txt, and the metainfo
# providing it.
entry=$root/usr/share/applications/sivrak.desktop
type=application/x-sivrak-report
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" >"$work/desktop" 2>&1 || { fail "desktop-file-validate"; cat "$work/desktop"; }
fi
grep -qx "MimeType=$type;" "$entry" || fail "the menu entry does not name $type"
if command -v update-mime-database >/dev/null; then
    mkdir -p "$work/mime/packages"
    cp "$root/usr/share/mime/packages/sivrak.xml" "$work/mime/packages/"
    # In the search path, so that it has no note on standard error about one outside.
    XDG_DATA_DIRS=$work update-mime-database "$work/mime" >/dev/null 2>"$work/mime.err" && [ ! -s "$work/mime.err" ] ||
        { fail "update-mime-database"; cat "$work/mime.err"; }
    grep -qx "10:$type:\*.txt" "$work/mime/globs2" 2>/dev/null || fail "no *.txt of weight 10 for $type"
fi
[ -n "$metainfo" ] && { grep -q "<mediatype>$type</mediatype>" $metainfo || fail "the metainfo provides no $type"; }

[ "$failed" -eq 0 ] && echo "package: all passed"
[ "$failed" -eq 0 ]
