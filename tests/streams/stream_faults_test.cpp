// The streams on real file systems that fail: a full tmpfs, a FUSE file system that
// returns EIO, FIFOs under a stream of signals without SA_RESTART, names holding a NUL
// byte, and files as large as the 32-bit positions reach. Each failure must be told, and
// nothing the caller was told about may be lost.
#include "hierarchy/bitmap/bitmap_holder.hpp"
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/streams/file_out_stream.hpp"
#include "support/byte_sequences.hpp"
#include "support/fault_fs.hpp"
#include "support/file_bytes.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::hierarchy::FileOutStream;
using com::dax::mirl::hierarchy::VOVArurevIdorav;
using com::dax::mirl::io::IOException;
using com::dax::mirl::io::NotConnectedException;
using com::dax::mirl::lang::IllegalArgumentException;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::RuntimeException;
using com::dax::mirl::uno::Sequence;
using test_support::ostr;
using test_support::ScratchDir;
using test_support::sequenceOf;
using test_support::stringOf;

// The message a failure on the file `path` carries.
std::string failureText(const std::string& path, int errorNumber) {
    return path + ": " + std::strerror(errorNumber);
}

off_t sizeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// Bytes that tell their own offset, so that a lost or repeated piece shows.
std::string pattern(size_t length, size_t from = 0) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>('a' + (from + i) % 23);
    return bytes;
}

// Fills the file system holding `directory` up to its last byte.
void fillUp(const std::string& directory) {
    const int fd = ::open((directory + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ASSERT_EQ(errno, ENOSPC);
    char one = 'f';
    while (::write(fd, &one, 1) > 0) {
    }
    ::close(fd);
}

// ---------------------------------------------------------------------------------------
// Output on a full disk

TEST(FullDisk, BufferedBytesTheFileCannotTakeAreReportedByWhatHandsThemOver) {
    std::string whyNot;
    auto disk = test_support::SizedTmpfs::mount(256 * 1024, whyNot);
    if (!disk)
        GTEST_SKIP() << whyNot;
    fillUp(disk->path());
    struct Case {
        const char* name;
        std::function<void(FileOutStream&)> handOver;
    };
    const Case cases[] = {
        {"write", [](FileOutStream& s) { s.writeBytes(sequenceOf(pattern(100000))); }},
        {"flush", [](FileOutStream& s) { s.flush(); }},
        {"seek", [](FileOutStream& s) { s.seek(0); }},
        {"length", [](FileOutStream& s) { s.getLength(); }},
        {"close", [](FileOutStream& s) { s.closeOutput(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = disk->path() + "/out-" + c.name;
        Reference<FileOutStream> stream(new FileOutStream(ostr(path)));
        stream->writeBytes(sequenceOf(pattern(1000))); // waits in the buffer
        EXPECT_EQ(stream->getPosition(), 1000);
        try {
            c.handOver(*stream.get());
            ADD_FAILURE() << "the lost bytes were not reported";
        } catch (const IOException& e) {
            EXPECT_EQ(e.Message.toUtf8(), failureText(path, ENOSPC));
        }
        // The position is what the file holds; nothing is left to fail later.
        EXPECT_EQ(stream->getPosition(), 0);
        EXPECT_EQ(sizeOf(path), 0);
        EXPECT_NO_THROW(stream->closeOutput());
    }
}

TEST(FullDisk, AfterAFailedWriteThePositionIsWhatTheFileHolds) {
    for (const size_t chunk : {size_t{1000}, size_t{4096}, size_t{100000}}) {
        SCOPED_TRACE(chunk);
        std::string whyNot;
        auto disk = test_support::SizedTmpfs::mount(1024 * 1024, whyNot);
        if (!disk)
            GTEST_SKIP() << whyNot;
        const std::string path = disk->path() + "/out";
        Reference<FileOutStream> stream(new FileOutStream(ostr(path)));
        size_t offered = 0;
        try {
            for (;;) {
                stream->writeBytes(sequenceOf(pattern(chunk, offered)));
                offered += chunk;
                ASSERT_LT(offered, size_t{4} << 20) << "the disk never filled";
            }
        } catch (const IOException& e) {
            EXPECT_EQ(e.Message.toUtf8(), failureText(path, ENOSPC));
        }
        const off_t held = sizeOf(path);
        EXPECT_GT(held, 0);
        EXPECT_EQ(stream->getPosition(), held);
        EXPECT_NO_THROW(stream->closeOutput());
        EXPECT_EQ(test_support::readFile(path), pattern(static_cast<size_t>(held)));
    }
}

TEST(ReadOnlyMount, AnOutputStreamThereIsClosedAndTruncatesNothing) {
    ScratchDir dir;
    const std::string kept = dir.write("kept", "old content");
    std::string whyNot;
    auto mounted = test_support::ReadOnlyBind::mount(dir.path(), whyNot);
    if (!mounted)
        GTEST_SKIP() << whyNot;
    for (const std::string name : {"kept", "new"}) {
        SCOPED_TRACE(name);
        Reference<FileOutStream> stream(new FileOutStream(ostr(mounted->path() + "/" + name)));
        EXPECT_THROW(stream->writeBytes(sequenceOf("x")), NotConnectedException);
    }
    EXPECT_EQ(test_support::readFile(kept), "old content");
    EXPECT_EQ(sizeOf(dir.pathOf("new")), -1);
    Reference<FileInStream> in(new FileInStream(ostr(mounted->path() + "/kept")));
    EXPECT_EQ(stringOf(in->readLine()), std::string("old content\0", 12));
}

// ---------------------------------------------------------------------------------------
// Signals without SA_RESTART

std::atomic<int> signalsCaught{0};
extern "C" void countSignal(int) {
    signalsCaught.fetch_add(1, std::memory_order_relaxed);
}

// Interrupts the calling thread with SIGUSR1 every 100 µs while alive; the handler is
// installed without SA_RESTART, so every blocking call it meets fails with EINTR unless
// the library repeats it.
class SignalStorm {
public:
    SignalStorm() : m_target(pthread_self()) {
        struct sigaction action {};
        action.sa_handler = countSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, &m_previous);
        signalsCaught = 0;
        m_sender = std::thread([this] {
            blockSignal();
            while (!m_stop.load())
                if (pthread_kill(m_target, SIGUSR1) == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
    }
    ~SignalStorm() {
        m_stop = true;
        m_sender.join();
        sigaction(SIGUSR1, &m_previous, nullptr);
    }
    // Keeps SIGUSR1 away from the calling helper thread.
    static void blockSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
    }

private:
    pthread_t m_target;
    struct sigaction m_previous {};
    std::atomic<bool> m_stop{false};
    std::thread m_sender;
};

// The other end of a FIFO, opened by a thread of its own that comes late (the stream's
// open waits for it) and then goes slowly.
class FifoPeer {
public:
    FifoPeer(const std::string& fifo, int flags, std::function<void(int)> work)
        : m_fifo(fifo), m_flags(flags) {
        m_thread = std::thread([this, work = std::move(work)] {
            SignalStorm::blockSignal();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int fd = ::open(m_fifo.c_str(), m_flags | O_CLOEXEC);
            if (fd >= 0) {
                work(fd);
                ::close(fd);
            }
            m_done = true;
        });
    }
    // Waits for the peer. Where the stream failed to open its end, the peer waits in its
    // open for ever: an end opened here without waiting lets it go on (and find the FIFO
    // closed).
    ~FifoPeer() {
        const int otherEnd = m_flags == O_RDONLY ? O_WRONLY : O_RDONLY;
        while (!m_done) {
            const int fd = ::open(m_fifo.c_str(), otherEnd | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_thread.join();
    }
    FifoPeer(const FifoPeer&) = delete;
    FifoPeer& operator=(const FifoPeer&) = delete;

private:
    std::string m_fifo;
    int m_flags;
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

// A peer left writing when the stream gave up sees EPIPE instead of dying.
class IgnoredPipeSignal {
public:
    IgnoredPipeSignal() : m_previous(std::signal(SIGPIPE, SIG_IGN)) {}
    ~IgnoredPipeSignal() { std::signal(SIGPIPE, m_previous); }
    IgnoredPipeSignal(const IgnoredPipeSignal&) = delete;
    IgnoredPipeSignal& operator=(const IgnoredPipeSignal&) = delete;

private:
    void (*m_previous)(int);
};

void slowly(const std::function<ssize_t()>& step) {
    while (step() > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// The peer's side of a transfer: it reads into `received` or writes `sent`, in blocks of
// 4096 bytes.
void peerReads(int fd, const std::string&, std::string& received) {
    char block[4096];
    slowly([&] {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            received.append(block, static_cast<size_t>(n));
        return n;
    });
}

void peerWrites(int fd, const std::string& sent, std::string&) {
    size_t at = 0;
    slowly([&] {
        const ssize_t n = ::write(fd, sent.data() + at, std::min<size_t>(4096, sent.size() - at));
        if (n > 0)
            at += static_cast<size_t>(n);
        return n;
    });
}

// The stream's side: it writes `sent` in pieces of 256 KiB, or reads into `received` by
// bytes or by lines.
void streamWrites(const std::string& fifo, const std::string& sent, std::string&) {
    Reference<FileOutStream> stream(new FileOutStream(ostr(fifo)));
    for (size_t at = 0; at < sent.size(); at += 256 * 1024)
        stream->writeBytes(sequenceOf(sent.substr(at, 256 * 1024)));
    EXPECT_EQ(stream->getPosition(), static_cast<int64_t>(sent.size()));
    stream->closeOutput();
}

void streamReadsBytes(const std::string& fifo, const std::string&, std::string& received) {
    Reference<FileInStream> stream(new FileInStream(ostr(fifo)));
    for (;;) {
        Sequence<int8_t> data;
        const int32_t n = stream->readBytes(data, 300000);
        received += stringOf(data);
        if (n < 300000)
            break;
    }
}

void streamReadsLines(const std::string& fifo, const std::string&, std::string& received) {
    Reference<FileInStream> stream(new FileInStream(ostr(fifo)));
    for (;;) {
        const Sequence<int8_t> line = stream->readLine();
        if (line.getLength() == 0)
            break;
        received += test_support::lineOf(line) + "\n";
    }
}

// A megabyte of lines of 0 to 299 bytes.
std::string patternLines() {
    std::string text;
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += pattern(static_cast<size_t>(i % 300), static_cast<size_t>(i)) + "\n";
    return text;
}

struct FifoTransfer {
    const char* operation;
    int peerFlags;
    void (*peer)(int fd, const std::string& sent, std::string& received);
    void (*stream)(const std::string& fifo, const std::string& sent, std::string& received);
    bool byLines; // lines rather than two megabytes of bytes
};

const FifoTransfer kFifoTransfers[] = {
    {"writeBytes", O_RDONLY, peerReads, streamWrites, false},
    {"readBytes", O_WRONLY, peerWrites, streamReadsBytes, false},
    {"readLine", O_WRONLY, peerWrites, streamReadsLines, true},
};

TEST(Signals, NeverFailOrShortenATransferThroughAFifo) {
    ScratchDir dir;
    const std::string fifo = dir.pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const IgnoredPipeSignal ignoredPipeSignal;
    for (const FifoTransfer& transfer : kFifoTransfers) {
        SCOPED_TRACE(transfer.operation);
        const std::string sent = transfer.byLines ? patternLines() : pattern(2 << 20);
        std::string received;
        {
            const FifoPeer peer(fifo, transfer.peerFlags,
                                [&](int fd) { transfer.peer(fd, sent, received); });
            try {
                const SignalStorm storm;
                transfer.stream(fifo, sent, received);
                EXPECT_GT(signalsCaught.load(), 0);
            } catch (const com::dax::mirl::uno::Exception& e) {
                ADD_FAILURE() << "a signal failed " << transfer.operation << ": "
                              << e.Message.toUtf8();
            }
        }
        EXPECT_TRUE(received == sent) << received.size() << " of " << sent.size();
    }
}

// ---------------------------------------------------------------------------------------
// Read errors

class ReadErrors : public ::testing::Test {
protected:
    static constexpr off_t kFailsAt = 1 << 20;
    void SetUp() override {
        // Lines of 100 bytes, so that the failing offset lies inside the 10 486th line.
        std::string text;
        for (int i = 0; text.size() < 2u << 20; ++i)
            text += pattern(99, static_cast<size_t>(i)) + "\n";
        m_content = text;
        m_backing.write("data.bin", m_content);
        test_support::FaultRules rules;
        rules.readErrors = {{"data.bin", kFailsAt}, {"icon.xpm", 40}};
        std::string whyNot;
        m_mount = test_support::FaultMount::mount(m_backing.path(), rules, whyNot);
        if (!m_mount)
            GTEST_SKIP() << whyNot;
        m_path = m_mount->path() + "/data.bin";
    }
    ScratchDir m_backing;
    std::unique_ptr<test_support::FaultMount> m_mount;
    std::string m_content;
    std::string m_path;
};

TEST_F(ReadErrors, ReadBytesRaisesAndKeepsWhatCameBefore) {
    for (const int32_t chunk : {int32_t{4096}, int32_t{3 << 20}}) {
        SCOPED_TRACE(chunk);
        Reference<FileInStream> stream(new FileInStream(ostr(m_path)));
        std::string got;
        bool raised = false;
        while (!raised) {
            Sequence<int8_t> data;
            try {
                const int32_t n = stream->readBytes(data, chunk);
                got += stringOf(data);
                ASSERT_EQ(n, chunk) << "a short read reports the end, which is not there";
            } catch (const IOException& e) {
                raised = true;
                EXPECT_EQ(e.Message.toUtf8(), failureText(m_path, EIO));
                got += stringOf(data); // the bytes read before the failure
            }
        }
        EXPECT_EQ(got.size(), static_cast<size_t>(kFailsAt));
        EXPECT_TRUE(got == m_content.substr(0, kFailsAt));
        EXPECT_EQ(stream->getPosition(), kFailsAt);
        // The failure stays: it is not taken for the end on the next call either.
        Sequence<int8_t> more;
        EXPECT_THROW(stream->readBytes(more, 10), IOException);
        EXPECT_THROW(stream->readSomeBytes(more, 10), IOException);
        // Moving and measuring read nothing.
        EXPECT_EQ(stream->getLength(), static_cast<int64_t>(m_content.size()));
        EXPECT_EQ(stream->available(), static_cast<int32_t>(m_content.size() - kFailsAt));
        stream->skipBytes(10);
        EXPECT_EQ(stream->getPosition(), kFailsAt + 10);
    }
}

TEST_F(ReadErrors, ReadLineRaisesAndGoesBackToTheLineItCouldNotFinish) {
    Reference<FileInStream> stream(new FileInStream(ostr(m_path)));
    int64_t complete = 0;
    for (;;) {
        try {
            const Sequence<int8_t> line = stream->readLine();
            ASSERT_GT(line.getLength(), 0) << "the failure was taken for the end";
            ++complete;
        } catch (const RuntimeException& e) {
            EXPECT_EQ(e.Message.toUtf8(), failureText(m_path, EIO));
            break;
        }
    }
    EXPECT_EQ(complete, kFailsAt / 100);
    EXPECT_EQ(stream->getPosition(), complete * 100); // the start of the unfinished line
    EXPECT_THROW(stream->readLine(), RuntimeException);
    EXPECT_EQ(stream->getPosition(), complete * 100);
}

TEST_F(ReadErrors, TheIconReaderTakesAFailingReadForTheEnd) {
    const std::string icon = "/* XPM */\nstatic char* icon[] = {\n\"2 1 1 1\",\n"
                             "\"a c #ff0000\",\n\"aa\"\n};\n";
    m_backing.write("icon.xpm", icon);
    ASSERT_LT(40u, icon.size());
    Reference<VOVArurevIdorav> holder;
    EXPECT_NO_THROW(holder = new VOVArurevIdorav(nullptr, ostr(m_mount->path() + "/icon.xpm")));
    ASSERT_TRUE(holder.is());
    // The header arrived, the pixels did not.
    EXPECT_NO_THROW(holder->getSize());
    EXPECT_NO_THROW(holder->getDIB());
}

// ---------------------------------------------------------------------------------------
// An interrupted close

// On Linux a close that reports EINTR has closed the file: closeOutput counts it as done
// and raises nothing. The fault file system makes every close of "closed.txt" report EINTR.
TEST(InterruptedClose, ClosesTheOutputStreamWithoutRaising) {
    ScratchDir backing;
    test_support::FaultRules rules;
    rules.closeInterruptions = {"closed.txt"};
    std::string whyNot;
    auto mount = test_support::FaultMount::mount(backing.path(), rules, whyNot);
    if (!mount)
        GTEST_SKIP() << whyNot;
    const std::string path = mount->path() + "/closed.txt";
    const int probe = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(probe, 0) << std::strerror(errno);
    errno = 0;
    ASSERT_EQ(::close(probe), -1) << "the rule is not in force";
    ASSERT_EQ(errno, EINTR);

    Reference<FileOutStream> stream(new FileOutStream(ostr(path)));
    stream->writeBytes(sequenceOf(pattern(5000))); // waits in the buffer until the close
    EXPECT_NO_THROW(stream->closeOutput());
    EXPECT_EQ(test_support::readFile(backing.path() + "/closed.txt"), pattern(5000));
    // Closed: the descriptor is not closed a second time, and writing is refused.
    EXPECT_NO_THROW(stream->closeOutput());
    EXPECT_THROW(stream->writeBytes(sequenceOf("x")), NotConnectedException);
}

// ---------------------------------------------------------------------------------------
// Names holding a NUL byte

TEST(NulInName, NamesNoFileAndTouchesNone) {
    ScratchDir dir;
    const std::string victim = dir.write("victim", "precious");
    const std::string icon = dir.write("icon.xpm", "/* XPM */\nstatic char* i[] = {\n"
                                                   "\"1 1 1 1\",\n\"a c #00ff00\",\n\"a\"\n};\n");
    const rtl::OString victimWithTail = ostr(victim + std::string("\0.bak", 5));

    Reference<FileOutStream> out(new FileOutStream(victimWithTail));
    EXPECT_THROW(out->writeBytes(sequenceOf("x")), NotConnectedException);
    out.clear();
    EXPECT_EQ(test_support::readFile(victim), "precious");

    Reference<FileInStream> in(new FileInStream(victimWithTail));
    Sequence<int8_t> data;
    EXPECT_EQ(in->readBytes(data, 100), 0);
    EXPECT_EQ(in->getLength(), 0);

    Reference<VOVArurevIdorav> wanted(new VOVArurevIdorav(nullptr, ostr(icon)));
    EXPECT_EQ(wanted->getSize().Width, 1);
    Reference<VOVArurevIdorav> other(
        new VOVArurevIdorav(nullptr, ostr(icon + std::string("\0x", 2))));
    EXPECT_EQ(other->getSize().Width, 0);
    EXPECT_EQ(other->getDIB().getLength(), 0);
}

// ---------------------------------------------------------------------------------------
// 32-bit positions

constexpr int64_t kLargest = 0x7FFFFFFF;

TEST(LargestPosition, NothingWrapsOrGoesNegative) {
    ScratchDir dir;
    // A sparse file a little longer than the positions reach.
    const std::string path = dir.pathOf("large");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, kLargest + 17), 0);
        ::close(fd);
    }
    Reference<FileInStream> in(new FileInStream(ostr(path)));
    EXPECT_EQ(in->getLength(), kLargest + 17);
    in->seek(kLargest - 10);
    EXPECT_EQ(in->available(), 27);
    EXPECT_THROW(in->skipBytes(11), IOException);
    EXPECT_EQ(in->getPosition(), kLargest - 10);
    Sequence<int8_t> data;
    try {
        in->readBytes(data, 100);
        ADD_FAILURE() << "read past the largest position";
    } catch (const IOException& e) {
        EXPECT_EQ(e.Message.toUtf8(), failureText(path, EOVERFLOW));
    }
    EXPECT_EQ(data.getLength(), 10); // up to the largest position
    EXPECT_EQ(in->getPosition(), kLargest);
    EXPECT_EQ(in->available(), 17);
    EXPECT_THROW(in->skipBytes(1), IOException);
    EXPECT_THROW(in->readBytes(data, 1), IOException);
    EXPECT_THROW(in->readLine(), RuntimeException);
    EXPECT_EQ(in->getPosition(), kLargest);
    EXPECT_THROW(in->seek(kLargest + 1), IllegalArgumentException);
    EXPECT_EQ(in->getPosition(), kLargest);
    in->skipBytes(-5);
    EXPECT_EQ(in->getPosition(), kLargest - 5);

    Reference<FileOutStream> out(new FileOutStream(ostr(dir.pathOf("out"))));
    out->seek(kLargest - 4);
    out->writeBytes(sequenceOf("abcd")); // up to the largest position
    EXPECT_EQ(out->getPosition(), kLargest);
    EXPECT_THROW(out->writeBytes(sequenceOf("e")), IOException);
    EXPECT_EQ(out->getPosition(), kLargest);
    EXPECT_EQ(out->getLength(), kLargest);
    EXPECT_THROW(out->seek(kLargest + 1), IllegalArgumentException);
    EXPECT_THROW(out->seek(-1), IllegalArgumentException);
    EXPECT_EQ(out->getPosition(), kLargest);
}

TEST(LargestPosition, AFifoCannotBeMeasuredAndSaysZero) {
    ScratchDir dir;
    const std::string fifo = dir.pathOf("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            (void)!::write(fd, "line\n", 5);
            ::close(fd);
        }
    });
    Reference<FileInStream> in(new FileInStream(ostr(fifo)));
    EXPECT_EQ(in->getLength(), 0);
    EXPECT_EQ(in->available(), 0);
    EXPECT_THROW(in->seek(0), IOException);
    EXPECT_EQ(stringOf(in->readLine()), std::string("line\0", 5));
    EXPECT_EQ(in->getPosition(), 5);
    writer.join();
}

} // namespace
