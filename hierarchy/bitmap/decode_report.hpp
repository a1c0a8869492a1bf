/// \file
/// com::dax::mirl::hierarchy::DecodeReport: how the decoding of an icon file ended, as
/// VOVArurevIdorav::getDecodeReport() tells it, and describeDecodeReport(), its line of
/// English for people.
///
/// The holder gives each file one report, for the first problem that it met in this order:
/// the file itself (CannotOpen, NotARegularFile, Empty), a read that failed (ReadError, at
/// whatever point: what came after it is missing for that reason), the header (NotAnIcon,
/// TooLarge), then the body (ColoursMissing, RowsMissing, ShortRows). For a ".pm" pixmap
/// the pixmap's own problems come first; only a complete pixmap reports a problem of the
/// "_m.bm" mask file beside it, and only a mask file that was read and failed part way
/// (ReadError) or whose data values end before its last row (RowsMissing, counted in the
/// mask file's rows). A mask file that is missing, is not a regular file or holds no data
/// values is no problem: the pixmap's own mask is used, as always.
///
/// The report does not change the decoding: whatever it says, the blocks are the ones the
/// holder has always made for the file (VOVArurevIdorav tells what they hold).
#pragma once

#include "hierarchy/frame/hierarchy_api.hpp"

#include <cstdint>
#include <string>

namespace com::dax::mirl::hierarchy {

/// What kept an icon file from being decoded whole.
enum class DecodeProblem : int32_t {
    /// The icon is complete: every colour line and pixel row (or data value) it declares
    /// was read.
    None,
    /// The file could not be opened; DecodeReport::systemError holds the error number of
    /// the call that failed (ENOENT for a missing file or a dangling link, and for a name
    /// holding a NUL byte; EACCES...).
    CannotOpen,
    /// A directory, FIFO, device or socket: not opened and not read.
    NotARegularFile,
    /// A regular file of no bytes (as its size says when it is opened).
    Empty,
    /// No pixmap header (quoted or plain form) or bitmap header with a usable size was
    /// found. DecodeReport::looksLike names the kind of image the file's first bytes show,
    /// when they show one.
    NotAnIcon,
    /// The header declares a size whose image or mask block would pass the largest length
    /// a block can have (DecodeReport::limit, in bytes). DecodeReport::expected holds the
    /// declared width and DecodeReport::found the declared height (each at most
    /// 2147483647: a larger one is shown as that).
    TooLarge,
    /// A pixmap with fewer colour lines than its header declares: DecodeReport::expected
    /// declared, DecodeReport::found read.
    ColoursMissing,
    /// A pixmap with fewer pixel rows than its height (DecodeReport::expected the height,
    /// DecodeReport::found the rows filled), or a bitmap whose data values end before its
    /// last row (DecodeReport::expected the rows, DecodeReport::found the complete rows).
    RowsMissing,
    /// A pixmap whose rows were not all filled and some of whose pixel lines were shorter
    /// than its width (a line holding fewer than width x characters-per-pixel characters,
    /// which the decoding skips, as it always has): DecodeReport::found holds how many lines
    /// were short and DecodeReport::expected the height. A typical cause is a plain-form
    /// file whose trailing blanks, a transparent key ' ', were stripped from its lines.
    ShortRows,
    /// A read failed part way (DecodeReport::systemError, EIO for a failing device); the
    /// file was decoded as if it ended there.
    ReadError
};

/// What kind of image a file's first bytes show, by their signature.
enum class ImageKind : int32_t {
    Unknown, ///< No signature of the kinds below.
    Png,     ///< The 8-byte signature 0x89 "PNG" CR LF 0x1A LF.
    Gif,     ///< "GIF87a" or "GIF89a".
    Jpeg,    ///< 0xFF 0xD8 0xFF.
    Bmp,     ///< "BM".
    Ico,     ///< 0 0 1 0 (an icon) or 0 0 2 0 (a cursor).
    Tiff,    ///< "II*" 0 or "MM" 0 "*".
    Svg      ///< "<svg" or "<?xml", after any blanks and line ends (and a UTF-8 byte order mark).
};

/// How the decoding of one icon file ended.
///
/// The fields that a problem does not use hold 0 (ImageKind::Unknown for looksLike).
struct DecodeReport {
    /// The first problem met, DecodeProblem::None for a complete icon.
    DecodeProblem problem = DecodeProblem::None;
    /// The count the file declares, by problem (see DecodeProblem).
    int32_t expected = 0;
    /// The count that was read, by problem (see DecodeProblem).
    int32_t found = 0;
    /// DecodeProblem::TooLarge: the largest length of a block, in bytes (2147483647).
    int64_t limit = 0;
    /// DecodeProblem::CannotOpen and DecodeProblem::ReadError: the system's error number.
    int32_t systemError = 0;
    /// DecodeProblem::NotAnIcon: what the file looks like instead.
    ImageKind looksLike = ImageKind::Unknown;
    /// Whether the icon was decoded whole.
    ///
    /// \return true exactly when problem is DecodeProblem::None.
    bool complete() const { return problem == DecodeProblem::None; }
};

/// One line of English for people, without a line end.
///
/// \param report a report, as VOVArurevIdorav::getDecodeReport() gives it.
/// \return for instance "complete", "pixel rows missing: 0 of 32 read", "colour lines
///     missing: 1 of 4 read", "short pixel lines: 12 of 64 rows", "not an X icon: a PNG
///     image", "not an X icon", "100000x100000 pixels pass the limit of 2147483647 bytes per
///     block", "cannot open: No such file or directory", "read failed: Input/output error",
///     "not a regular file", "empty file".
HIERARCHY_API std::string describeDecodeReport(const DecodeReport& report);

} // namespace com::dax::mirl::hierarchy
