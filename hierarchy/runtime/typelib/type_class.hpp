/// \file
/// Type classes of the runtime's type library.
#pragma once

extern "C" {

/// The class of a type: what kind of value it describes. The numbers are fixed; type
/// names tell types of one class apart.
enum typelib_TypeClass {
    typelib_TypeClass_VOID = 0,           ///< No value ("void").
    typelib_TypeClass_CHAR = 1,           ///< A 16-bit character.
    typelib_TypeClass_BOOLEAN = 2,        ///< A boolean.
    typelib_TypeClass_BYTE = 3,           ///< A signed 8-bit integer ("byte").
    typelib_TypeClass_SHORT = 4,          ///< A signed 16-bit integer.
    typelib_TypeClass_UNSIGNED_SHORT = 5, ///< An unsigned 16-bit integer.
    typelib_TypeClass_LONG = 6,           ///< A signed 32-bit integer ("long").
    typelib_TypeClass_UNSIGNED_LONG = 7,  ///< An unsigned 32-bit integer.
    typelib_TypeClass_HYPER = 8,          ///< A signed 64-bit integer ("hyper").
    typelib_TypeClass_UNSIGNED_HYPER = 9, ///< An unsigned 64-bit integer.
    typelib_TypeClass_FLOAT = 10,         ///< A 32-bit floating-point number.
    typelib_TypeClass_DOUBLE = 11,        ///< A 64-bit floating-point number.
    typelib_TypeClass_STRING = 12,        ///< A 16-bit string (rtl::OUString).
    typelib_TypeClass_TYPE = 13,          ///< A type (uno::Type).
    typelib_TypeClass_ANY = 14,           ///< A value with its type (uno::Any).
    typelib_TypeClass_ENUM = 15,          ///< An enumeration.
    typelib_TypeClass_TYPEDEF = 16,       ///< Another name of a type.
    typelib_TypeClass_STRUCT = 17,        ///< A structure (such as "com.dax.mirl.awt.Size").
    typelib_TypeClass_UNION = 18,         ///< A union.
    typelib_TypeClass_EXCEPTION = 19,     ///< An exception.
    typelib_TypeClass_SEQUENCE = 20,      ///< A sequence (such as "[]byte").
    typelib_TypeClass_ARRAY = 21,         ///< An array.
    typelib_TypeClass_INTERFACE = 22,     ///< An interface.
    typelib_TypeClass_SERVICE = 23,       ///< A service.
    typelib_TypeClass_MODULE = 24,        ///< A module.
    typelib_TypeClass_INTERFACE_METHOD =
        25, ///< A method of an interface, named "Interface::method".
    typelib_TypeClass_INTERFACE_ATTRIBUTE = 26, ///< An attribute of an interface.
    typelib_TypeClass_UNKNOWN = 27              ///< No known class.
};
}
