// What XParseColor answers for a text against a display's default colormap, asked of the
// server once per display connection and text (the default colormap of a connection
// never changes).
//
// Resolving a colour name costs one round trip to the X server, and icons of one
// application use the same few names over and over, so each distinct text is asked once
// per display. This is the library's one XParseColor bracket: the call is made under the
// X11 mutex, with nothing else of the library inside it.
//
// What it holds, per display connection: a close notice on the display's extension list
// (an XExtData record whose free routine XCloseDisplay runs), and up to 4096 texts with
// their answers, a colour or "does not resolve"; past that the display's texts start
// afresh. The first lookup on a display puts the notice there, inside its X11 bracket.
// When the display is closed the notice drops all of the display's entries, so a new
// connection that happens to reuse the address never sees them. Answers are remembered
// only for displays that carry the notice.
//
// Lock: one mutex of the cache guards all of it. It is never held while the X11 mutex is
// taken and never taken inside the lookup's X11 bracket. The close notice runs inside
// XCloseDisplay, perhaps while its caller holds the X11 mutex, and takes only the cache's
// mutex; so does the finalisation below, after the X11 mutex. The order is always the
// X11 mutex first.
//
// Lifetime: the cache is created on the first lookup with a display and destroyed by the
// library's finalisation (unload or process exit), before the X11 mutex. Displays still
// open then outlive it, and their notices would call into a library that is gone: the
// finalisation takes each notice off its display's extension list first, so a later
// XCloseDisplay finds nothing of this library.
#pragma once

#include "hierarchy/bitmap/detail/local_colour_parser.hpp"

#include <optional>
#include <string>

namespace com::dax::mirl::hierarchy::detail {

// XParseColor's answer for `text` on `display` (an open Display*): the colour, or nothing
// when the text does not resolve. Asked of the server the first time only; thread-safe.
std::optional<Rgb16> parseDisplayColour(void* display, const std::string& text);

} // namespace com::dax::mirl::hierarchy::detail
