// The limit of the tool's start: a program that holds libhierarchy, linked as the tool is
// (the library's static archives, the C++ library and libgcc statically, so that it loads
// libX11 and the C library alone), and does nothing else. Any tool that decodes with the
// library pays this much before its first instruction of work.
#include "hierarchy/process/version_record.hpp"

int main() {
    // The library is used, so the linker keeps it however it is told to drop unused ones.
    char* (*volatile versionInfo)() = &GetVersionInfo;
    return versionInfo ? 0 : 1;
}
