/*
 * Encodes a cairo surface as PNG and sends the bytes to a file or a stream. cairo calls writeChunk
 * for each piece of output, with a PngDestination as the closure, and the callback keeps the
 * reason for a failure there because its returned status cannot carry it. writePng takes the first
 * reason found, from the callback, cairo, or the flush or close, and throws it once the file is
 * closed.
 */
#include "png_output.hpp"

#include "tool_error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hierarchy_icon {
namespace {

// Where cairo's PNG writer puts its chunks: a file, or the standard output stream.
struct PngDestination {
    // writePng sets exactly one of the two pointers, and writeChunk takes the stream whenever it
    // is not null.
    FILE* file = nullptr;
    std::ostream* stream = nullptr;
    std::string problem; // why the first failed write failed
};

cairo_status_t writeChunk(void* closure, const unsigned char* data, unsigned int length) {
    auto* destination = static_cast<PngDestination*>(closure);
    if (destination->stream) {
        destination->stream->write(reinterpret_cast<const char*>(data), length);
        if (!*destination->stream) {
            destination->problem = "write failed";
            return CAIRO_STATUS_WRITE_ERROR;
        }
    } else if (std::fwrite(data, 1, length, destination->file) != length) {
        // errno can be 0 after a short write; EIO then stands in, so that the text still names an
        // error.
        destination->problem = std::strerror(errno ? errno : EIO);
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

void writePng(cairo_surface_t* picture, const std::string& path, std::ostream& standardOutput) {
    const bool toStandardOutput = path == "-";
    const std::string shownPath = toStandardOutput ? "standard output" : path;
    PngDestination destination;
    if (toStandardOutput) {
        destination.stream = &standardOutput;
    } else {
        destination.file = std::fopen(path.c_str(), "wb");
        if (!destination.file)
            throw ToolError(ToolError::Kind::Output,
                            "cannot write " + shownPath + ": " + std::strerror(errno));
    }
    const cairo_status_t status =
        cairo_surface_write_to_png_stream(picture, writeChunk, &destination);
    std::string problem = destination.problem;
    if (problem.empty() && status != CAIRO_STATUS_SUCCESS)
        problem = cairo_status_to_string(status);
    if (toStandardOutput) {
        // Buffered bytes may fail only here or in fclose below, so success from cairo does not yet
        // mean the picture was written. fclose stands first in its condition and so runs even
        // after an earlier failure.
        if (!standardOutput.flush() && problem.empty())
            problem = "write failed";
    } else if (std::fclose(destination.file) != 0 && problem.empty()) {
        problem = std::strerror(errno);
    }
    if (!problem.empty())
        throw ToolError(ToolError::Kind::Output, "cannot write " + shownPath + ": " + problem);
}

} // namespace hierarchy_icon
