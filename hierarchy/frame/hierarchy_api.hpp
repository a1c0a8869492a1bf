/// \file
/// Export macro of libhierarchy: the library is built with hidden visibility, and only
/// what carries HIERARCHY_API is part of its ABI.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

/// Marks a class or function of libhierarchy.so as exported: part of its ABI.
#define HIERARCHY_API __attribute__((visibility("default")))
