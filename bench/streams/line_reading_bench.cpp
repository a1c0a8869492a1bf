// Times FileInStream::readLine against getline(3) on generated files of about 61 MB:
// 1 M lines of random length 0 to 120 ended by LF, by CR LF and by lone CR. Every
// comparison runs in paired rounds over files already in the page cache and prints the
// median ratio; the limit lines time the least any line reader must do.
//
//   line_reading_bench [directory for the generated files] [rounds]
#include "support/paired_rounds.hpp"

#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/streams/file_in_stream.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;

constexpr size_t kTargetBytes = 60u * 1024 * 1024;

// A file of random printable lines with the given terminator; the same seed gives the
// same line texts for every terminator.
std::string writeLines(const std::string& path, const std::string& terminator) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> letter(' ', '~');
    std::string bytes;
    bytes.reserve(kTargetBytes + 200);
    while (bytes.size() < kTargetBytes) {
        const int n = length(random);
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>(letter(random));
        bytes += terminator;
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Each reader returns the sum of the line lengths it saw (terminators counted as one
// byte), so that the work cannot be optimised away and the readers can be checked
// against each other.
size_t withReadLine(const std::string& path) {
    Reference<FileInStream> stream(new FileInStream(rtl::OString(path.c_str())));
    size_t total = 0;
    for (;;) {
        Sequence<int8_t> line = stream->readLine();
        if (line.getLength() == 0)
            return total;
        total += static_cast<size_t>(line.getLength());
    }
}

size_t withPosixGetline(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    char* buffer = nullptr;
    size_t capacity = 0;
    size_t total = 0;
    ssize_t n;
    while ((n = getline(&buffer, &capacity, file)) >= 0)
        total += static_cast<size_t>(n);
    std::free(buffer);
    std::fclose(file);
    return total;
}

// The least a line reader does: one read(2) per 64 KiB, memchr for each line's LF, and
// a fresh allocation holding a copy of each line.
size_t withLimit(const std::string& path) {
    constexpr size_t kChunk = 64 * 1024;
    const int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> buffer(2 * kChunk);
    size_t held = 0, total = 0;
    for (;;) {
        if (buffer.size() - held < kChunk)
            buffer.resize(2 * buffer.size());
        const ssize_t got = read(fd, buffer.data() + held, kChunk);
        if (got <= 0)
            break;
        held += static_cast<size_t>(got);
        char* begin = buffer.data();
        char* const end = begin + held;
        while (char* lf = static_cast<char*>(std::memchr(begin, '\n', size_t(end - begin)))) {
            const size_t length = size_t(lf - begin) + 1;
            char* line = static_cast<char*>(std::malloc(length));
            std::memcpy(line, begin, length);
            // Keeps the compiler from dropping the allocation and the copy.
            asm volatile("" : : "r"(line) : "memory");
            total += length;
            std::free(line);
            begin = lf + 1;
        }
        held = size_t(end - begin);
        std::memmove(buffer.data(), begin, held);
    }
    close(fd);
    return total + held;
}

// What every readLine call costs in the runtime whatever the reading does: creating and
// releasing one result sequence of the line's length and taking the stream's mutex.
// Measured over the same lines, for the report on standard error.
void reportRuntimeFloor(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    char* buffer = nullptr;
    size_t capacity = 0;
    std::vector<int32_t> lengths;
    ssize_t n;
    while ((n = getline(&buffer, &capacity, file)) >= 0)
        lengths.push_back(static_cast<int32_t>(n));
    std::fclose(file);
    osl::Mutex mutex;
    size_t total = 0;
    const double seconds = bench::secondsOf([&] {
        for (int32_t length : lengths) {
            osl::MutexGuard guard(mutex);
            Sequence<int8_t> line(reinterpret_cast<const int8_t*>(buffer), length);
            total += static_cast<size_t>(line.getLength());
        }
    });
    std::free(buffer);
    std::fprintf(stderr,
                 "# runtime floor: %.1f ns per line (result sequence and mutex), %zu lines\n",
                 seconds * 1e9 / static_cast<double>(lengths.size()), lengths.size());
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    const std::string tag = "/line-bench-" + std::to_string(getpid());
    const std::string lf = writeLines(dir + tag + "-lf.txt", "\n");
    const std::string crlf = writeLines(dir + tag + "-crlf.txt", "\r\n");
    const std::string cr = writeLines(dir + tag + "-cr.txt", "\r");

    // readLine counts one 0 byte per line where the others count the LF: the sums agree.
    const size_t expected = withPosixGetline(lf);
    if (withReadLine(lf) != expected || withLimit(lf) != expected || withReadLine(cr) != expected)
        std::fprintf(stderr, "warning: the readers disagree on the line lengths\n");

    size_t sink = 0;
    auto run = [&sink](size_t (*reader)(const std::string&), const std::string& path) {
        return [&sink, reader, &path] { sink += reader(path); };
    };
    const bench::PairedRatios results[] = {
        bench::compareInRounds("readline-lf", "getline(3)", run(withReadLine, lf),
                               run(withPosixGetline, lf), rounds),
        bench::compareInRounds("readline-lf-limit", "getline(3)", run(withLimit, lf),
                               run(withPosixGetline, lf), rounds),
        bench::compareInRounds("readline-crlf", "getline(3)", run(withReadLine, crlf),
                               run(withPosixGetline, crlf), rounds),
        bench::compareInRounds("readline-crlf-limit", "getline(3)", run(withLimit, crlf),
                               run(withPosixGetline, crlf), rounds),
        bench::compareInRounds("readline-cr", "readline-lf", run(withReadLine, cr),
                               run(withReadLine, lf), rounds),
    };
    for (const bench::PairedRatios& result : results)
        result.print();
    std::fflush(stdout);
    reportRuntimeFloor(lf);
    std::remove(lf.c_str());
    std::remove(crlf.c_str());
    std::remove(cr.c_str());
    return sink == 0;
}
