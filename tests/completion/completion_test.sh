#!/usr/bin/env bash
# Bash completion: every file in the completion directory registers a completion for the program
# of its name, offers for the first word every option that the program's usage text (--help)
# names (an option of one letter by its letter: /Fxx as /F1; a verb's options behind the verb),
# and completes as a user expects where a program takes more than options.
# Use: completion_test.sh BIN_DIR COMPLETION_DIR
set -uo pipefail
bin_dir=$1 completion_dir=$2

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The words the completion of program offers for the command line given (the last word is the
# one being completed), one a line.
offered() {
  local program=$1
  shift
  bash --norc --noprofile -c '
    source "$1"
    shift
    registered=$(complete -p "$1") || exit 3
    function=$(sed -E "s/.* -F ([^ ]+) .*/\1/" <<<"$registered")
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' completion "$completion_dir/$program" "$program" "$@"
}

# The options a usage text names, as in the manual-page check.
options_of() {
  grep -oE '(^|[][ |])(/[A-Za-z?@]+|--[a-z][a-z-]*)' | sed -E 's/^[][ |]//' | sort -u
}

expect_offered() {
  local what=$1 expected=$2
  shift 2
  local got
  got=$(offered "$@" | tr '\n' ' ' | sed 's/ $//')
  [[ $got == "$expected" ]] || fail "$what: offered \"$got\", expected \"$expected\""
}

# Whether an option is offered behind one of the first words (a verb that takes options).
offered_after_a_verb() {
  local program=$1 option=$2 verb
  for verb in $3; do
    offered "$program" "$verb" -- | grep -qxF -- "$option" && return 0
  done
  return 1
}

shopt -s nullglob
files=("$completion_dir"/*)
[[ ${#files[@]} -gt 0 ]] || fail "no completion files in $completion_dir"
for file in "${files[@]}"; do
  program=$(basename "$file")
  bash -n "$file" || fail "$program: not valid bash"
  first=$(offered "$program" "")
  [[ -n $first ]] || fail "$program: no completion registered, or nothing offered"
  usage=$("$bin_dir/$program" --help </dev/null) || fail "$program --help failed"
  mapfile -t options < <(printf '%s\n' "$usage" | options_of)
  for option in "${options[@]}"; do
    [[ $option == "/?" ]] && continue  # /H stands for it: a ? on the command line is a pattern
    if [[ $option == --* ]]; then
      grep -qxF -- "$option" <<<"$first" || offered_after_a_verb "$program" "$option" "$first" ||
        fail "$program: $option not offered"
    else
      grep -qiE "^${option:0:2}" <<<"$first" || fail "$program: ${option:0:2} (of $option) not offered"
    fi
  done
  echo "$program: completes ${options[*]}"
done

year=$(date +%y)
expect_offered "letters in either case" "/L" kalmerix /l
expect_offered "long options" "--help --version" kalmerix --
expect_offered "month after /K" "1 10 11 12" kalmerix /K 1
expect_offered "year after /K mm" "$year" kalmerix /k 3 ""
expect_offered "nothing after /K mm jj" "" kalmerix /K 3 95 ""
expect_offered "nothing after an option that ends" "" kalmerix /M /V ""
expect_offered "nothing after /L" "" kalmerix /L10 ""
expect_offered "settings go on" "/S" kalmerix /M /s
expect_offered "a file after /P" "/P$completion_dir/kalmerix" kalmerix "/P$completion_dir/kalm"
expect_offered "reminder's first word" "/D --help --version" kmxmemo ""
expect_offered "minutes after the hour" "00 15 30 45" kmxmemo 14 ""
expect_offered "nothing after /D" "" kmxmemo /D ""
expect_offered "calculator" "--help --version" zifro --
expect_offered "one argument only" "" zifro /V ""
expect_offered "verbs" "export import --help --version" kmxical ""
expect_offered "window options" "--from --to" kmxical import --
expect_offered "nothing for a date" "" kmxical import --from ""

if [[ $failures -gt 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all completions work"
