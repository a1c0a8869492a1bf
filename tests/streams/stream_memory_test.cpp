// A long line and a large read are built in their result: in a child process whose
// address space leaves room for the result once (and a quarter more), both succeed. A
// line that the address space cannot hold raises and is read again whole once the limit
// is lifted.
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/address_space.hpp"
#include "support/bounded_run.hpp"
#include "support/measurement_conditions.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <utility>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::liftAddressSpaceLimit;
using test_support::limitAddressSpace;
using test_support::ostr;

constexpr size_t kLength = 128u << 20;

// Runs `read` in a child whose address space may grow by `room` bytes; true when it
// succeeds there.
bool succeedsWithin(size_t room, const std::function<bool()>& read) {
    const pid_t child = fork();
    if (child == 0) {
        limitAddressSpace(room);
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
    if (test_support::sanitizerReservesAddressSpace())
        GTEST_SKIP() << "sanitizers reserve address space of their own";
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

// The line after "first" cannot be held within half its length: readLine raises and goes
// back to the line's beginning, so that with the limit lifted the same line comes whole,
// and not its rest as a line of its own.
TEST(LargeResults, ALineWithoutMemoryForItIsReadAgainWhole) {
    if (test_support::sanitizerReservesAddressSpace())
        GTEST_SKIP() << "sanitizers reserve address space of their own";
    test_support::ScratchDir dir;
    std::string text = "first\n" + std::string(kLength, 'x') + "\nshort\n";
    const std::string path = dir.write("long", text);
    text = std::string();
    // Safety bounds, not speed targets: a child that hangs, or that holds the line more
    // than once (the part that failed included).
    const test_support::Bound bound{120, static_cast<long>((kLength + kLength / 2) >> 20)};
    const test_support::Outcome outcome = test_support::runBounded(
        [&]() -> std::string {
            Reference<FileInStream> stream(new FileInStream(ostr(path)));
            if (stream->readLine().getLength() != 6)
                return "the first line";
            const int64_t lineStart = stream->getPosition();
            limitAddressSpace(kLength / 2);
            // What went wrong within the limit; an exception of the runtime's own is fine.
            std::string unexpected;
            try {
                unexpected =
                    "no exception but " + std::to_string(stream->readLine().getLength()) + " bytes";
            } catch (const std::bad_alloc&) {
            } catch (const std::exception& e) {
                unexpected =
                    std::string("a std::exception that is not std::bad_alloc: ") + e.what();
            } catch (...) {
            }
            if (!liftAddressSpaceLimit())
                return "the limit cannot be lifted";
            if (!unexpected.empty())
                return "within the limit readLine gave " + unexpected;
            const int64_t afterFailure = stream->getPosition();
            if (afterFailure != lineStart)
                return "position after the failure " + std::to_string(afterFailure) +
                       ", the line starts at " + std::to_string(lineStart);
            const Sequence<int8_t> line = stream->readLine();
            const int32_t length = static_cast<int32_t>(kLength);
            if (line.getLength() != length + 1 || line[0] != 'x' || line[length - 1] != 'x' ||
                line[length] != 0)
                return "the line read again has " + std::to_string(line.getLength()) + " bytes";
            if (stream->readLine().getLength() != 6)
                return "the line after it";
            return std::string();
        },
        bound);
    EXPECT_TRUE(test_support::withinBound(outcome, bound))
        << test_support::describe(outcome, bound);
}

// Takes every block the heap can still give within the limit: from then on each
// allocation fails until releaseHeap() gives them back. Each block holds the address of
// the one taken before it. The small sizes are taken one by one, as the allocator keeps
// freed small blocks by their exact size.
void* takeWholeHeap() {
    void* taken = nullptr;
    const auto takeAll = [&taken](size_t size) {
        while (void* block = std::malloc(size)) {
            *static_cast<void**>(block) = taken;
            taken = block;
        }
    };
    for (const size_t size : {size_t{1} << 20, size_t{1} << 16, size_t{4096}})
        takeAll(size);
    for (size_t size = 2048; size >= 16; size -= 8)
        takeAll(size);
    return taken;
}

void releaseHeap(void* taken) {
    while (taken != nullptr)
        std::free(std::exchange(taken, *static_cast<void**>(taken)));
}

// A line that lies whole in the buffer but finds no memory for its result: readLine
// raises and leaves the stream as it was, terminator included, so that the line comes
// whole once there is memory again and is not joined to the line after it. The first
// line is held, so the second one needs a block of its own.
TEST(LargeResults, ABufferedLineWithoutMemoryForItIsReadAgainWhole) {
    if (test_support::sanitizerReservesAddressSpace())
        GTEST_SKIP() << "sanitizers reserve address space of their own";
    test_support::ScratchDir dir;
    const struct {
        const char* name;
        const char* terminator;
    } cases[] = {{"LF", "\n"}, {"CR", "\r"}, {"CR LF", "\r\n"}};
    for (const auto& [name, terminator] : cases) {
        const std::string second(300, 'y');
        const std::string path =
            dir.write("lines", "a" + std::string(terminator) + second + terminator + "c\n");
        const test_support::Outcome outcome = test_support::runBounded(
            [&]() -> std::string {
                Reference<FileInStream> stream(new FileInStream(ostr(path)));
                const Sequence<int8_t> first = stream->readLine();
                if (first.getLength() != 2)
                    return "the first line";
                const int64_t lineStart = stream->getPosition();
                limitAddressSpace(0);
                void* heap = takeWholeHeap();
                bool raised = false;
                try {
                    (void)stream->readLine();
                } catch (const std::bad_alloc&) {
                    raised = true;
                }
                releaseHeap(heap);
                if (!liftAddressSpaceLimit())
                    return "the limit cannot be lifted";
                if (!raised)
                    return "no std::bad_alloc without memory";
                if (stream->getPosition() != lineStart)
                    return "the position moved";
                const Sequence<int8_t> line = stream->readLine();
                if (line.getLength() != 301 ||
                    std::memcmp(line.getConstArray(), second.data(), 300) != 0 || line[300] != 0)
                    return "the line read again has " + std::to_string(line.getLength()) + " bytes";
                const Sequence<int8_t> last = stream->readLine();
                if (last.getLength() != 2 || last[0] != 'c')
                    return "the line after it";
                return std::string();
            },
            test_support::Bound{});
        EXPECT_TRUE(test_support::withinBound(outcome, test_support::Bound{}))
            << name << ": " << test_support::describe(outcome, test_support::Bound{});
    }
}

} // namespace
