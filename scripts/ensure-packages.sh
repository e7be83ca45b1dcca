#!/usr/bin/env bash
# Installs the Debian packages that building and testing Sivrak needs, when any is missing;
# with --tests, also those that only the test suite runs. Safe to run again: with everything
# present it asks no registry.
set -euo pipefail

# Qt draws and exports the pages; Liberation Sans stands in for Arial with the same metrics;
# the tests read exported PDFs with poppler's tools; cpack finds the Debian package's
# dependencies with dpkg-shlibdeps (dpkg-dev) and file; the package's test checks it with
# lintian, renders its manual pages with groff and validates its metainfo with appstreamcli,
# its menu entry with desktop-file-validate and its MIME type with update-mime-database
# (shared-mime-info); cmark-gfm makes the HTML manual of Help > Contents from the README; the
# view's tests make a German locale from the sources in locales, for a decimal comma. Boost.Math
# (libboost-dev, headers only) gives the exact and the noncentral chi-square laws and the true
# models' negative binomial and Poisson probabilities. The Python module builds with pybind11
# on python3's headers, returns numpy arrays (pandas' DataFrames where pandas is there, as it is
# for its tests) and is tested with pytest.
packages=(cmake g++ ninja-build libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-svg-dev fonts-liberation2 poppler-utils
          clang libclang-rt-14-dev libsleef-dev librandom123-dev libboost-dev dpkg-dev file lintian groff-base appstream
          cmark-gfm desktop-file-utils shared-mime-info locales
          pybind11-dev python3-dev python3-numpy python3-pandas python3-pytest)
# The Slurm test runs a controller and a node of Slurm, which authenticate through munge: daemons
# that a build or a window has no use for.
if [ "${1:-}" = "--tests" ]; then
    packages+=(slurmctld slurmd slurm-client munge)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
