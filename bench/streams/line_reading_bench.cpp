// Times FileInStream::readLine against getline(3) and std::getline on generated files
// of about 60 MB: lines of random length 0 to 120 ended by LF, by CR LF and by lone CR.
// Each reader runs several times over a file already in the page cache; the best run
// counts. Prints one line per comparison.
//
//   line_reading_bench [directory for the generated files]
#include "hierarchy/runtime/osl/mutex.hpp"
#include "hierarchy/streams/file_in_stream.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;

constexpr size_t kTargetBytes = 60u * 1024 * 1024;
constexpr int kRuns = 5;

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

// Wall-clock seconds of one run of `read`; `read` returns a checksum that keeps the
// work from being optimised away.
double timeOf(const std::function<size_t()>& read, size_t& checksum) {
    const auto start = std::chrono::steady_clock::now();
    checksum = read();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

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

// What every readLine call costs in the runtime whatever the reading does: creating and
// releasing one result sequence of the line's length and taking the stream's mutex.
// Measured over the same lines, for the report on standard error.
size_t runtimeFloor(const std::string& path) {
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
    const auto start = std::chrono::steady_clock::now();
    for (int32_t length : lengths) {
        osl::MutexGuard guard(mutex);
        Sequence<int8_t> line(reinterpret_cast<const int8_t*>(buffer), length);
        total += static_cast<size_t>(line.getLength());
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    std::free(buffer);
    std::fprintf(stderr, "runtime floor: %.1f ns per line (result sequence and mutex), %zu lines\n",
                 took.count() / static_cast<double>(lengths.size()), lengths.size());
    return total;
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

size_t withStdGetline(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    size_t total = 0;
    while (std::getline(in, line))
        total += line.size() + 1;
    return total;
}

} // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    const std::string tag = "/line-bench-" + std::to_string(getpid());
    const std::string lf = writeLines(dir + tag + "-lf.txt", "\n");
    const std::string crlf = writeLines(dir + tag + "-crlf.txt", "\r\n");
    const std::string cr = writeLines(dir + tag + "-cr.txt", "\r");

    // The readers take turns run by run, so that a disturbance of the machine falls on
    // all of them alike; the best run of each counts.
    enum { ReadLineLf, GetlineLf, StdLf, ReadLineCrlf, GetlineCrlf, ReadLineCr, Count };
    const std::function<size_t()> readers[Count] = {
        [&] { return withReadLine(lf); },       [&] { return withPosixGetline(lf); },
        [&] { return withStdGetline(lf); },     [&] { return withReadLine(crlf); },
        [&] { return withPosixGetline(crlf); }, [&] { return withReadLine(cr); },
    };
    double best[Count];
    size_t checksum[Count] = {};
    std::fill(best, best + Count, 1e30);
    for (int run = 0; run < kRuns; ++run)
        for (int r = 0; r < Count; ++r)
            best[r] = std::min(best[r], timeOf(readers[r], checksum[r]));
    // readLine counts one 0 byte per line where the others count the LF: the sums agree.
    if (checksum[ReadLineLf] != checksum[GetlineLf] || checksum[ReadLineLf] != checksum[StdLf])
        std::fprintf(stderr, "warning: the readers disagree on the LF file\n");
    const double readLineLf = best[ReadLineLf], getlineLf = best[GetlineLf], stdLf = best[StdLf];
    const double readLineCrlf = best[ReadLineCrlf], getlineCrlf = best[GetlineCrlf];
    const double readLineCr = best[ReadLineCr];

    std::printf("readline-lf: %.1fx getline(3) (target <= 2.0)\n", readLineLf / getlineLf);
    std::printf("readline-crlf: %.1fx getline(3) (target <= 2.0)\n", readLineCrlf / getlineCrlf);
    std::printf("readline-cr: %.1fx readline-lf (target <= 2.0)\n", readLineCr / readLineLf);
    std::printf("readline-lf-vs-std: %.1fx std::getline\n", readLineLf / stdLf);
    std::fprintf(stderr,
                 "seconds: readLine lf %.3f crlf %.3f cr %.3f; getline(3) lf %.3f crlf %.3f; "
                 "std::getline lf %.3f\n",
                 readLineLf, readLineCrlf, readLineCr, getlineLf, getlineCrlf, stdLf);
    runtimeFloor(lf);
    std::remove(lf.c_str());
    std::remove(crlf.c_str());
    std::remove(cr.c_str());
    return 0;
}
