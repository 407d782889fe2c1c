#!/usr/bin/env bash
# The manual pages: every page in the man directory passes mandoc's lint without a warning, and
# every option that its program's usage text (--help) names stands in the page, --help and
# --version included; installed as start.sh installs them, man finds them. A page NAME.1 belongs to the program NAME in the build's bin directory, so
# a new program's page is checked as soon as it is there.
# Use: man_pages_test.sh BIN_DIR MAN_DIR
set -uo pipefail
bin_dir=$1 man_dir=$2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! command -v mandoc >/dev/null; then
  echo "FAIL: mandoc is not installed (scripts/setup-deps.sh installs it)"
  exit 1
fi

# The options a usage text names: a slash and letters (or ? or @), or two dashes and a word,
# standing after a blank, a bracket or a bar.
options_of() {
  grep -oE '(^|[][ |])(/[A-Za-z?@]+|--[a-z][a-z-]*)' | sed -E 's/^[][ |]//' | sort -u
}

# The page as a reader sees it, without the overstrikes of bold and underline.
rendered() { mandoc -T ascii "$1" | sed 's/.\x08//g'; }

shopt -s nullglob
pages=("$man_dir"/*.1)
[[ ${#pages[@]} -gt 0 ]] || fail "no manual pages in $man_dir"
for page in "${pages[@]}"; do
  name=$(basename "$page" .1)
  lint=$(mandoc -T lint -W warning "$page" 2>&1)
  [[ $? -eq 0 && -z $lint ]] || fail "$name.1 is not clean:"$'\n'"$lint"
  program="$bin_dir/$name"
  if [[ ! -x $program ]]; then
    fail "$name.1: no program $program"
    continue
  fi
  usage=$("$program" --help </dev/null)
  status=$?
  [[ $status -eq 0 ]] || fail "$name --help ended with $status"
  mapfile -t options < <(printf '%s\n' "$usage" | options_of)
  [[ ${#options[@]} -gt 0 ]] || fail "$name --help names no option"
  text=$(rendered "$page")
  for option in "${options[@]}" --help --version; do
    grep -qF -- "$option" <<<"$text" || fail "$name.1 does not mention $option"
  done
  echo "$name.1 checked; options ${options[*]}"
done

# Installed as start.sh installs them, man finds each page for a user whose PATH has the links.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
install_script="$(dirname "$0")/../../scripts/install.sh"
if HOME=$home XDG_DATA_HOME= KALMERIX_MAN_DIR= KALMERIX_COMPLETION_DIR= BASH_COMPLETION_USER_DIR= \
  bash "$install_script" "$bin_dir" "$home/.local/share/kalmerix" "$home/.local/bin" >/dev/null; then
  for page in "${pages[@]}"; do
    name=$(basename "$page" .1)
    found=$(HOME=$home PATH="$home/.local/bin:/usr/bin:/bin" MANPATH= man -w "$name" 2>&1)
    [[ $found == "$home/.local/share/man/man1/$name.1" ]] || fail "man -w $name after the install: $found"
  done
else
  fail "install.sh failed"
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all manual pages clean"
