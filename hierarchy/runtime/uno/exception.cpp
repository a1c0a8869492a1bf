#include "hierarchy/runtime/uno/exception.hpp"

namespace com::dax::mirl::uno {

// Out of line, so that the exceptions' type information has one home in this library.
Exception::~Exception() = default;
RuntimeException::~RuntimeException() = default;

} // namespace com::dax::mirl::uno
