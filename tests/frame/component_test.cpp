// The shared component pattern, on a component with the input stream's four interfaces.
#include "hierarchy/frame/component.hpp"
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace com::dax::mirl;
using uno::Reference;
using uno::typeOf;

namespace {

// The methods are stubs that do nothing or return zero or empty values, since the tests look only
// at queries, reference counts and destruction. The destructor adds to a counter owned by the
// test, which tells a missing destruction (0) from a repeated one (2).
class FourFaces final : public hierarchy::Component<io::XInputStream, io::XSeekable,
                                                    io::XConnectable, hierarchy::XLineInputStream> {
public:
    explicit FourFaces(int& destroyedCount) : m_destroyed(destroyedCount) {}
    ~FourFaces() override { ++m_destroyed; }
    int32_t readBytes(uno::Sequence<int8_t>&, int32_t) override { return 0; }
    int32_t readSomeBytes(uno::Sequence<int8_t>&, int32_t) override { return 0; }
    void skipBytes(int32_t) override {}
    int32_t available() override { return 0; }
    void closeInput() override {}
    uno::Sequence<int8_t> readLine() override { return {}; }
    void seek(int64_t) override {}
    int64_t getPosition() override { return 0; }
    int64_t getLength() override { return 0; }
    void setPredecessor(const Reference<io::XConnectable>&) override {}
    Reference<io::XConnectable> getPredecessor() override { return {}; }
    void setSuccessor(const Reference<io::XConnectable>&) override {}
    Reference<io::XConnectable> getSuccessor() override { return {}; }

private:
    // Held by reference, so the counter must outlive the object. The tests declare it before any
    // Reference, which makes it go last.
    int& m_destroyed;
};

// Looks a type up by name without building it, unlike typeOf, so a count of 0 can show that a type
// is still unbuilt.
int registrations(const char* name) {
    return typelib_typedescription_registrationCount(name);
}

} // namespace

// The zeros hold only while nothing earlier in the process has registered these types, so a test
// that uses typeOf on them must not run first.
TEST(Component, AQueryBuildsOnlyTheTypesItTestsAgainst) {
    int destroyed = 0;
    auto* object = new FourFaces(destroyed);
    Reference<io::XInputStream> in(static_cast<io::XInputStream*>(object));
    EXPECT_EQ(registrations("com.dax.mirl.io.XInputStream"), 0) << "nothing built before a query";
    // The type is given by class and name because typeOf would build the description itself, and
    // the count of 1 below would no longer show that the query did it.
    uno::Any a =
        in->queryInterface(uno::Type(typelib_TypeClass_INTERFACE, "com.dax.mirl.io.XInputStream"));
    EXPECT_TRUE(a.hasValue());
    EXPECT_EQ(registrations("com.dax.mirl.io.XInputStream"), 1);
    EXPECT_EQ(registrations("com.dax.mirl.io.XSeekable"), 0);
    EXPECT_EQ(registrations("com.dax.mirl.hierarchy.XLineInputStream"), 0);
    // XConnectable is third in the component's list, so the query goes past XSeekable and builds
    // it on the way, but stops before XLineInputStream, which stays at 0.
    Reference<io::XConnectable> c(in, uno::QUERY_INTERFACE);
    EXPECT_TRUE(c.is());
    EXPECT_EQ(registrations("com.dax.mirl.io.XSeekable"), 1);
    EXPECT_EQ(registrations("com.dax.mirl.hierarchy.XLineInputStream"), 0);
    Reference<hierarchy::XLineInputStream> l(in, uno::QUERY_INTERFACE);
    EXPECT_TRUE(l.is());
    EXPECT_EQ(registrations("com.dax.mirl.hierarchy.XLineInputStream"), 1);
}

TEST(Component, QueriesAnswerEachInterfaceTheBaseOrNothing) {
    int destroyed = 0;
    auto* object = new FourFaces(destroyed);
    Reference<io::XInputStream> in(static_cast<io::XInputStream*>(object));
    Reference<io::XSeekable> s(in, uno::QUERY_INTERFACE);
    EXPECT_EQ(s.get(), static_cast<io::XSeekable*>(object));
    Reference<io::XConnectable> c(in, uno::QUERY_INTERFACE);
    EXPECT_EQ(c.get(), static_cast<io::XConnectable*>(object));
    // Starts from c instead of in, to show that a query through one interface reaches the others
    // too.
    Reference<hierarchy::XLineInputStream> l(c, uno::QUERY_INTERFACE);
    EXPECT_EQ(l.get(), static_cast<hierarchy::XLineInputStream*>(object));
    EXPECT_FALSE(in->queryInterface(typeOf<awt::XBitmap>()).hasValue());
    uno::Any root = in->queryInterface(typeOf<uno::XInterface>());
    ASSERT_TRUE(root.hasValue());
    // Each interface brings its own XInterface base, so the cast goes through OWeakObject to name
    // the one that stands for the object's identity.
    EXPECT_EQ(root.getInterface(),
              static_cast<uno::XInterface*>(static_cast<cppu::OWeakObject*>(object)));
    // The failed XBitmap query returned an empty any and so adds nothing to the count.
    EXPECT_EQ(object->referenceCount(), 5); // in, s, c, l and the any
}

// The value of entry picks the reference that is released last. With entry 2, in, s and l are
// cleared first and the object must survive; clearing c then destroys it.
TEST(Component, TheLastReleaseThroughAnyEntryDestroysOnce) {
    for (int entry = 0; entry < 4; ++entry) {
        int destroyed = 0;
        auto* object = new FourFaces(destroyed);
        Reference<io::XInputStream> in(static_cast<io::XInputStream*>(object));
        Reference<io::XSeekable> s(in, uno::QUERY_INTERFACE);
        Reference<io::XConnectable> c(in, uno::QUERY_INTERFACE);
        Reference<hierarchy::XLineInputStream> l(in, uno::QUERY_INTERFACE);
        // Release all but one entry, then the last one.
        if (entry != 0)
            in.clear();
        if (entry != 1)
            s.clear();
        if (entry != 2)
            c.clear();
        if (entry != 3)
            l.clear();
        EXPECT_EQ(destroyed, 0);
        // Three of these four are already empty, so clearing them again must change nothing; only
        // the one kept back drops the last reference.
        in.clear();
        s.clear();
        c.clear();
        l.clear();
        EXPECT_EQ(destroyed, 1) << "entry " << entry;
    }
}

TEST(Component, SixteenThreadsRacingOnFirstUseRegisterOnce) {
    std::vector<std::thread> threads;
    // One slot per thread and getter. Thread t writes only slots t * 6 to t * 6 + 5, so the
    // threads need no lock for the results.
    std::vector<const uno::Type*> seen(16 * 6);
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] {
            // Each thread asks in another order, so that getters race against getters
            // that build them as dependencies.
            const uno::Type* (*getters[])() = {
                [] { return &typeOf<io::XInputStream>(); },
                [] { return &typeOf<io::XOutputStream>(); },
                [] { return &typeOf<io::XSeekable>(); },
                [] { return &typeOf<io::XConnectable>(); },
                [] { return &typeOf<hierarchy::XLineInputStream>(); },
                [] { return &typeOf<awt::XBitmap>(); },
            };
            for (int i = 0; i < 6; ++i) {
                // Rotates the starting point: thread 0 begins with XInputStream, thread 4 with
                // XLineInputStream, then XBitmap, then wraps round to XInputStream. The slot
                // follows g, not i, so results line up whatever the order.
                int g = (i + t) % 6;
                seen[size_t(t) * 6 + size_t(g)] = getters[g]();
            }
        });
    // The results may be read only after every thread has ended.
    for (auto& t : threads)
        t.join();
    // Compares addresses, not contents: all threads must have been given the very same Type object
    // as thread 0.
    for (int t = 1; t < 16; ++t)
        for (int g = 0; g < 6; ++g)
            EXPECT_EQ(seen[size_t(t * 6 + g)], seen[size_t(g)]);
    // Besides the six types asked for, the list names things built along with them: a method,
    // exceptions, a struct, a sequence and the root interface. A count above 1 would mean a second
    // registration.
    for (const char* name : {"com.dax.mirl.io.XInputStream", "com.dax.mirl.io.XOutputStream",
                             "com.dax.mirl.io.XSeekable", "com.dax.mirl.io.XConnectable",
                             "com.dax.mirl.hierarchy.XLineInputStream", "com.dax.mirl.awt.XBitmap",
                             "com.dax.mirl.io.XInputStream::readBytes",
                             "com.dax.mirl.io.IOException", "com.dax.mirl.uno.Exception",
                             "com.dax.mirl.awt.Size", "[]byte", "com.dax.mirl.uno.XInterface"})
        EXPECT_EQ(registrations(name), 1) << name;
}
