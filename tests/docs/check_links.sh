#!/bin/bash
# Every link in the README and in docs/ leads somewhere: a relative link names a file or folder
# of the tree, and a link to a heading (#anchor) names one the target file has, as GitHub spells
# headings. Links to the web are left alone. Prints each one that does not resolve.
#
#   check_links.sh ROOT
set -u
export LC_ALL=C

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 ROOT" >&2
  exit 2
fi
root=$1

# The lines of a Markdown file outside its fenced code blocks.
prose() { awk '/^ *```/ { fenced = !fenced; next } !fenced' "$1"; }

# The anchors of a file's headings: lower case, punctuation dropped, spaces as hyphens.
anchors() {
  prose "$1" | sed -n 's/^#\{1,6\} \{1,\}//p' | tr 'A-Z' 'a-z' | sed 's/[^a-z0-9 _-]//g; s/ /-/g'
}

status=0
while IFS= read -r -d '' file; do
  dir=$(dirname "$file")
  while IFS= read -r link; do
    case "$link" in http://* | https://* | mailto:*) continue ;; esac
    path=${link%%#*}
    anchor=
    [ "$path" = "$link" ] || anchor=${link#*#}
    target=$file
    [ -z "$path" ] || target=$dir/$path
    if [ ! -e "$target" ]; then
      echo "${file#"$root"/}: $link: no such file"
      status=1
    elif [ -n "$anchor" ] && [ -f "$target" ] && ! anchors "$target" | grep -qxF "$anchor"; then
      echo "${file#"$root"/}: $link: no such heading"
      status=1
    fi
  done < <(prose "$file" | grep -o '\]([^) ]*)' | sed 's/^](//; s/)$//')
done < <(find "$root/README.md" "$root/docs" -name '*.md' -type f -print0 2>/dev/null | sort -z)
exit $status
