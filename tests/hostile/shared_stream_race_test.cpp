// One FileInStream shared by eight threads that read lines and bytes, seek, skip and
// measure in random order while a ninth closes it. Every result must be a piece of the
// file as it is (lines of the form "line NNNNN"), positions stay inside the file, and
// after the close every operation gives its neutral result.
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/runtime/uno/reference.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/byte_sequences.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Sequence;

constexpr int kLines = 20000;

std::string lineText(int k) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "line %05d", k);
    return buffer;
}

// A line read from anywhere in the file is the tail of some "line NNNNN".
bool isLineTail(const std::string& text) {
    if (text.size() > 10)
        return false;
    const std::string model = "line 00000";
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t at = model.size() - text.size() + i;
        const char c = text[i];
        if (at >= 5 ? (c < '0' || c > '9') : c != model[at])
            return false;
    }
    return true;
}

// Bytes read from anywhere hold "line " after every line feed and digits before it.
bool isFilePiece(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n')
            continue;
        const std::string after = bytes.substr(i + 1, 5);
        if (after != std::string("line ").substr(0, after.size()))
            return false;
        if (i > 0 && (bytes[i - 1] < '0' || bytes[i - 1] > '9'))
            return false;
    }
    return true;
}

// A skip back past the beginning of the file is refused with IOException, and another
// thread's seek may have put the position anywhere before it: that refusal is a result
// the file allows.
void skipAllowingTheStart(FileInStream& stream, int32_t count) {
    try {
        stream.skipBytes(count);
    } catch (const com::dax::mirl::io::IOException&) {
        if (count >= 0)
            throw;
    }
}

TEST(SharedStreamRace, ReadersSeekersAndACloserSeeOnlyTheFile) {
    test_support::ScratchDir dir;
    std::string content;
    for (int k = 0; k < kLines; ++k)
        content += lineText(k) + "\n";
    const std::string path = dir.write("lines.txt", content);
    const int64_t size = static_cast<int64_t>(content.size());

    FileInStream* stream = new FileInStream(rtl::OString(path.c_str()));
    com::dax::mirl::uno::Reference<com::dax::mirl::hierarchy::XLineInputStream> hold(stream);

    std::mutex failuresMutex;
    std::vector<std::string> failures;
    auto report = [&](const std::string& what) {
        std::lock_guard<std::mutex> lock(failuresMutex);
        if (failures.size() < 20)
            failures.push_back(what);
    };

    std::atomic<bool> closed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1);
            // Until well after the close, so that operations meet it.
            for (int op = 0, afterClose = 0; op < 3000 || afterClose < 500; ++op) {
                if (closed.load())
                    ++afterClose;
                switch (random() % 5) {
                case 0:
                case 1: {
                    const Sequence<int8_t> line = stream->readLine();
                    if (line.getLength() == 0)
                        break;
                    const std::string text = test_support::lineOf(line);
                    if (line[line.getLength() - 1] != 0 || !isLineTail(text))
                        report("readLine gave \"" + text + "\"");
                    break;
                }
                case 2: {
                    Sequence<int8_t> data;
                    const int32_t n = stream->readBytes(data, static_cast<int32_t>(random() % 40));
                    if (n != data.getLength() && !(n == 0 && closed.load()))
                        report("readBytes count " + std::to_string(n) + " for " +
                               std::to_string(data.getLength()) + " bytes");
                    else if (!isFilePiece(test_support::stringOf(data)))
                        report("readBytes gave bytes that are not in the file");
                    break;
                }
                case 3:
                    if (random() % 2)
                        stream->seek(static_cast<int64_t>(random() % (content.size() + 20)));
                    else
                        skipAllowingTheStart(*stream, static_cast<int32_t>(random() % 64) - 32);
                    break;
                default: {
                    const int64_t position = stream->getPosition();
                    const int64_t length = stream->getLength();
                    // A seek may go up to 19 bytes past the end, and forward skips may
                    // go on from there as far as seeking accepts; garbage such as a
                    // negative or wrapped position lies far outside that.
                    if (position < 0 || position > size + 20 + 31 * 100000)
                        report("position " + std::to_string(position));
                    if (length != size && length != 0)
                        report("length " + std::to_string(length));
                    stream->available();
                    break;
                }
                }
            }
        });
    threads.emplace_back([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stream->closeInput();
        closed.store(true);
    });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;

    Sequence<int8_t> data(3);
    EXPECT_EQ(stream->readLine().getLength(), 0);
    EXPECT_EQ(stream->readBytes(data, 10), 0);
    EXPECT_EQ(data.getLength(), 3); // left as it was
    EXPECT_EQ(stream->getLength(), 0);
    EXPECT_EQ(stream->available(), 0);
}

} // namespace
