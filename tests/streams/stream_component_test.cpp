// Both file streams as components: the interfaces they answer, the lifetime of an
// object held through any of its entries, and the links to neighbouring streams.
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/streams/file_in_stream.hpp"
#include "hierarchy/streams/file_out_stream.hpp"
#include "support/runtime_strings.hpp"
#include "support/scratch_dir.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

using com::dax::mirl::awt::XBitmap;
using com::dax::mirl::hierarchy::FileInStream;
using com::dax::mirl::hierarchy::FileOutStream;
using com::dax::mirl::hierarchy::XLineInputStream;
using com::dax::mirl::io::XConnectable;
using com::dax::mirl::io::XInputStream;
using com::dax::mirl::io::XOutputStream;
using com::dax::mirl::io::XSeekable;
using com::dax::mirl::uno::Any;
using com::dax::mirl::uno::QUERY_INTERFACE;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::typeOf;
using com::dax::mirl::uno::XInterface;
using test_support::ostr;
using test_support::ScratchDir;

// Streams that count their destructions.
std::atomic<int> destroyed{0};
// Inherits the constructors, so tests build it with a path just like the stream it derives from.
// The overriding destructor shows that the base destructor is virtual: a delete through a base
// pointer still reaches the counter.
struct CountedInStream : FileInStream {
    using FileInStream::FileInStream;
    ~CountedInStream() override { ++destroyed; }
};
struct CountedOutStream : FileOutStream {
    using FileOutStream::FileOutStream;
    ~CountedOutStream() override { ++destroyed; }
};

template <class I, class C> void expectAnswer(C* object) {
    // The Any holds its reference until this helper returns, so a caller may check the reference
    // count only afterwards.
    const Any answer = object->queryInterface(typeOf<I>());
    ASSERT_TRUE(answer.hasValue());
    EXPECT_EQ(answer.getValueType(), typeOf<I>());
    EXPECT_EQ(answer.getInterface(), static_cast<XInterface*>(static_cast<I*>(object)));
}

// An interface the object lacks must give an empty Any, with no value at all.
template <class I, class C> void expectNoAnswer(C* object) {
    EXPECT_FALSE(object->queryInterface(typeOf<I>()).hasValue());
}

class StreamComponent : public ::testing::Test {
protected:
    // The counter is global and outlives each fixture, so it starts again from 0 for every test.
    void SetUp() override {
        destroyed = 0;
        m_inPath = m_dir.write("in", "line\n");
    }
    ScratchDir m_dir;
    std::string m_inPath;
};

TEST_F(StreamComponent, AnswersExactlyItsInterfaces) {
    Reference<FileInStream> in(new FileInStream(ostr(m_inPath)));
    expectAnswer<XInputStream>(in.get());
    expectAnswer<XSeekable>(in.get());
    expectAnswer<XConnectable>(in.get());
    expectAnswer<XLineInputStream>(in.get());
    expectNoAnswer<XOutputStream>(in.get());
    expectNoAnswer<XBitmap>(in.get());
    // Asked for plain XInterface, the object must answer with the one reached through OWeakObject,
    // although each of its interfaces has an XInterface base of its own.
    EXPECT_EQ(in->queryInterface(typeOf<XInterface>()).getInterface(),
              static_cast<XInterface*>(static_cast<cppu::OWeakObject*>(in.get())));

    Reference<FileOutStream> out(new FileOutStream(ostr(m_dir.pathOf("out"))));
    expectAnswer<XOutputStream>(out.get());
    expectAnswer<XSeekable>(out.get());
    expectAnswer<XConnectable>(out.get());
    expectNoAnswer<XInputStream>(out.get());
    expectNoAnswer<XLineInputStream>(out.get());
    expectNoAnswer<XBitmap>(out.get());

    // Every answer took one reference for its holder, and gave it back.
    EXPECT_EQ(in->referenceCount(), 1);
    EXPECT_EQ(out->referenceCount(), 1);
}

// The object dies exactly once, when the last reference goes, whichever entry that
// reference was taken through.
template <class I, class Stream> void expectLastReleaseThrough(const std::string& path) {
    // Several calls run within one test, so SetUp alone would leave the counts of earlier calls in
    // place.
    destroyed = 0;
    Reference<I> entry;
    {
        Reference<Stream> object(new Stream(ostr(path)));
        // Starts from the XInterface of OWeakObject and queries for I, so that entry gets its
        // pointer from queryInterface and not from a C++ conversion.
        entry =
            Reference<I>(static_cast<XInterface*>(static_cast<cppu::OWeakObject*>(object.get())),
                         QUERY_INTERFACE);
        ASSERT_TRUE(entry.is());
    }
    // The typed reference has gone out of scope here, which leaves entry as the only holder.
    EXPECT_EQ(destroyed, 0);
    // Moves the count from 1 to 2 and back through this entry; the release must not be taken for
    // the last one.
    entry->acquire();
    entry->release();
    EXPECT_EQ(destroyed, 0);
    entry.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(StreamComponent, LastReleaseThroughAnyEntryDestroysOnce) {
    expectLastReleaseThrough<XInputStream, CountedInStream>(m_inPath);
    expectLastReleaseThrough<XSeekable, CountedInStream>(m_inPath);
    expectLastReleaseThrough<XConnectable, CountedInStream>(m_inPath);
    expectLastReleaseThrough<XLineInputStream, CountedInStream>(m_inPath);
    expectLastReleaseThrough<XInterface, CountedInStream>(m_inPath);
    expectLastReleaseThrough<XOutputStream, CountedOutStream>(m_dir.pathOf("out"));
    expectLastReleaseThrough<XSeekable, CountedOutStream>(m_dir.pathOf("out"));
    expectLastReleaseThrough<XConnectable, CountedOutStream>(m_dir.pathOf("out"));
}

// Stream is the plain class, not a counting one, so destroyed counts neighbours only.
template <class Stream> void checkChaining(const std::string& path, const std::string& otherPath) {
    destroyed = 0;
    Reference<Stream> stream(new Stream(ostr(path)));
    EXPECT_FALSE(stream->getPredecessor().is());
    EXPECT_FALSE(stream->getSuccessor().is());
    {
        // Nothing writes a file at otherPath, so this stream does not open; linking and lifetime
        // must work all the same.
        Reference<XConnectable> before(new CountedInStream(ostr(otherPath)));
        Reference<XConnectable> after(new CountedOutStream(ostr(otherPath + ".out")));
        stream->setPredecessor(before);
        stream->setSuccessor(after);
        EXPECT_EQ(stream->getPredecessor(), before);
        EXPECT_EQ(stream->getSuccessor(), after);
        // The link is one way: the neighbours know nothing of the stream.
        EXPECT_FALSE(before->getSuccessor().is());
        EXPECT_FALSE(after->getPredecessor().is());
        // Setting the same neighbour again keeps it alive.
        stream->setPredecessor(stream->getPredecessor());
    }
    // The stream's references keep both neighbours alive.
    EXPECT_EQ(destroyed, 0);
    ASSERT_TRUE(stream->getPredecessor().is());
    // The temporary reference made by this query ends with the statement, so it does not delay the
    // release counted below.
    EXPECT_TRUE(Reference<XSeekable>(stream->getPredecessor(), QUERY_INTERFACE).is());

    // Clearing with an empty reference releases the neighbour.
    stream->setPredecessor(Reference<XConnectable>());
    EXPECT_FALSE(stream->getPredecessor().is());
    // Only the predecessor is gone; the successor is still held by the stream.
    EXPECT_EQ(destroyed, 1);

    // A closed stream still links, and its destruction releases its neighbour.
    stream->setPredecessor(new CountedInStream(ostr(otherPath)));
    // Drops the last reference to the stream, which frees the new predecessor and the old
    // successor: 1 + 2 = 3.
    stream.clear();
    EXPECT_EQ(destroyed, 3);
}

TEST_F(StreamComponent, ChainsToNeighbours) {
    checkChaining<FileInStream>(m_inPath, m_dir.pathOf("other"));
    checkChaining<FileOutStream>(m_dir.pathOf("out"), m_dir.pathOf("other"));
}

} // namespace
