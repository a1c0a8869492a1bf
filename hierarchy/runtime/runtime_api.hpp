/// \file
/// Export macro of the component runtime library: the library is built with hidden
/// visibility, and only what carries RT_API is part of its ABI.
#pragma once

// The public headers reach this check before any code of their own, so that a caller
// compiling with a standard before C++17 gets this one error first.
#if !defined(__cplusplus) || __cplusplus < 201703L
#error "hierarchy needs C++17 or later"
#endif

/// Marks a class or function of libhierarchy-runtime.so as exported: part of its ABI.
#define RT_API __attribute__((visibility("default")))
