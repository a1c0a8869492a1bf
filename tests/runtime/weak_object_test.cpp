/*
 * Tests reference counting and interface queries on an object derived from cppu::OWeakObject and
 * held through Reference<XInterface>. The object adds one to a counter of the test when its
 * destructor runs, so a test can still tell after the object is gone whether it was destroyed, and
 * how often. A new object has the count 0; references raise it, and the release of the last one
 * deletes the object.
 */
#include "hierarchy/runtime/cppu/weak_object.hpp"
#include "hierarchy/runtime/uno/reference.hpp"

#include <gtest/gtest.h>

using com::dax::mirl::uno::Any;
using com::dax::mirl::uno::QUERY_INTERFACE;
using com::dax::mirl::uno::Reference;
using com::dax::mirl::uno::Type;
using com::dax::mirl::uno::typeOf;
using com::dax::mirl::uno::XInterface;

namespace {

// The counter is held by reference, so it must outlive the object that writes to it on
// destruction.
struct Counted : cppu::OWeakObject {
    explicit Counted(int& destroyedCount) : destroyed(destroyedCount) {}
    ~Counted() override { ++destroyed; }
    int& destroyed;
};

} // namespace

TEST(WeakObject, CountStartsAtZeroAndTheLastReleaseDestroysOnce) {
    int destroyed = 0;
    auto* o = new Counted(destroyed);
    EXPECT_EQ(o->referenceCount(), 0);
    {
        Reference<XInterface> a(o);
        EXPECT_EQ(o->referenceCount(), 1);
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is the test
        Reference<XInterface> b = a;
        EXPECT_EQ(o->referenceCount(), 2);
    }
    // Both references are gone and o dangles from here on, so the counter is all that may be read.
    EXPECT_EQ(destroyed, 1);
}

TEST(WeakObject, AnswersOnlyItsOwnInterface) {
    int destroyed = 0;
    Reference<XInterface> r(new Counted(destroyed));
    Any a = r->queryInterface(typeOf<XInterface>());
    ASSERT_TRUE(a.hasValue());
    EXPECT_EQ(a.getValueType(), typeOf<XInterface>());
    EXPECT_EQ(a.getInterface(), r.get());
    Any none = r->queryInterface(Type(typelib_TypeClass_INTERFACE, "x.XOther"));
    EXPECT_FALSE(none.hasValue());
    Reference<XInterface> q(r.get(), QUERY_INTERFACE);
    EXPECT_EQ(q.get(), r.get());
    EXPECT_FALSE(static_cast<cppu::OWeakObject*>(r.get())->queryAdapter().is());
    // The Any, q and r hold a reference each; the object goes only when the third is cleared.
    a.clear();
    q.clear();
    r.clear();
    EXPECT_EQ(destroyed, 1);
}

TEST(References, AssignmentTakesTheNewReferenceBeforeReleasingTheOld) {
    int destroyed = 0;
    Reference<XInterface> r(new Counted(destroyed));
    r = r.get(); // would destroy the object if the old reference went first
    EXPECT_EQ(destroyed, 0);
    Reference<XInterface>& same = r;
    r = same; // self-assignment through another name
    EXPECT_EQ(destroyed, 0);
    int other = 0;
    r = new Counted(other);
    EXPECT_EQ(destroyed, 1);
    // other was declared after r and goes out of scope first, so the object must be destroyed
    // here, while its counter still exists.
    r.clear();
    EXPECT_EQ(other, 1);
    Reference<XInterface> empty;
    EXPECT_FALSE(empty.is());
    EXPECT_FALSE(Reference<XInterface>(nullptr, QUERY_INTERFACE).is());
}
