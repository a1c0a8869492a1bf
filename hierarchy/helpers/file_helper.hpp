// Path names taken apart and put back together, in 8-bit and 16-bit forms that behave
// identically. A path is a text in which '/' separates components; components are
// numbered from 0, a leading '/' gives an empty first component and a trailing '/' an
// empty last one.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

namespace file_helper {

// 0-9 for '0'-'9', 10-15 for 'a'-'f' and 'A'-'F', -1 for any other character.
HIERARCHY_API int getHexDigit(const char c);

// The text without tokens [first, first + count) for `separator`. When the range reaches
// the last token, the separator in front of it stays. A negative `first` removes only the
// tokens from 0 to first + count - 1; nothing to remove gives the text unchanged.
HIERARCHY_API rtl::OString eraseToken(const rtl::OString& text, char separator, int first,
                                      int count);
HIERARCHY_API rtl::OUString eraseToken(const rtl::OUString& text, char16_t separator, int first,
                                       int count);

// Splits off the last non-empty component (`file`); `directory` is everything before the
// separator in front of it, unchanged ("/usr/lib/" gives "/usr" and "lib", "/file" gives
// "" and "file").
HIERARCHY_API void splitfilename(const rtl::OString& path, rtl::OString& directory,
                                 rtl::OString& file);
HIERARCHY_API void splitfilename(const rtl::OUString& path, rtl::OUString& directory,
                                 rtl::OUString& file);

// The file name and the directory part of splitfilename.
HIERARCHY_API rtl::OString basename(const rtl::OString& path);
HIERARCHY_API rtl::OUString basename(const rtl::OUString& path);
HIERARCHY_API rtl::OString dirname(const rtl::OString& path);
HIERARCHY_API rtl::OUString dirname(const rtl::OUString& path);

// The text after the last '.' of the file name, or empty ("a.tar.gz" gives "gz",
// ".profile" and "file" give "").
HIERARCHY_API rtl::OString getExtension(const rtl::OString& path);
HIERARCHY_API rtl::OUString getExtension(const rtl::OUString& path);

// Runs of '/' become one; "." is removed and ".." removed with the component before it.
// The separator in front of removed last components stays ("a/b/.." gives "a/"). A ".."
// with no ordinary component before it stays in a relative path ("../a") and is dropped
// after the root ("/../a" gives "/a"). Linear time; returns `path` itself when nothing
// changes.
HIERARCHY_API rtl::OString normalizeFileName(const rtl::OString& path);
HIERARCHY_API rtl::OUString normalizeFileName(const rtl::OUString& path);

} // namespace file_helper
