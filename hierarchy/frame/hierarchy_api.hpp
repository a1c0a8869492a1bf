// Export macro of libhierarchy: the library is built with hidden visibility, and only
// what carries HIERARCHY_API is part of its ABI.
#pragma once

#include "hierarchy/runtime/runtime_api.hpp"

#define HIERARCHY_API __attribute__((visibility("default")))
