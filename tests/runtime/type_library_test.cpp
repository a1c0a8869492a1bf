/*
 * Exercises the type library through its C-style functions and the Type wrapper. A description is
 * built through an out pointer, registered under its name where a test needs lookup, and released
 * by the caller. An interface lists its methods as references of class and name only; a method's
 * full description is registered separately and reached through such a reference. Specialised
 * descriptions begin with a common base, so the tests check or know the type class before casting
 * to the larger struct. The last test races the first use of a type to show that it is registered
 * once.
 */
#include "hierarchy/runtime/typelib/type_description.hpp"
#include "hierarchy/runtime/uno/type.hpp"
#include "hierarchy/runtime/uno/xinterface.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using com::dax::mirl::uno::Type;
using com::dax::mirl::uno::typeOf;
using com::dax::mirl::uno::XInterface;

TEST(TypeLibrary, ReferencesCompareByClassAndName) {
    Type a(typelib_TypeClass_INTERFACE, "x.Y");
    Type b(typelib_TypeClass_INTERFACE, "x.Y");
    // The same name under another class is a different type, so the name alone does not identify
    // one.
    Type c(typelib_TypeClass_STRUCT, "x.Y");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, Type(typelib_TypeClass_INTERFACE, "x.Z"));
    EXPECT_EQ(Type().getTypeClass(), typelib_TypeClass_VOID);
}

TEST(TypeLibrary, RegistersDescribesAndCountsInterfaces) {
    // The interface can be built before its method is described, because it needs only this
    // reference. The full description of "t.XOne::go" follows further down.
    typelib_TypeDescriptionReference* method = nullptr;
    typelib_typedescriptionreference_new(&method, typelib_TypeClass_INTERFACE_METHOD, "t.XOne::go");
    typelib_InterfaceTypeDescription* iface = nullptr;
    typelib_typedescription_newInterface(&iface, "t.XOne", 1, 2, 3, 4, 5, nullptr, 1, &method);
    // Drops this test's own hold. The member is still read through the interface later, so the
    // interface must keep a hold of its own.
    typelib_typedescriptionreference_release(method);
    // Registration takes the pointer by address, so the release below goes through head as the
    // call left it, not through iface.
    typelib_TypeDescription* head = &iface->base;
    typelib_typedescription_register(&head);
    // After this the test holds nothing, and the lookup by name below succeeds only because
    // registration keeps the description available.
    typelib_typedescription_release(head);

    // The two flags at the end are in and out: nCount is in only, aData out only. The checks on
    // params[1] would catch them being swapped.
    const typelib_Parameter_Init params[] = {
        {typelib_TypeClass_LONG, "long", "nCount", true, false},
        {typelib_TypeClass_SEQUENCE, "[]byte", "aData", false, true}};
    const char* const exceptions[] = {"t.Failure"};
    typelib_InterfaceMethodTypeDescription* m = nullptr;
    // The 3 is the method's position and true marks it one-way; both are read back through the
    // lookup.
    typelib_typedescription_newInterfaceMethod(&m, 3, true, "t.XOne::go", typelib_TypeClass_VOID,
                                               "void", 2, params, 1, exceptions);
    head = &m->base;
    typelib_typedescription_register(&head);
    typelib_typedescription_release(head);

    typelib_TypeDescription* found = nullptr;
    typelib_typedescription_getByName(&found, "t.XOne");
    ASSERT_NE(found, nullptr);
    // The cast relies on the base being the first part of the struct and on "t.XOne" having been
    // registered as an interface.
    auto* fi = reinterpret_cast<typelib_InterfaceTypeDescription*>(found);
    EXPECT_EQ(fi->uik1, 1u);
    EXPECT_EQ(fi->uik5, 5u);
    ASSERT_EQ(fi->memberCount, 1);
    EXPECT_STREQ(fi->members[0]->typeName, "t.XOne::go");
    EXPECT_EQ(fi->members[0]->typeClass, typelib_TypeClass_INTERFACE_METHOD);
    typelib_typedescription_release(found);

    // The old pointer was just released. Clearing it also lets the null check tell a failed lookup
    // from a leftover value.
    found = nullptr;
    Type methodType(typelib_TypeClass_INTERFACE_METHOD, "t.XOne::go");
    // This lookup starts from a reference made afresh from class and name, so it finds the method
    // without any pointer kept from its creation.
    typelib_typedescriptionreference_getDescription(&found, methodType.getTypeLibType());
    ASSERT_NE(found, nullptr);
    auto* fm = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(found);
    EXPECT_EQ(fm->position, 3);
    EXPECT_TRUE(fm->oneWay);
    ASSERT_EQ(fm->paramCount, 2);
    EXPECT_STREQ(fm->params[1].name, "aData");
    EXPECT_FALSE(fm->params[1].in);
    EXPECT_TRUE(fm->params[1].out);
    ASSERT_EQ(fm->exceptionCount, 1);
    EXPECT_STREQ(fm->exceptions[0]->typeName, "t.Failure");
    typelib_typedescription_release(found);

    // Lookups do not add to the count: "t.XOne" was found by name above and still has one
    // registration.
    EXPECT_EQ(typelib_typedescription_registrationCount("t.XOne"), 1);
    EXPECT_EQ(typelib_typedescription_registrationCount("t.Unknown"), 0);
    found = nullptr;
    typelib_typedescription_getByName(&found, "t.Unknown");
    EXPECT_EQ(found, nullptr);
}

TEST(TypeLibrary, CompoundDescriptionsKeepBaseAndMembers) {
    Type base(typelib_TypeClass_EXCEPTION, "t.Base");
    const typelib_CompoundMember_Init members[] = {{typelib_TypeClass_SHORT, "short", "t.E::Pos"}};
    typelib_TypeDescription* d = nullptr;
    // This description is never registered; the test reads it through its own pointer and one
    // release ends its use. The base and the member type are kept as references, so neither
    // "t.Base" nor "short" is described here.
    typelib_typedescription_new(&d, typelib_TypeClass_EXCEPTION, "t.E", base.getTypeLibType(), 1,
                                members);
    auto* c = reinterpret_cast<typelib_CompoundTypeDescription*>(d);
    EXPECT_STREQ(c->baseType->typeName, "t.Base");
    ASSERT_EQ(c->memberCount, 1);
    EXPECT_STREQ(c->memberNames[0], "t.E::Pos");
    EXPECT_EQ(c->memberTypes[0]->typeClass, typelib_TypeClass_SHORT);
    typelib_typedescription_release(d);
}

// The general constructor given an interface or method class makes an empty description
// of the full size, which its release (reading the class's own fields) can free.
TEST(TypeLibrary, GeneralConstructorMakesCompleteEmptyInterfacesAndMethods) {
    for (typelib_TypeClass typeClass :
         {typelib_TypeClass_INTERFACE, typelib_TypeClass_INTERFACE_METHOD}) {
        typelib_TypeDescription* d = nullptr;
        ASSERT_TRUE(typelib_typedescription_new(&d, typeClass, "t.XEmpty", nullptr, 0, nullptr));
        EXPECT_EQ(d->typeClass, typeClass);
        EXPECT_STREQ(d->weakRef->typeName, "t.XEmpty");
        // The type class decides which struct lies behind d, so each branch reads only the fields
        // belonging to its own class.
        if (typeClass == typelib_TypeClass_INTERFACE) {
            auto* i = reinterpret_cast<typelib_InterfaceTypeDescription*>(d);
            EXPECT_EQ(i->baseType, nullptr);
            EXPECT_EQ(i->memberCount, 0);
        } else {
            auto* m = reinterpret_cast<typelib_InterfaceMethodTypeDescription*>(d);
            EXPECT_EQ(m->returnType, nullptr);
            EXPECT_EQ(m->paramCount, 0);
            EXPECT_EQ(m->exceptionCount, 0);
        }
        typelib_typedescription_release(d);
    }
}

TEST(TypeLibrary, RacingFirstUsesRegisterTheRootInterfaceOnce) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one writes its own slot without a lock and no slot
    // moves.
    std::vector<const Type*> seen(16);
    for (int t = 0; t < 16; ++t)
        threads.emplace_back([&, t] { seen[size_t(t)] = &typeOf<XInterface>(); });
    for (auto& t : threads)
        t.join();
    // Comparing addresses, not values, shows that every thread got the same Type object and not
    // merely an equal one.
    for (auto* s : seen)
        EXPECT_EQ(s, seen[0]);
    EXPECT_STREQ(seen[0]->getTypeName(), "com.dax.mirl.uno.XInterface");
    EXPECT_EQ(typelib_typedescription_registrationCount("com.dax.mirl.uno.XInterface"), 1);
    // The methods are registered under the interface name, "::" and their own name, so a repeated
    // set-up would show in their counts as well.
    for (const char* m : {"queryInterface", "acquire", "release"})
        EXPECT_EQ(typelib_typedescription_registrationCount(
                      (std::string("com.dax.mirl.uno.XInterface::") + m).c_str()),
                  1)
            << m;
}
