#!/usr/bin/env bash
# install_consumer.sh BUILD_DIR CONSUMER_SOURCE_DIR ICON [EXAMPLES_INSTALLED]
#
# Installs the build into a scratch prefix, checks what the two libraries export, then with
# every compiler found (g++, clang++) and with -std=c++17 and -std=c++20 compiles all the
# installed headers together through pkg-config, and builds and runs the consumer program
# against the installed tree at -O0 and -O2, once through the CMake package and once through
# pkg-config. Any warning at -Wall -Wextra -Wpedantic -Wshadow fails the build. (That each
# header compiles on its own is checked by the build itself: VERIFY_INTERFACE_HEADER_SETS.)
# Under -std=c++14 the headers must stop the build with the one error that names the
# standard they need, before any other. With EXAMPLES_INSTALLED set to ON, the examples
# installed under share/doc/hierarchy/examples are built there with each compiler, through
# their own CMakeLists.txt, and run.
set -euo pipefail
build=$1 consumer=$2 icon=$3 examples_installed=${4:-OFF}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libraries=("$prefix"/lib*/libhierarchy.so)
libdir=$(dirname "${libraries[0]}")

# Each library: its SONAME, and only its API among the dynamic symbols (no standard-library
# code instantiated inside), each under the library's version node.
check_exports() { # library file, SONAME, version node, pattern of the API's demangled names
  local lib=$1 soname=$2 node=$3 api=$4
  readelf -d "$lib" | grep -q "SONAME.*\[$soname\]" || { echo "$lib: SONAME is not $soname"; return 1; }
  local symbols unversioned bad
  symbols=$(nm -D --defined-only "$lib" | awk '$2 != "A" { print $3 }')
  unversioned=$(grep -v "@@$node\$" <<<"$symbols" || true)
  if [ -n "$unversioned" ]; then echo "$lib: symbols outside $node:"; echo "$unversioned"; return 1; fi
  bad=$(c++filt <<<"${symbols//"@@$node"/}" | grep -v -E "$api" || true)
  if [ -n "$bad" ]; then echo "$lib: exports beyond the API:"; echo "$bad"; return 1; fi
}
kinds='((typeinfo( name)?|vtable|VTT|(non-)?virtual thunk) (for|to) )?'
check_exports "$libdir/libhierarchy.so" libhierarchy.so.1 HIERARCHY_1 \
  "^(${kinds}(com::dax::mirl::|file_helper::|string_helper::|x11protector::)|GetVersionInfo\$)"
check_exports "$libdir/libhierarchy-runtime.so" libhierarchy-runtime.so.1 HIERARCHY_RUNTIME_1 \
  "^(${kinds}(com::dax::mirl::|cppu::|osl::|rtl::)|(osl|rtl|typelib|uno)_[A-Za-z0-9_]+\$)"


# What a caller's compiler may refer to directly: the type information of every exception
# (to catch it by type), and the component template's overrides with their interface
# thunks (called directly once the compiler knows an object's class).
required=(
  "typeinfo for com::dax::mirl::uno::Exception"
  "typeinfo for com::dax::mirl::uno::RuntimeException"
  "typeinfo for com::dax::mirl::io::IOException"
  "typeinfo for com::dax::mirl::io::NotConnectedException"
  "typeinfo for com::dax::mirl::io::BufferSizeExceededException"
  "typeinfo for com::dax::mirl::lang::IllegalArgumentException"
  "typeinfo for com::dax::mirl::hierarchy::FileInStream"
  "typeinfo for com::dax::mirl::hierarchy::FileOutStream"
  "typeinfo for com::dax::mirl::hierarchy::VOVArurevIdorav"
  "com::dax::mirl::hierarchy::VOVArurevIdorav::getDecodeReport() const"
  "com::dax::mirl::hierarchy::describeDecodeReport[abi:cxx11](com::dax::mirl::hierarchy::DecodeReport const&)"
  "com::dax::mirl::hierarchy::readIconPixels(")
exported=$(nm -D --defined-only -C "$libdir/libhierarchy.so" "$libdir/libhierarchy-runtime.so" |
           sed 's/@@HIERARCHY[A-Z_]*_1$//')
for symbol in "${required[@]}"; do
  grep -qF -- " $symbol" <<<"$exported" || { echo "not exported: $symbol"; exit 1; }
done
for class in "io::XInputStream, com::dax::mirl::io::XSeekable" "io::XOutputStream" "awt::XBitmap"; do
  for member in "acquire()" "release()" "queryInterface(com::dax::mirl::uno::Type const&)"; do
    for kind in "" "non-virtual thunk to "; do
      grep -qE -- " ${kind}com::dax::mirl::hierarchy::Component<com::dax::mirl::${class}.*>::${member//[()&]/.}\$" \
          <<<"$exported" ||
        { echo "not exported: ${kind}Component<${class}...>::$member"; exit 1; }
    done
  done
done

compilers=()
for cxx in g++ clang++; do
  command -v "$cxx" >/dev/null && compilers+=("$cxx")
done
export PKG_CONFIG_PATH=$libdir/pkgconfig
pc_flags=$(pkg-config --cflags --libs hierarchy)
pc_cflags=$(pkg-config --cflags hierarchy)
case " $pc_flags " in *" -std="*) echo "pkg-config sets the language standard: $pc_flags"; exit 1 ;; esac
warnings="-Wall -Wextra -Wpedantic -Wshadow -Werror"

# Under C++14 a header either compiles (one with no C++17 in it) or fails first with the
# message that names the standard.
needs_cxx17="hierarchy needs C++17 or later"
headers=$(find "$prefix/include" -name '*.hpp' | sort)
[ -n "$headers" ] || { echo "no headers installed under $prefix/include"; exit 1; }
for cxx in "${compilers[@]}"; do
  while IFS= read -r header; do
    # shellcheck disable=SC2086
    if ! echo "#include <${header#"$prefix/include/"}>" |
        "$cxx" -std=c++14 $warnings -fsyntax-only $pc_cflags -x c++ - 2>"$work/header.log"; then
      first=$(grep -m 1 'error' "$work/header.log" || true)
      case "$first" in
        *"$needs_cxx17"*) ;;
        *) echo "$header under $cxx -std=c++14: the first error is not \"$needs_cxx17\""
           cat "$work/header.log"; exit 1 ;;
      esac
    fi
  done <<<"$headers"
done
echo "ok      every installed header alone under c++14: ${compilers[*]}"

# The consumer under C++14 fails, and the first error says why.
for cxx in "${compilers[@]}"; do
  # shellcheck disable=SC2086
  if "$cxx" -std=c++14 $warnings -o "$work/cxx14" "$consumer/main.cpp" $pc_flags >"$work/cxx14.log" 2>&1; then
    echo "FAILED  $cxx c++14: the consumer compiled under a standard the headers do not support"; exit 1
  fi
  first=$(grep -m 1 'error' "$work/cxx14.log" || true)
  case "$first" in
    *"$needs_cxx17"*) echo "ok      $cxx c++14 stops with: ${first#*error: }" ;;
    *) echo "FAILED  $cxx c++14: the first error is not \"$needs_cxx17\""; cat "$work/cxx14.log"; exit 1 ;;
  esac
done

# Every installed header, all in one file, with the users' flags: nothing that one of them
# includes was left out of the install, and none of them warns.
all_headers=$work/installed_headers.cpp
(cd "$prefix/include" && find . -name '*.hpp' | sort | sed 's|^\./\(.*\)$|#include <\1>|') >"$all_headers"
[ -s "$all_headers" ] || { echo "no headers installed under $prefix/include"; exit 1; }

status=0
run() { # label, program
  local label=$1 program=$2 dir
  dir=$(mktemp -d "$work/run.XXXXXX")
  if LD_LIBRARY_PATH=$libdir "$program" "$dir" "$icon" >"$dir.log" 2>&1; then
    echo "ok      $label"
  else
    echo "FAILED  $label"; cat "$dir.log"; status=1
  fi
}
for cxx in "${compilers[@]}"; do
  for std in 17 20; do
    # shellcheck disable=SC2086
    if "$cxx" -std=c++$std $warnings -fsyntax-only $pc_cflags "$all_headers" \
        >"$all_headers-$cxx-$std.log" 2>&1; then
      echo "ok      $cxx c++$std installed headers"
    else
      echo "FAILED  $cxx c++$std installed headers"; cat "$all_headers-$cxx-$std.log"; status=1
    fi
  done
  for level in -O0 -O2; do
    for std in 17 20; do
      expected=201703L; [ "$std" = 20 ] && expected=202002L
      flags="$level $warnings -DEXPECTED_CXX_STANDARD=$expected"
      label="$cxx $level c++$std"
      # The CMake package; the standard is the consumer's own choice.
      out=$work/cmake-$cxx$level-$std
      if cmake -S "$consumer" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
          -DCMAKE_CXX_STANDARD="$std" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_BUILD_TYPE= >"$out.log" 2>&1 &&
         cmake --build "$out" >>"$out.log" 2>&1; then
        run "$label find_package" "$out/consumer"
      else
        echo "FAILED  $label find_package (build)"; cat "$out.log"; status=1
      fi
      # pkg-config.
      exe=$work/pc-$cxx$level-$std
      # shellcheck disable=SC2086
      if "$cxx" -std=c++$std $flags -o "$exe" "$consumer/main.cpp" $pc_flags >"$exe.log" 2>&1; then
        run "$label pkg-config" "$exe"
      else
        echo "FAILED  $label pkg-config (build)"; cat "$exe.log"; status=1
      fi
    done
  done
done
# The installed examples build against the install as a user builds them, and run.
examples=$prefix/share/doc/hierarchy/examples
if [ "$examples_installed" = ON ]; then
  [ -f "$examples/CMakeLists.txt" ] || { echo "FAILED  no examples under $examples"; exit 1; }
  for cxx in "${compilers[@]}"; do
    out=$work/examples-$cxx
    if cmake -S "$examples" -B "$out" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_CXX_FLAGS="$warnings" >"$out.log" 2>&1 && cmake --build "$out" -j 2 >>"$out.log" 2>&1 &&
       LD_LIBRARY_PATH=$libdir "$out/example_version_info" >>"$out.log" 2>&1 &&
       LD_LIBRARY_PATH=$libdir "$out/example_list_folder" "$examples" >>"$out.log" 2>&1 &&
       LD_LIBRARY_PATH=$libdir "$out/example_numbered_lines" "$examples/text/line_endings.txt" \
         >>"$out.log" 2>&1 &&
       DISPLAY='' LD_LIBRARY_PATH=$libdir "$out/example_icon_size" "$examples"/icons/*.*pm \
         >>"$out.log" 2>&1; then
      echo "ok      $cxx installed examples"
    else
      echo "FAILED  $cxx installed examples"; cat "$out.log"; status=1
    fi
  done
else
  echo "skipped the installed examples: this build does not install them"
fi

[ $status -eq 0 ] && echo "install test passed"
exit $status
