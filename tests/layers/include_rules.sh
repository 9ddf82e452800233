#!/bin/bash
# Fails when an include runs up the layers or from one effect into another's folder.
#   include_rules.sh SOURCE_DIR          check, listing every include that breaks a rule
#   include_rules.sh --graph SOURCE_DIR  print the include graph between the top folders
# docs/architecture.md explains the layers; the table below is their rule.
set -euo pipefail

graph=false
if [[ ${1:-} == --graph ]]; then
    graph=true
    shift
fi
root=${1:?usage: include_rules.sh [--graph] SOURCE_DIR}
cd "$root"

# What a folder's code may include besides itself. tests/, bench/ and fuzz/ are harnesses:
# every folder's tests and benchmarks may include them, and they may include anything. A
# fixture program under some tests/fixtures/ is a program like the show's own.
declare -A allowed=(
    [pc]=""
    [pngfile]=""
    [host]="pc pngfile"
    [web]="pc host pngfile"
    [runtime]="pc"
    [soundkit]="pc runtime"
    [effects/shared]="pc runtime"
    [effect]="pc runtime effects/shared"
    [loader]="pc runtime soundkit effects/shared"
    [setup]="pc runtime soundkit effects/shared"
    [tools]="pc runtime pngfile"
    [assets]="pc runtime pngfile"
    [program]="pc runtime soundkit effects/shared"
)
harnesses=" tests bench fuzz "

# The top folder a path belongs to (effects/<role> for an effect, else its first component),
# left in $folder: no subshell per include keeps the walk quick.
folder_of() {
    local first=${1%%/*} rest=${1#*/}
    if [[ $first == effects && $rest == */* ]]; then
        folder="effects/${rest%%/*}"
    else
        folder=$first
    fi
}

# Quoted includes name a file beside the includer or from the top of the tree, left in
# $target; anything that names neither (a system or generated header) belongs to no folder.
target_of() {
    local dir=$1 name=$2
    target=""
    if [[ -f $dir/$name ]]; then
        target=$dir/$name
        while [[ $target =~ ^(.*/)?[^/]+/\.\./(.*)$ ]]; do
            target=${BASH_REMATCH[1]}${BASH_REMATCH[2]}
        done
    elif [[ -e ${name%%/*} ]]; then
        target=$name
    fi
}

declare -A edges=()
broken=0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
while IFS=: read -r file line text; do
    [[ $text =~ $include ]] || continue
    name=${BASH_REMATCH[1]}
    target_of "${file%/*}" "$name"
    [[ -z $target ]] && continue
    folder_of "$file"
    from=$folder
    folder_of "$target"
    to=$folder
    [[ $from == "$to" ]] && continue
    edges["$from -> $to"]=$((${edges["$from -> $to"]:-0} + 1))
    $graph && continue
    [[ $harnesses == *" $from "* || $harnesses == *" $to "* ]] && continue
    rule=$from
    [[ $from == effects/* && $from != effects/shared ]] && rule=effect
    [[ $file == */tests/fixtures/* ]] && rule=program
    if [[ ! -v allowed[$rule] ]]; then
        echo "$file:$line: no layer rule for the folder $from"
        broken=1
    elif [[ " ${allowed[$rule]} " != *" $to "* ]]; then
        echo "$file:$line: $from may not include $to ($name)"
        broken=1
    fi
done < <(find . \( -name build -o -name .git -o -name corpus -o -path ./tests/layers/fixtures \) \
              -prune -o \
              -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
         sed 's|^\./||' | sort |
         xargs -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"')

if $graph; then
    for edge in "${!edges[@]}"; do
        printf '%-40s %4d\n' "$edge" "${edges[$edge]}"
    done | sort
    exit 0
fi
exit $broken
