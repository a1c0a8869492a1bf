#!/usr/bin/env bash
# install_consumer.sh BUILD_DIR CONSUMER_SOURCE_DIR CXX
set -euo pipefail
build=$1 consumer=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null

# The exported API and nothing internal: every dynamic symbol of the library belongs to
# one of the library's namespaces or is the version record.
lib=$(ls "$prefix"/lib*/libhierarchy.so | head -n 1)
readelf -d "$lib" | grep -q 'SONAME.*libhierarchy.so.1' || { echo "missing SONAME"; exit 1; }
bad=$(nm -D --defined-only -C "$lib" | awk '$2 != "A" { $1=""; $2=""; print substr($0, 3) }' |
      sed 's/@@*HIERARCHY_[0-9]*$//' |
      grep -v -E '^(com::dax::mirl::|file_helper::|string_helper::|x11protector::|GetVersionInfo$|typeinfo|vtable|VTT|non-virtual thunk|virtual thunk|_init$|_fini$|_edata$|_end$|__bss_start$)' || true)
if [ -n "$bad" ]; then echo "unexpected exported symbols:"; echo "$bad"; exit 1; fi

# CMake package.
cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
LD_LIBRARY_PATH=$(dirname "$lib") "$work/cmake-build/consumer" "$work/sample.txt"

# pkg-config.
export PKG_CONFIG_PATH=$(dirname "$lib")/pkgconfig
"$cxx" -o "$work/consumer-pc" "$consumer/main.cpp" $(pkg-config --cflags --libs hierarchy)
LD_LIBRARY_PATH=$(dirname "$lib") "$work/consumer-pc" "$work/sample2.txt"
echo "install test passed"
