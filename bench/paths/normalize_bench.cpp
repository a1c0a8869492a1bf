// Times file_helper::normalizeFileName on the path held in a file: one untimed call,
// then CALLS timed calls; prints the seconds per call. bench/paths/compare.py runs it
// in paired rounds against os.path.normpath.
//
//   bench_paths FILE CALLS
#include "hierarchy/helpers/file_helper.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE CALLS\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int calls = std::max(1, std::atoi(argv[2]));
    const rtl::OString path(text.data(), static_cast<int32_t>(text.size()));
    size_t sink = static_cast<size_t>(file_helper::normalizeFileName(path).getLength());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        sink += static_cast<size_t>(file_helper::normalizeFileName(path).getLength());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f\n", took.count() / calls);
    return sink == 0;
}
