/// \file
/// com::dax::mirl::hierarchy::VOVArurevIdorav: decodes one icon file (XPM in its quoted
/// and plain forms, or XBM, with the "_m.bm" mask beside a ".pm" pixmap) in its
/// constructor into two DIB image blocks, an image and a transparency mask, and hands
/// them out through XBitmap. Read-only once constructed.
#pragma once

#include "hierarchy/bitmap/decode_report.hpp"
#include "hierarchy/bitmap/icon_form.hpp"
#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/hierarchy_api.hpp"
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/runtime/rtl/ostring.hpp"
#include "hierarchy/runtime/uno/sequence.hpp"

#include <cstdint>
#include <memory>

namespace com::dax::mirl::hierarchy {

/// The bitmap holder: one icon file decoded into an image and a mask in BMP file format.
///
/// The constructor reads the whole icon: an X pixmap in its quoted form (lines between
/// double quotes) or its plain form (a first line "! XPM2"), or an X bitmap ("#define"
/// lines for the width and the height, then the data values). For a pixmap whose file name
/// ends in ".pm", the mask comes from the X bitmap beside it whose name ends in "_m.bm"
/// ("folder.pm" takes "folder_m.bm") when that file holds data. Afterwards the object never
/// changes: getSize(), getDIB() and getMaskDIB() return the same results for its lifetime.
/// Create it with `new` and hold it through uno::Reference (never `delete` it).
///
/// Each block is a complete BMP file image held in a byte sequence: a 14-byte file header,
/// a 40-byte information header, for 1-bit blocks a two-entry palette, then the rows
/// bottom-up, each padded to a multiple of 4 bytes. A pixmap gives a 24-bit image (pixel
/// data from offset 60) and a 1-bit mask; a bitmap gives a 1-bit image (pixel data from
/// offset 64) and no mask. In every mask block black marks the opaque pixels and white the
/// transparent ones; the bit values differ between a pixmap's mask and one read from a
/// "_m.bm" file. readIconPixels() (hierarchy/bitmap/icon_pixels.hpp) reads the two blocks
/// into straight RGBA pixels, rows from the top, with the mask applied whatever its bits.
///
/// The holder never raises for its file; what kept it from decoding the file whole is told
/// by getDecodeReport() (hierarchy/bitmap/decode_report.hpp), which changes nothing in the
/// blocks. A file that is missing, that is not a regular file (a directory, FIFO or device
/// is not read), that is empty or whose header is not recognised, or whose blocks would not
/// fit a 32-bit length, gives a holder of size 0 x 0 with two empty blocks. A recognised
/// header with missing or short pixel data gives the header's size with blocks that are
/// partly filled (unpainted pixels black in the image and transparent in a pixmap's mask;
/// a pixel line shorter than the width is skipped) or, for a bitmap without data values,
/// an empty image. A read error ends the file where it happened. Only when memory runs out
/// does the constructor raise (`std::bad_alloc`), after releasing what it made.
///
/// \par Threads
/// There is no lock: all the work happens in the constructor, before another thread can
/// hold the object, and the getters only read, so any number of threads may call them at
/// once. The sequences they return share their bytes with the holder through the runtime's
/// reference count, which is atomic; a caller that writes to its copy gets bytes of its own
/// first. The constructor resolves colour names on the display under the X11 mutex
/// (x11protector::getX11Mutex()), one call into the X library at a time, so holders may be
/// constructed in several threads at once.
class HIERARCHY_API VOVArurevIdorav : public Component<awt::XBitmap> {
public:
    /// Decodes the icon file `fileName`.
    ///
    /// \param display an open X display connection (a `Display*`) on which the colour
    ///     names of a pixmap are resolved, or null: then no call into the X library is made
    ///     and colour names are resolved locally, with the results of an X server's colour
    ///     database. The holder does not own the display, never closes it and does not use
    ///     it after the constructor returns; the caller keeps it open until then.
    /// \param fileName the icon file's name as 8-bit text; a name holding a NUL byte names
    ///     no file.
    VOVArurevIdorav(void* display, const rtl::OString& fileName);

    /// The icon's size in pixels, from its header.
    ///
    /// \return the width and height, both at least 1 for a recognised icon; 0 x 0 for a
    ///     holder that decoded nothing.
    awt::Size getSize() override;
    /// The image block.
    ///
    /// \return a BMP file image: 24-bit for a pixmap (a transparent pixel, or one whose key
    ///     has no colour, holds black), 1-bit for a bitmap (set bits black, clear bits
    ///     white); an empty sequence for a holder that decoded nothing and for a bitmap
    ///     without data values. The sequence shares its bytes with the holder; the holder's
    ///     block stays as it is whatever the caller does with it.
    uno::Sequence<int8_t> getDIB() override;
    /// The mask block.
    ///
    /// \return a 1-bit BMP file image, black where the icon is opaque and white where it is
    ///     transparent: a pixmap's own mask (transparent where a pixel's colour is None, its
    ///     key has no colour line, or its line is missing), or the mask read from the
    ///     "_m.bm" file beside a ".pm" pixmap, which carries the size that file declares
    ///     (pixels of the image it does not cover count as opaque). An empty sequence for a
    ///     bitmap and for a holder that decoded nothing. The sequence shares its bytes with
    ///     the holder, as getDIB() does.
    uno::Sequence<int8_t> getMaskDIB() override;
    /// Releases the blocks; runs when the last reference goes. The display is not touched.
    ~VOVArurevIdorav() override;

    /// The form the header scan recognised, for tools and diagnostics.
    ///
    /// \return IconForm::NotRecognised exactly when getSize() is 0 x 0.
    IconForm getForm() const;
    /// Where the mask block came from, for tools and diagnostics.
    ///
    /// \return MaskOrigin::Pixmap for a pixmap's own mask, MaskOrigin::MaskFile for one
    ///     read from the "_m.bm" file, MaskOrigin::None when getMaskDIB() is empty.
    MaskOrigin getMaskOrigin() const;
    /// How the decoding ended: complete, or the first problem met (see DecodeReport for
    /// the order), with its counts.
    ///
    /// A pixmap reports ColoursMissing when its colour lines end before the count its
    /// header declares (a header-only file reads 0 of them), else ShortRows when rows are
    /// left unfilled and some pixel lines were skipped for being shorter than a row, else
    /// RowsMissing when its pixel lines end before its height. A bitmap reports RowsMissing
    /// when its data values end before its last row (found counts the complete rows; a
    /// bitmap without data values reads 0). A file refused before its body reports why:
    /// CannotOpen, NotARegularFile, Empty, NotAnIcon (with the kind of image it looks like)
    /// or TooLarge (with the limit). A read that failed reports ReadError, whatever else is
    /// missing. A complete ".pm" pixmap reports the problems of the "_m.bm" mask file that
    /// was read beside it (ReadError, or RowsMissing in the mask file's own rows).
    ///
    /// \return the report; complete() is true exactly when nothing was missing.
    DecodeReport getDecodeReport() const;

private:
    // The decoded size, blocks and diagnostics; its layout is not part of the class's.
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace com::dax::mirl::hierarchy
