// Normalising long paths read from files given on the command line (8-bit and 16-bit).
#include "hierarchy/helpers/file_helper.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readPath(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void normalize8(benchmark::State& state, std::string text) {
    const rtl::OString path(text.data(), static_cast<int32_t>(text.size()));
    for (auto _ : state) {
        rtl::OString out = file_helper::normalizeFileName(path);
        benchmark::DoNotOptimize(out.getStr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void normalize16(benchmark::State& state, std::string text) {
    std::u16string wide(text.begin(), text.end());
    const rtl::OUString path(wide.data(), static_cast<int32_t>(wide.size()));
    for (auto _ : state) {
        rtl::OUString out = file_helper::normalizeFileName(path);
        benchmark::DoNotOptimize(out.getStr());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

} // namespace

// Usage: bench_paths NAME=FILE... [benchmark options]; one 8-bit and one 16-bit
// benchmark per file, named normalize8/NAME and normalize16/NAME.
int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (arg.rfind("--", 0) != 0 && eq != std::string::npos) {
            std::string name = arg.substr(0, eq);
            std::string text = readPath(arg.c_str() + eq + 1);
            benchmark::RegisterBenchmark(("normalize8/" + name).c_str(), normalize8, text);
            benchmark::RegisterBenchmark(("normalize16/" + name).c_str(), normalize16, text);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
