// The registered descriptions, compared with the interface tables written out here.
#include "hierarchy/frame/io_exceptions.hpp"
#include "hierarchy/frame/xbitmap.hpp"
#include "hierarchy/frame/xconnectable.hpp"
#include "hierarchy/frame/xinput_stream.hpp"
#include "hierarchy/frame/xline_input_stream.hpp"
#include "hierarchy/frame/xoutput_stream.hpp"
#include "hierarchy/frame/xseekable.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace com::dax::mirl;
using uno::typeOf;

namespace {

// One expected parameter. The type is held as class and name, both compared with the registered
// ones; in and out are separate flags, so aData of readBytes is out only and aData of writeBytes
// in only.
struct Param {
    typelib_TypeClass typeClass;
    std::string type;
    std::string name;
    bool in;
    bool out;
};

// One expected method, under its bare name; the test puts the interface name and "::" in front.
// Parameters and exceptions are compared by index, so their order here counts.
struct Method {
    std::string name;
    bool oneWay;
    std::string returnType;
    std::vector<Param> params;
    std::vector<std::string> exceptions;
};

// One expected interface. The fields k1 to k5 are compared one by one with uik1 to uik5 of the
// description. The order of methods matters, because a method's index gives its expected position.
struct Interface {
    std::string name;
    uint32_t k1;
    uint16_t k2, k3;
    uint32_t k4, k5;
    std::vector<Method> methods;
};

// These strings must stay above kInterfaces: the table copies them while it is initialised, and
// objects in one source file are initialised in the order they are defined.
const std::string kRt = "com.dax.mirl.uno.RuntimeException";
const std::string kNc = "com.dax.mirl.io.NotConnectedException";
const std::string kBs = "com.dax.mirl.io.BufferSizeExceededException";
const std::string kIo = "com.dax.mirl.io.IOException";
const std::string kIa = "com.dax.mirl.lang.IllegalArgumentException";
const std::string kXc = "com.dax.mirl.io.XConnectable";
constexpr auto kSeq = typelib_TypeClass_SEQUENCE;
constexpr auto kLong = typelib_TypeClass_LONG;

// Written out by hand instead of being derived from the headers, so that a change in a registered
// description shows up as a mismatch. Only an interface's own methods are listed; those inherited
// from XInterface appear in the first entry alone.
const Interface kInterfaces[] = {
    {"com.dax.mirl.uno.XInterface",
     0xE227A391,
     0x33D6,
     0x11D1,
     0xAABE00A0,
     0x249D5590,
     {{"queryInterface",
       false,
       "any",
       {{typelib_TypeClass_TYPE, "type", "aType", true, false}},
       {kRt}},
      {"acquire", true, "void", {}, {kRt}},
      {"release", true, "void", {}, {kRt}}}},
    {"com.dax.mirl.io.XInputStream",
     0x31D8FDC1,
     0x221E,
     0x11D3,
     0x9ECD0010,
     0x5A677293,
     {{"readBytes",
       false,
       "long",
       {{kSeq, "[]byte", "aData", false, true}, {kLong, "long", "nBytesToRead", true, false}},
       {kNc, kBs, kIo, kRt}},
      {"readSomeBytes",
       false,
       "long",
       {{kSeq, "[]byte", "aData", false, true}, {kLong, "long", "nMaxBytesToRead", true, false}},
       {kNc, kBs, kIo, kRt}},
      {"skipBytes",
       false,
       "void",
       {{kLong, "long", "nBytesToSkip", true, false}},
       {kNc, kBs, kIo, kRt}},
      {"available", false, "long", {}, {kNc, kIo, kRt}},
      {"closeInput", false, "void", {}, {kNc, kIo, kRt}}}},
    {"com.dax.mirl.io.XOutputStream",
     0x31D8FDC2,
     0x221E,
     0x11D3,
     0x9ECD0010,
     0x5A677293,
     {{"writeBytes", false, "void", {{kSeq, "[]byte", "aData", true, false}}, {kNc, kBs, kIo, kRt}},
      {"flush", false, "void", {}, {kNc, kBs, kIo, kRt}},
      {"closeOutput", false, "void", {}, {kNc, kBs, kIo, kRt}}}},
    {"com.dax.mirl.io.XSeekable",
     0xA70C54B0,
     0xA297,
     0x11D3,
     0xABD600A0,
     0x249D5590,
     {{"seek",
       false,
       "void",
       {{typelib_TypeClass_HYPER, "hyper", "location", true, false}},
       {kIa, kIo, kRt}},
      {"getPosition", false, "hyper", {}, {kIo, kRt}},
      {"getLength", false, "hyper", {}, {kIo, kRt}}}},
    {kXc,
     0xB4D8EF41,
     0x2FA7,
     0x11D3,
     0x9ED20010,
     0x5A677293,
     {{"setPredecessor",
       false,
       "void",
       {{typelib_TypeClass_INTERFACE, kXc, "aPredecessor", true, false}},
       {kRt}},
      {"getPredecessor", false, kXc, {}, {kRt}},
      {"setSuccessor",
       false,
       "void",
       {{typelib_TypeClass_INTERFACE, kXc, "aSuccessor", true, false}},
       {kRt}},
      {"getSuccessor", false, kXc, {}, {kRt}}}},
    {"com.dax.mirl.hierarchy.XLineInputStream",
     0x3CF51E72,
     0x8242,
     0x11D3,
     0x97AD00A0,
     0x24AD2196,
     {{"readLine", false, "[]byte", {}, {kRt}}}},
    {"com.dax.mirl.awt.XBitmap",
     0xE227A3AB,
     0x33D6,
     0x11D1,
     0xAABE00A0,
     0x249D5590,
     {{"getSize", false, "com.dax.mirl.awt.Size", {}, {kRt}},
      {"getDIB", false, "[]byte", {}, {kRt}},
      {"getMaskDIB", false, "[]byte", {}, {kRt}}}},
};

// Finds a registered description by its full name, or gives null. The caller must choose a D that
// fits the kind of type named, since the cast checks nothing, and must release the result through
// its base member.
template <class D> D* lookup(const std::string& name) {
    typelib_TypeDescription* d = nullptr;
    typelib_typedescription_getByName(&d, name.c_str());
    return reinterpret_cast<D*>(d);
}

// Has to run before any lookup, which goes by registered name. Six getters are enough for the
// seven tables, because XInterface is built as the base of the others, and methods, exceptions and
// Size come along as parts of the interfaces. Running it in more than one test is harmless to the
// counts, as the getters return types already kept.
void buildAll() {
    typeOf<io::XInputStream>();
    typeOf<io::XOutputStream>();
    typeOf<io::XSeekable>();
    typeOf<io::XConnectable>();
    typeOf<hierarchy::XLineInputStream>();
    typeOf<awt::XBitmap>();
}

} // namespace

TEST(TypeDescriptions, InterfacesMatchTheirTables) {
    buildAll();
    for (const Interface& expected : kInterfaces) {
        SCOPED_TRACE(expected.name);
        auto* d = lookup<typelib_InterfaceTypeDescription>(expected.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->base.typeClass, typelib_TypeClass_INTERFACE);
        EXPECT_EQ(d->uik1, expected.k1);
        EXPECT_EQ(d->uik2, expected.k2);
        EXPECT_EQ(d->uik3, expected.k3);
        EXPECT_EQ(d->uik4, expected.k4);
        EXPECT_EQ(d->uik5, expected.k5);
        // XInterface is the one table without a base, and its methods start at position 0.
        bool root = expected.name == "com.dax.mirl.uno.XInterface";
        if (root)
            EXPECT_EQ(d->baseType, nullptr);
        else
            EXPECT_STREQ(d->baseType->typeName, "com.dax.mirl.uno.XInterface");
        // Asserted, not just expected, because the loop below indexes the members by the table's
        // size.
        ASSERT_EQ(d->memberCount, int32_t(expected.methods.size()));
        EXPECT_EQ(typelib_typedescription_registrationCount(expected.name.c_str()), 1);
        for (size_t i = 0; i < expected.methods.size(); ++i) {
            const Method& em = expected.methods[i];
            std::string full = expected.name + "::" + em.name;
            SCOPED_TRACE(full);
            // A member entry is checked only for its class and full name; the details sit in a
            // description of its own, looked up by that name, such as
            // "com.dax.mirl.io.XSeekable::seek".
            EXPECT_EQ(d->members[i]->typeClass, typelib_TypeClass_INTERFACE_METHOD);
            EXPECT_EQ(d->members[i]->typeName, full);
            auto* m = lookup<typelib_InterfaceMethodTypeDescription>(full);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(typelib_typedescription_registrationCount(full.c_str()), 1);
            // Positions count inherited methods first. XInterface has three, so in XSeekable seek
            // is 3, getPosition 4 and getLength 5, while release in XInterface itself is 2.
            EXPECT_EQ(m->position, int32_t(i) + (root ? 0 : 3));
            EXPECT_EQ(m->oneWay, em.oneWay);
            EXPECT_EQ(m->returnType->typeName, em.returnType);
            // A differing count ends the test here, before the loop could read past the registered
            // parameters. The exception count below is guarded in the same way.
            ASSERT_EQ(m->paramCount, int32_t(em.params.size()));
            for (size_t p = 0; p < em.params.size(); ++p) {
                EXPECT_EQ(m->params[p].type->typeClass, em.params[p].typeClass);
                EXPECT_EQ(m->params[p].type->typeName, em.params[p].type);
                EXPECT_EQ(m->params[p].name, em.params[p].name);
                EXPECT_EQ(m->params[p].in, em.params[p].in);
                EXPECT_EQ(m->params[p].out, em.params[p].out);
            }
            ASSERT_EQ(m->exceptionCount, int32_t(em.exceptions.size()));
            for (size_t e = 0; e < em.exceptions.size(); ++e)
                EXPECT_EQ(m->exceptions[e]->typeName, em.exceptions[e]);
            // Each successful lookup is paired with one release: this one for the method, the one
            // after the loop for the interface.
            typelib_typedescription_release(&m->base);
        }
        typelib_typedescription_release(&d->base);
    }
}

TEST(TypeDescriptions, ExceptionsAndTheSizeStruct) {
    buildAll();
    // Serves exceptions and structs alike, as both are read through the compound description. A
    // null base means that the type must have none, and an empty member list that it adds no
    // members of its own.
    struct Compound {
        std::string name;
        typelib_TypeClass typeClass;
        const char* base;
        std::vector<std::pair<std::string, std::string>> members; // type, name
    } expected[] = {
        {"com.dax.mirl.uno.Exception",
         typelib_TypeClass_EXCEPTION,
         nullptr,
         {{"string", "com.dax.mirl.uno.Exception::Message"},
          {"com.dax.mirl.uno.XInterface", "com.dax.mirl.uno.Exception::Context"}}},
        {kIo, typelib_TypeClass_EXCEPTION, "com.dax.mirl.uno.Exception", {}},
        {kNc, typelib_TypeClass_EXCEPTION, kIo.c_str(), {}},
        {kBs, typelib_TypeClass_EXCEPTION, kIo.c_str(), {}},
        {kIa,
         typelib_TypeClass_EXCEPTION,
         "com.dax.mirl.uno.Exception",
         {{"short", "com.dax.mirl.lang.IllegalArgumentException::ArgumentPosition"}}},
        {"com.dax.mirl.awt.Size",
         typelib_TypeClass_STRUCT,
         nullptr,
         {{"long", "Width"}, {"long", "Height"}}},
    };
    for (const Compound& c : expected) {
        SCOPED_TRACE(c.name);
        auto* d = lookup<typelib_CompoundTypeDescription>(c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->base.typeClass, c.typeClass);
        EXPECT_EQ(typelib_typedescription_registrationCount(c.name.c_str()), 1);
        // The registered base may be missing where one is expected; the empty string then makes
        // the comparison fail instead of reading through a null pointer.
        if (c.base)
            EXPECT_STREQ(d->baseType ? d->baseType->typeName : "", c.base);
        else
            EXPECT_EQ(d->baseType, nullptr);
        ASSERT_EQ(d->memberCount, int32_t(c.members.size()));
        for (size_t i = 0; i < c.members.size(); ++i) {
            // Exception members are registered under their qualified names, such as
            // "com.dax.mirl.uno.Exception::Message", but those of the Size struct under bare ones,
            // such as "Width".
            EXPECT_EQ(d->memberTypes[i]->typeName, c.members[i].first);
            EXPECT_EQ(d->memberNames[i], c.members[i].second);
        }
        typelib_typedescription_release(&d->base);
    }
    // Named in exception lists only.
    EXPECT_EQ(typelib_typedescription_registrationCount(kRt.c_str()), 0);
    // The sequence type comes from the byte parameters and results of the interfaces. It is
    // neither an interface nor a compound, so it is read through the indirect description, which
    // leads to its element type.
    auto* seq = lookup<typelib_IndirectTypeDescription>("[]byte");
    ASSERT_NE(seq, nullptr);
    EXPECT_STREQ(seq->elementType->typeName, "byte");
    typelib_typedescription_release(&seq->base);
}

TEST(TypeDescriptions, GettersReturnTheKeptTypes) {
    // The addresses are compared, so a getter that returned a fresh Type of equal content on every
    // call would fail.
    EXPECT_EQ(&typeOf<io::XSeekable>(), &typeOf<io::XSeekable>());
    EXPECT_EQ(typeOf<io::XSeekable>().getTypeClass(), typelib_TypeClass_INTERFACE);
    EXPECT_STREQ(typeOf<awt::Size>().getTypeName(), "com.dax.mirl.awt.Size");
    EXPECT_EQ(typeOf<awt::Size>().getTypeClass(), typelib_TypeClass_STRUCT);
    EXPECT_EQ(typeOf<io::NotConnectedException>().getTypeClass(), typelib_TypeClass_EXCEPTION);
    // Simple types go through the same getter and report a class name, although no description is
    // registered for them.
    EXPECT_STREQ(typeOf<int8_t>().getTypeName(), "byte");
    EXPECT_STREQ(typeOf<uno::Type>().getTypeName(), "type");
    EXPECT_STREQ(typeOf<uno::Any>().getTypeName(), "any");
    EXPECT_EQ(typelib_typedescription_registrationCount("byte"), 0); // simple types: no description
}
