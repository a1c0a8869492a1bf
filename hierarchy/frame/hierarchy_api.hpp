/// \file
/// Export macro of libhierarchy: the library is built with hidden visibility, and only
/// what carries HIERARCHY_API is part of its ABI.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

/// Marks a class or function of libhierarchy.so as exported: part of its ABI.
#define HIERARCHY_API __attribute__((visibility("default")))

/// Keeps a member of an exported class out of the ABI: for what only the library itself
/// calls, such as its private state and its private constructors. A class marked
/// HIERARCHY_API exports all its members, and its nested classes, unless they carry this.
#define HIERARCHY_LOCAL __attribute__((visibility("hidden")))
