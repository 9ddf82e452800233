#!/bin/bash
# The include rules over a small tree that breaks each of them once, against what they must say.
set -u
here=$(dirname "$0")
got=$("$here/include_rules.sh" "$here/fixtures/includes")
status=$?
diff <(echo "$got") "$here/fixtures/includes.expected" || exit 1
if [[ $status != 1 ]]; then
    echo "include_rules.sh ends with $status over a tree that breaks the rules"
    exit 1
fi
