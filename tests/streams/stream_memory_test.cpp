// A long line and a large read are built in their result: in a child process whose
// address space leaves room for the result once (and a quarter more), both succeed.
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/file_bytes.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;

constexpr size_t kLength = 128u << 20;

// The process's address space now, from /proc.
size_t addressSpace() {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    size_t kib = 0;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmSize: %zu kB", &kib) == 1)
            break;
    if (status)
        std::fclose(status);
    return kib * 1024;
}

// Runs `read` in a child whose address space may grow by `room` bytes; true when it
// succeeds there.
bool succeedsWithin(size_t room, const std::function<bool()>& read) {
    const pid_t child = fork();
    if (child == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = addressSpace() + room;
        setrlimit(RLIMIT_AS, &limit);
        bool ok = false;
        try {
            ok = read();
        } catch (...) {
            _exit(3);
        }
        _exit(ok ? 0 : 4);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST(LargeResults, ALongLineAndALargeReadAreHeldOnce) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    GTEST_SKIP() << "sanitizers reserve address space of their own";
#endif
#endif
    test_support::ScratchDir dir;
    std::string text(kLength, 'x');
    text += "\nshort\n";
    const std::string path = dir.write("long", text);
    text = std::string();
    const size_t room = kLength + kLength / 4;
    EXPECT_TRUE(succeedsWithin(room, [&] {
        Reference<FileInStream> stream(new FileInStream(ostr(path)));
        const Sequence<int8_t> line = stream->readLine();
        return line.getLength() == static_cast<int32_t>(kLength + 1) &&
               line[static_cast<int32_t>(kLength)] == 0 && line[0] == 'x' &&
               stream->readLine().getLength() == 6;
    })) << "readLine";
    EXPECT_TRUE(succeedsWithin(room, [&] {
        Reference<FileInStream> stream(new FileInStream(ostr(path)));
        Sequence<int8_t> data;
        return stream->readBytes(data, static_cast<int32_t>(kLength)) ==
                   static_cast<int32_t>(kLength) &&
               data[static_cast<int32_t>(kLength) - 1] == 'x';
    })) << "readBytes";
}

} // namespace
