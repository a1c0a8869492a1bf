/*
 * Turns a decode report into one line of English. The problem code selects the wording, and each
 * branch reads just the report fields its problem uses, so the same two counts can stand for
 * lines, rows or a width and height. Error numbers become text through the system.
 */
#include "hierarchy/bitmap/decode_report.hpp"

#include <cstring>

namespace com::dax::mirl::hierarchy {

namespace {

// strerror_r comes in two forms: one returns the text, the other an error number and
// fills the buffer. These overloads accept either result.
[[maybe_unused]] std::string describedBy(const char* result, const char*) {
    return result;
}
[[maybe_unused]] std::string describedBy(int result, const char* buffer) {
    return result == 0 ? buffer : "unknown error";
}

std::string systemText(int32_t errorNumber) {
    char buffer[256] = {};
    // The return type of strerror_r picks the overload at compile time. The form that returns text
    // may leave the buffer untouched, so its pointer has to be used, not the buffer.
    return describedBy(strerror_r(errorNumber, buffer, sizeof buffer), buffer);
}

const char* kindName(ImageKind kind) {
    switch (kind) {
    case ImageKind::Png:
        return "a PNG image";
    case ImageKind::Gif:
        return "a GIF image";
    case ImageKind::Jpeg:
        return "a JPEG image";
    case ImageKind::Bmp:
        return "a BMP image";
    case ImageKind::Ico:
        return "a Windows icon";
    case ImageKind::Tiff:
        return "a TIFF image";
    case ImageKind::Svg:
        return "an SVG image";
    case ImageKind::Unknown:
        break;
    }
    // Null means no phrase, for Unknown and for a value outside the enumeration alike; the caller
    // has to test it before building a string.
    return nullptr;
}

// "WHAT: FOUND of EXPECTED read".
std::string countsRead(const char* what, const DecodeReport& report) {
    return std::string(what) + ": " + std::to_string(report.found) + " of " +
           std::to_string(report.expected) + " read";
}

} // namespace

std::string describeDecodeReport(const DecodeReport& report) {
    switch (report.problem) {
    case DecodeProblem::None:
        return "complete";
    case DecodeProblem::CannotOpen:
        return "cannot open: " + systemText(report.systemError);
    case DecodeProblem::NotARegularFile:
        return "not a regular file";
    case DecodeProblem::Empty:
        return "empty file";
    case DecodeProblem::NotAnIcon: {
        const char* kind = kindName(report.looksLike);
        return kind ? std::string("not an X icon: ") + kind : std::string("not an X icon");
    }
    case DecodeProblem::TooLarge:
        // Here expected is the width and found the height: 640 and 480 give "640x480".
        return std::to_string(report.expected) + "x" + std::to_string(report.found) +
               " pixels pass the limit of " + std::to_string(report.limit) + " bytes per block";
    case DecodeProblem::ColoursMissing:
        return countsRead("colour lines missing", report);
    case DecodeProblem::RowsMissing:
        return countsRead("pixel rows missing", report);
    case DecodeProblem::ShortRows:
        // found counts the short lines, not rows read, so the wording of countsRead would not fit.
        return "short pixel lines: " + std::to_string(report.found) + " of " +
               std::to_string(report.expected) + " rows";
    case DecodeProblem::ReadError:
        return "read failed: " + systemText(report.systemError);
    }
    // Reached only by a value outside the enumerators: 10 gives "unknown problem 10".
    return "unknown problem " + std::to_string(static_cast<int32_t>(report.problem));
}

} // namespace com::dax::mirl::hierarchy
