// How many directory descriptors a tree walk may keep open at once.
#pragma once

#include <cstddef>

namespace com::dax::mirl::hierarchy::detail {

// The most directory descriptors a walk keeps open by default.
constexpr size_t kMostWalkDescriptors = 32;
// One level of a walk needs two at most (a source and a destination directory).
constexpr size_t kFewestWalkDescriptors = 2;

// The smaller of kMostWalkDescriptors and what the process's descriptor limit leaves
// free beside `reserve` other descriptors the walk needs at the same time, but never
// fewer than kFewestWalkDescriptors.
size_t walkDescriptorBudget(size_t reserve);

} // namespace com::dax::mirl::hierarchy::detail
