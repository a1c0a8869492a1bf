/// \file
/// Path names taken apart and put back together, in 8-bit and 16-bit forms that behave
/// identically. A path is a text in which '/' separates components; components are
/// numbered from 0, a leading '/' gives an empty first component and a trailing '/' an
/// empty last one.
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/rtl/oustring.hpp"

/// Path functions and file-system operations.
///
/// The path functions (file_helper.hpp) work on text only: a path is a text in which '/'
/// separates components, numbered from 0; a leading '/' gives an empty first component, a
/// trailing '/' an empty last one, and there is no escaping. Each exists for 8-bit
/// (rtl::OString) and 16-bit (rtl::OUString) text with the same results; they never
/// report an error, return new strings and change no argument but the outputs of
/// splitfilename().
///
/// The file-system operations (file_system.hpp) take 8-bit paths and return a status
/// number: 0, or a positive POSIX error number (an `errno` value).
///
/// \par Threads
/// No function keeps state or takes a lock: any of them may run on any number of threads
/// at once. Operations on the same paths still meet in the file system.
namespace file_helper {

/// The value of one hexadecimal digit.
///
/// \param c the character.
/// \return 0 to 9 for '0' to '9', 10 to 15 for 'a' to 'f' and for 'A' to 'F', -1 for any
///     other character.
HIERARCHY_API int getHexDigit(const char c);

/// The text without the tokens `first` to `first + count - 1` for `separator`.
///
/// Tokens are the texts between separators: the empty text has none, any other text one
/// more than it has separators. Removing tokens at the front or in the middle leaves no
/// extra separator; when the range reaches the last token, the separator in front of the
/// range stays ("a/b/c" without tokens 2 to 2 is "a/b/", without 1 to 5 "a/"). A count of
/// 0 or less, or a first token at or past the last, gives the text unchanged; a negative
/// `first` removes only the tokens from 0 to `first + count - 1`.
/// \param text the text.
/// \param separator the character between tokens.
/// \param first the number of the first token to remove.
/// \param count how many tokens to remove.
/// \return the new text.
HIERARCHY_API rtl::OString eraseToken(const rtl::OString& text, char separator, int first,
                                      int count);
/// The 16-bit form of eraseToken(const rtl::OString&, char, int, int), with the same
/// results for a 16-bit separator.
///
/// \param text the text.
/// \param separator the code unit between tokens.
/// \param first the number of the first token to remove.
/// \param count how many tokens to remove.
/// \return the new text.
HIERARCHY_API rtl::OUString eraseToken(const rtl::OUString& text, char16_t separator, int first,
                                       int count);

/// Splits off the last non-empty component of `path`.
///
/// Trailing separators are passed over; the directory part is everything before the
/// separator in front of the file name, unchanged (not normalised) and without the root:
/// "/usr/lib/file" gives "/usr/lib" and "file", "/usr/lib/" gives "/usr" and "lib", "/file"
/// and "file" give "" and "file", "/" and "" give "" and "".
/// \param path the path.
/// \param[out] directory set to the directory part.
/// \param[out] file set to the file name.
HIERARCHY_API void splitfilename(const rtl::OString& path, rtl::OString& directory,
                                 rtl::OString& file);
/// The 16-bit form of splitfilename(const rtl::OString&, rtl::OString&, rtl::OString&).
///
/// \param path the path.
/// \param[out] directory set to the directory part.
/// \param[out] file set to the file name.
HIERARCHY_API void splitfilename(const rtl::OUString& path, rtl::OUString& directory,
                                 rtl::OUString& file);

/// The file name of `path`, as splitfilename() gives it ("/usr/lib/" gives "lib").
///
/// \param path the path.
/// \return the last non-empty component; empty for "", "/" and other paths of separators.
HIERARCHY_API rtl::OString basename(const rtl::OString& path);
/// The 16-bit form of basename(const rtl::OString&).
///
/// \param path the path.
/// \return the last non-empty component.
HIERARCHY_API rtl::OUString basename(const rtl::OUString& path);
/// The directory part of `path`, as splitfilename() gives it ("/usr/lib/file" gives
/// "/usr/lib", "/file" gives "").
///
/// \param path the path.
/// \return everything before the separator in front of the file name.
HIERARCHY_API rtl::OString dirname(const rtl::OString& path);
/// The 16-bit form of dirname(const rtl::OString&).
///
/// \param path the path.
/// \return everything before the separator in front of the file name.
HIERARCHY_API rtl::OUString dirname(const rtl::OUString& path);

/// The extension of the file name of `path`: the text after its last '.'.
///
/// "dir/file.txt" gives "txt", "a.tar.gz" gives "gz" and ".a.b" gives "b"; ".profile",
/// "file", "file.", "dir.d/file" and "" give "".
/// \param path the path.
/// \return the extension without the dot, or the empty text.
HIERARCHY_API rtl::OString getExtension(const rtl::OString& path);
/// The 16-bit form of getExtension(const rtl::OString&).
///
/// \param path the path.
/// \return the extension without the dot, or the empty text.
HIERARCHY_API rtl::OUString getExtension(const rtl::OUString& path);

/// `path` with its runs of '/', "." components and ".." components folded away.
///
/// Runs of '/' become one; "." is removed, and ".." with the component before it
/// ("a/b/../c" gives "a/c"). The separator in front of removed last components stays
/// ("a/b/.." gives "a/", "/a/.." gives "/"), and so does a trailing '/'. A ".." with no
/// ordinary component before it stays in a relative path ("../a") and is dropped after the
/// root ("/../a" gives "/a"). Nothing is looked up in the file system. Linear time.
/// \param path the path.
/// \return the normalised path; `path` itself (the same string, no copy) when nothing
///     changes.
HIERARCHY_API rtl::OString normalizeFileName(const rtl::OString& path);
/// The 16-bit form of normalizeFileName(const rtl::OString&).
///
/// \param path the path.
/// \return the normalised path; `path` itself when nothing changes.
HIERARCHY_API rtl::OUString normalizeFileName(const rtl::OUString& path);

} // namespace file_helper
