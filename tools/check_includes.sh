#!/bin/sh
# Fails when a file outside src/platform includes a toolkit or library header
# (Qt, expat, curl, libpng): the program's logic reaches them only through the
# platform facilities. Fails too when a module includes a module it may not
# use: the modules depend one way,
#   common <- platform <- data <- listing, bouquets <- enigma2 <- receiver, shell
# (enigma2 uses data and bouquets, receiver uses enigma2 and platform, shell
# uses them all). The build states the same rule in CMakeLists.txt.
top=${1:-.}
status=0

hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*|expat[^>"]*|curl/[^>"]*|png\.h|zlib\.h)[>"]' \
  "$top/src" "$top/tools" 2>/dev/null | grep -v "^$top/src/platform/")
if [ -n "$hits" ]; then
  echo "toolkit or library headers included outside src/platform:"
  echo "$hits"
  status=1
else
  echo "ok: toolkit and library headers only in src/platform"
fi

# The modules each module may include, its own and those below it included.
allowed() {
  case $1 in
    common) echo "common" ;;
    platform) echo "common platform" ;;
    data) echo "common platform data" ;;
    listing) echo "common platform data listing" ;;
    bouquets) echo "common platform data bouquets" ;;
    enigma2) echo "common platform data bouquets enigma2" ;;
    receiver) echo "common platform data bouquets enigma2 receiver" ;;
    shell) echo "common platform data listing bouquets enigma2 receiver shell" ;;
    *) echo "" ;;
  esac
}

for dir in "$top"/src/*/; do
  module=$(basename "$dir")
  rules=$(allowed "$module")
  if [ -z "$rules" ]; then
    echo "src/$module: a module without a rule in tools/check_includes.sh"
    status=1
    continue
  fi
  for used in $(grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z0-9_]+/' "$dir"* 2>/dev/null |
                sed -E 's/.*"([a-z0-9_]+)\//\1/' | sort -u); do
    case " $rules " in
      *" $used "*) ;;
      *)
        echo "src/$module may not include $used/:"
        grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$used/" "$dir"*
        status=1
        ;;
    esac
  done
done
[ $status -eq 0 ] && echo "ok: every module includes only the modules below it"
exit $status
