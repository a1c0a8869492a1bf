// Export macro of the component runtime library: the library is built with hidden
// visibility, and only what carries RT_API is part of its ABI.
#pragma once

#define RT_API __attribute__((visibility("default")))
