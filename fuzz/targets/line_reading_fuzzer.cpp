// Reads arbitrary file contents through FileInStream::readLine, interleaved with seek,
// skipBytes, readBytes and the measurements, and checks every result against a plain
// line splitter that keeps its own position.
//
// Input: byte 0 holds the number k of operation bytes (its low 6 bits), bytes 1 to k are
// the operations, the rest is written as the file. When bit 6 of byte 0 is set, the file
// begins with a run of filler bytes ('a', or CR when bit 7 is set) that ends just before
// the stream's read-ahead size, so that the fuzzed bytes straddle a refill of its buffer. Every
// operation is followed by a check of getPosition; the program ends with lines read up to the end
// of the file. Then the icon line source (WholeFileLines) reads the same file whole, and
// once more only its first bytes as if the file had grown since it was measured: its lines
// must be readLine's, byte for byte and in number.
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/streams/whole_file_lines.hpp"
#include "hierarchy/system/descriptor.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Sequence;

[[noreturn]] void fail(const char* what, long long expected, long long got) {
    std::fprintf(stderr, "line reading mismatch: %s (expected %lld, got %lld)\n", what, expected,
                 got);
    std::abort();
}

// The model: the file's bytes and the position of the next byte to read.
struct Model {
    std::string bytes;
    long long position = 0;
    long long base = 0; // where the fuzzed bytes begin
    bool closed = false;

    long long size() const { return static_cast<long long>(bytes.size()); }

    // The next line: its bytes without the terminator, or nothing at the end. A line ends
    // at LF, at CR LF, or at a CR followed by anything else or by nothing.
    bool nextLine(std::string& line) {
        if (closed || position >= size())
            return false;
        size_t begin = static_cast<size_t>(position);
        size_t end = bytes.find_first_of("\r\n", begin);
        if (end == std::string::npos) {
            line = bytes.substr(begin);
            position = size();
            return true;
        }
        line = bytes.substr(begin, end - begin);
        position = static_cast<long long>(end) + 1;
        if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
            ++position;
        return true;
    }

    std::string read(long long count) {
        if (closed || count <= 0 || position >= size())
            return std::string();
        std::string got = bytes.substr(static_cast<size_t>(position), static_cast<size_t>(count));
        position += static_cast<long long>(got.size());
        return got;
    }
};

void expectBytes(const Sequence<int8_t>& got, const std::string& expected, const char* what) {
    if (got.getLength() != static_cast<int32_t>(expected.size()))
        fail(what, static_cast<long long>(expected.size()), got.getLength());
    for (int32_t k = 0; k < got.getLength(); ++k)
        if (static_cast<char>(got[k]) != expected[static_cast<size_t>(k)])
            fail(what, static_cast<unsigned char>(expected[static_cast<size_t>(k)]),
                 static_cast<unsigned char>(got[k]));
}

// Returns false at the end of the file.
bool checkLine(FileInStream& stream, Model& model) {
    Sequence<int8_t> got = stream.readLine();
    std::string line;
    if (model.nextLine(line)) {
        expectBytes(got, line + std::string(1, '\0'), "readLine");
        return true;
    }
    if (got.getLength() != 0)
        fail("readLine at the end", 0, got.getLength());
    return false;
}

// The scratch file of the run, removed when the fuzzer exits.
class ScratchFile {
public:
    ScratchFile() {
        char name[] = "/tmp/hierarchy-fuzz-lines-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        path = name;
    }
    ~ScratchFile() { ::unlink(path.c_str()); }
    std::string path;
};

const std::string& filePath() {
    static const ScratchFile file;
    return file.path;
}

void writeFile(const std::string& bytes) {
    FILE* f = std::fopen(filePath().c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

constexpr int32_t kLargeCounts[] = {0, -1, INT32_MAX, INT32_MIN, 255, 256, 257, 70000};

void apply(FileInStream& stream, Model& model, uint8_t op) {
    const int arg = op >> 3;
    switch (op & 7) {
    case 0:
    case 1:
    case 2:
        checkLine(stream, model);
        break;
    case 3:
    case 4: {
        const int32_t count = (op & 7) == 3 ? arg : kLargeCounts[arg & 7];
        Sequence<int8_t> data;
        const int32_t n = stream.readBytes(data, count);
        const std::string expected = model.read(count);
        if (n != static_cast<int32_t>(expected.size()))
            fail("readBytes count", static_cast<long long>(expected.size()), n);
        if (!model.closed)
            expectBytes(data, expected, "readBytes");
        break;
    }
    case 5: {
        // A skip before the beginning is refused with an exception; the position stays.
        const int32_t count = arg - 16;
        const bool refused = !model.closed && model.position + count < 0;
        bool raised = false;
        try {
            stream.skipBytes(count);
        } catch (const com::dax::mirl::io::IOException&) {
            raised = true;
        }
        if (raised != refused)
            fail("skipBytes refusal", refused, raised);
        if (!model.closed && !refused)
            model.position += count;
        break;
    }
    case 6: {
        // Small offsets, some past the end, some negative, some above 32 bits: only the
        // positions 0 to 2^31 - 1 are taken, the others refused.
        long long location = model.base + static_cast<long long>(arg & 15) * 37 - 40;
        if (arg & 16)
            location += 0x100000000LL;
        const bool refused = !model.closed && (location < 0 || location > 0x7FFFFFFFLL);
        bool raised = false;
        try {
            stream.seek(location);
        } catch (const com::dax::mirl::lang::IllegalArgumentException&) {
            raised = true;
        }
        if (raised != refused)
            fail("seek refusal", refused, raised);
        if (!model.closed && !refused)
            model.position = location;
        break;
    }
    case 7:
        if (arg == 31) {
            stream.closeInput();
            model.closed = true;
            break;
        }
        {
            const long long length = stream.getLength();
            if (length != (model.closed ? 0 : model.size()))
                fail("getLength", model.size(), length);
            const long long available = stream.available();
            const long long left = model.closed ? 0 : model.size() - model.position;
            // Past the end nothing is left.
            if (available != (left >= 0 ? left : 0))
                fail("available", left, available);
        }
        break;
    }
    if (stream.getPosition() != model.position)
        fail("getPosition", model.position, stream.getPosition());
}

// The lines of a fresh stream on the file, each without readLine's final 0 byte.
std::vector<std::string> streamLines() {
    FileInStream* stream = new FileInStream(rtl::OString(filePath().c_str()));
    stream->acquire();
    std::vector<std::string> lines;
    for (;;) {
        const Sequence<int8_t> line = stream->readLine();
        if (line.getLength() == 0)
            break;
        if (line[line.getLength() - 1] != 0)
            fail("readLine's final 0 byte", 0, line[line.getLength() - 1]);
        lines.emplace_back(reinterpret_cast<const char*>(line.getConstArray()),
                           static_cast<size_t>(line.getLength() - 1));
    }
    stream->release();
    return lines;
}

// The lines of the icon line source reading the first `length` bytes of the file.
std::vector<std::string> wholeFileLines(int64_t length) {
    com::dax::mirl::hierarchy::detail::Descriptor file(
        ::open(filePath().c_str(), O_RDONLY | O_CLOEXEC));
    if (!file)
        std::abort();
    com::dax::mirl::hierarchy::WholeFileLines source(std::move(file), length);
    std::vector<std::string> lines;
    std::string_view line;
    while (source.nextLine(line))
        lines.emplace_back(line);
    if (source.readError() != 0)
        fail("icon line source read error", 0, source.readError());
    return lines;
}

void expectSameLines(const std::vector<std::string>& expected, const std::vector<std::string>& got,
                     const char* what) {
    if (got.size() != expected.size())
        fail(what, static_cast<long long>(expected.size()), static_cast<long long>(got.size()));
    for (size_t k = 0; k < got.size(); ++k)
        if (got[k] != expected[k])
            fail(what, static_cast<long long>(k), static_cast<long long>(k));
}

// Every line of `bytes` by the model, from the beginning.
std::vector<std::string> modelLines(const std::string& bytes) {
    Model model;
    model.bytes = bytes;
    std::vector<std::string> lines;
    std::string line;
    while (model.nextLine(line))
        lines.push_back(line);
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    size_t ops = data[0] % 64;
    if (ops > size - 1)
        ops = size - 1;
    Model model;
    if (data[0] & 64) {
        model.bytes.assign(FileInStream::readAheadSize - 3, (data[0] & 128) ? '\r' : 'a');
        model.base = static_cast<long long>(model.bytes.size());
    }
    model.bytes.append(reinterpret_cast<const char*>(data + 1 + ops), size - 1 - ops);
    writeFile(model.bytes);

    FileInStream* stream = new FileInStream(rtl::OString(filePath().c_str()));
    stream->acquire();
    if (model.base > 0) {
        stream->seek(model.base - 2);
        model.position = model.base - 2;
    }
    for (size_t k = 0; k < ops; ++k)
        apply(*stream, model, data[1 + k]);
    // Then every remaining line, and the end reported twice.
    while (checkLine(*stream, model)) {
    }
    checkLine(*stream, model);
    stream->release();

    const std::vector<std::string> lines = streamLines();
    expectSameLines(modelLines(model.bytes), lines, "readLine from the beginning");
    const auto fileSize = static_cast<int64_t>(model.bytes.size());
    expectSameLines(lines, wholeFileLines(fileSize), "icon lines of the whole file");
    // The file measured shorter than it is: the source reads only the measured bytes.
    const int64_t measured =
        fileSize - (static_cast<int64_t>(ops) < fileSize ? static_cast<int64_t>(ops) : 0);
    expectSameLines(modelLines(model.bytes.substr(0, static_cast<size_t>(measured))),
                    wholeFileLines(measured), "icon lines of the measured bytes");
    return 0;
}
