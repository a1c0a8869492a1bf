// Several threads reading one FileInStream while one of them closes it. The file holds
// fixed-size records, and every operation used moves by whole records, so each result
// must be whole records; without seeks, no record may be delivered twice.
#include "hierarchy/streams/file_in_stream.hpp"
#include "support/byte_sequences.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;
using test_support::ScratchDir;

// Together 60000 * 9 = 540000 bytes; the highest number, 59999, fits the eight digits with leading
// zeros.
constexpr int kRecords = 60000;
constexpr int kRecordBytes = 9; // eight digits and LF

// Record i starts at byte i * kRecordBytes and holds the number i, so a delivered record tells
// where in the file it came from.
std::string recordFile() {
    std::string bytes;
    char record[16];
    for (int i = 0; i < kRecords; ++i) {
        std::snprintf(record, sizeof record, "%08d\n", i);
        bytes += record;
    }
    return bytes;
}

// The record numbers in `text` (whole records expected); -1 for anything malformed.
std::vector<int> recordsIn(const std::string& text, bool lineTerminated) {
    std::vector<int> numbers;
    // The distance from one record to the next: 9 bytes with the line end, 8 without.
    const size_t step = lineTerminated ? kRecordBytes : kRecordBytes - 1;
    // With line ends, a torn record shows first in the length: 13 bytes are no multiple of 9 and
    // give {-1}.
    if (text.size() % (lineTerminated ? kRecordBytes : 1) != 0)
        return {-1};
    for (size_t at = 0; at + step <= text.size(); at += lineTerminated ? kRecordBytes : step) {
        int number = 0;
        for (size_t i = 0; i < 8; ++i) {
            const char c = text[at + i];
            // One bad character discards the numbers found before it, so the caller sees the
            // single -1 and no partial list.
            if (c < '0' || c > '9')
                return {-1};
            number = number * 10 + (c - '0');
        }
        if (lineTerminated && text[at + 8] != '\n')
            return {-1};
        numbers.push_back(number);
    }
    return numbers;
}

// Gathers the record numbers from the reading threads. The lock covers the append and not the read
// before it, so the order of the list need not be that of the file.
struct Collected {
    std::mutex lock;
    std::vector<int> records;
    void add(const std::vector<int>& found) {
        std::lock_guard<std::mutex> guard(lock);
        records.insert(records.end(), found.begin(), found.end());
    }
};

class ConcurrentReading : public ::testing::Test {
protected:
    // The file is written anew under the same name, so a test gets the full set of records and a
    // stream of its own with each call.
    Reference<FileInStream> open() {
        return new FileInStream(ostr(m_dir.write("records", recordFile())));
    }
    ScratchDir m_dir;
};

// Four readers mix lines and blocks while a fifth thread closes the stream under them. A duplicate
// makes the set smaller than the list; a gap makes the highest number larger than the set's size
// less one.
TEST_F(ConcurrentReading, EveryRecordAtMostOnceWhileClosing) {
    for (int round = 0; round < 4; ++round) {
        Reference<FileInStream> stream = open();
        Collected collected;
        // Start gate: the threads spin on it until they have all been created, so the early ones
        // cannot finish the file alone.
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        threads.reserve(4);
        for (int t = 0; t < 4; ++t) {
            // The loop variable t changes while the threads run and is captured by value. The rest
            // is captured by reference and lives until the joins below.
            threads.emplace_back([&, t]() {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0;; ++i) {
                    // Neighbouring threads start with different operations and then alternate, so
                    // lines and blocks are read at the same time.
                    if ((t + i) % 2 == 0) {
                        Sequence<int8_t> line = stream->readLine();
                        // Records are never empty, so length 0 can only mean the end of the file
                        // or a closed stream.
                        if (line.getLength() == 0)
                            break;
                        const std::string text = test_support::lineOf(line);
                        // The LF is put back so that lines and blocks go through the same
                        // nine-byte check.
                        collected.add(recordsIn(text + "\n", true));
                    } else {
                        Sequence<int8_t> data;
                        // One to three whole records, 9, 18 or 27 bytes: thread 0 asks for 18 at i
                        // = 1, 9 at i = 3 and 27 at i = 5.
                        const int32_t got = stream->readBytes(data, kRecordBytes * (1 + i % 3));
                        if (got == 0)
                            break;
                        collected.add(recordsIn(
                            std::string(reinterpret_cast<const char*>(data.getConstArray()),
                                        static_cast<size_t>(got)),
                            true));
                    }
                }
            });
        }
        // The closing thread reads a little itself, then closes in the middle.
        threads.emplace_back([&]() {
            while (!go)
                std::this_thread::yield();
            // At most 2000, 4000, 6000 and 8000 lines in the four rounds, so the close falls at
            // different depths of the file. Reaching the end earlier leaves the loop but still
            // closes.
            for (int i = 0; i < 2000 * (round + 1); ++i) {
                Sequence<int8_t> line = stream->readLine();
                if (line.getLength() == 0)
                    break;
                collected.add(recordsIn(test_support::lineOf(line) + "\n", true));
            }
            stream->closeInput();
        });
        go = true;
        for (std::thread& thread : threads)
            thread.join();

        // The joins are done, so the list can be read without its lock.
        std::set<int> unique(collected.records.begin(), collected.records.end());
        EXPECT_EQ(unique.size(), collected.records.size()) << "a record was delivered twice";
        EXPECT_EQ(unique.count(-1), 0u) << "a result was not made of whole records";
        // Reading is sequential, so what was delivered is the file's first records.
        if (!unique.empty()) {
            EXPECT_EQ(*unique.begin(), 0);
            // Distinct numbers from 0 up to their count less one leave no gap: three records must
            // be 0, 1 and 2.
            EXPECT_EQ(*unique.rbegin(), static_cast<int>(unique.size()) - 1);
            // The position outlives the close and stands right after the last delivered record, at
            // 9000 for 1000 records. Bytes consumed but not delivered would push it further.
            EXPECT_EQ(stream->getPosition(), static_cast<int64_t>(unique.size()) * kRecordBytes);
        }
        EXPECT_EQ(stream->readLine().getLength(), 0);
        EXPECT_EQ(stream->available(), 0);
    }
}

TEST_F(ConcurrentReading, SeekingThreadsStayOnRecordsWhileClosing) {
    Reference<FileInStream> stream = open();
    std::atomic<bool> go{false};
    // Seeks may bring the same record back many times, so this test counts torn records and does
    // not look for duplicates.
    std::atomic<int> malformed{0};
    std::atomic<int> delivered{0};
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t]() {
            while (!go)
                std::this_thread::yield();
            // A small generator per thread, seeded with its number, gives repeatable targets
            // without shared state. Unsigned arithmetic wraps by definition, so the multiplication
            // cannot overflow.
            unsigned state = 12345u + static_cast<unsigned>(t);
            for (int i = 0; i < 20000; ++i) {
                state = state * 1103515245u + 12345u;
                // The low bits of such a generator have short periods, so the lowest eight are
                // dropped before the remainder is taken.
                const int record = static_cast<int>((state >> 8) % kRecords);
                switch (i % 4) {
                case 0:
                    stream->seek(int64_t{record} * kRecordBytes);
                    break;
                case 1:
                case 2: {
                    Sequence<int8_t> line = stream->readLine();
                    // This leaves the switch and not the loop: another thread's seek may bring the
                    // position back from the end, and after the close the thread goes on calling
                    // the closed stream.
                    if (line.getLength() == 0)
                        break;
                    const std::string text = test_support::lineOf(line);
                    if (recordsIn(text + "\n", true) == std::vector<int>{-1})
                        ++malformed;
                    ++delivered;
                    break;
                }
                default: {
                    Sequence<int8_t> data;
                    const int32_t got = stream->readBytes(data, kRecordBytes);
                    if (got > 0 &&
                        recordsIn(std::string(reinterpret_cast<const char*>(data.getConstArray()),
                                              static_cast<size_t>(got)),
                                  true) == std::vector<int>{-1})
                        ++malformed;
                    // Other threads may have moved the position since the read, so its value is
                    // unknown, but whole-record operations can only leave it at a multiple of 9.
                    if (stream->getPosition() % kRecordBytes != 0)
                        ++malformed;
                    break;
                }
                }
                // One thread closes about halfway through its steps; the others are not told and
                // run into it at any point of their own.
                if (t == 0 && i == 10000)
                    stream->closeInput();
            }
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(malformed, 0);
    // Without this, a run in which no line was ever delivered would pass the check above.
    EXPECT_GT(delivered, 0);
    EXPECT_EQ(stream->readLine().getLength(), 0);
}

} // namespace
