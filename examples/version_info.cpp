// Prints the version record of the library in use (its build time and date, version
// number and letter, and build number, read at the record's fixed offsets) beside the
// release of the headers the program was compiled with.
//
//   example_version_info
#include <hierarchy/process/version_record.hpp>
#include <hierarchy/version.hpp>

#include <cstdio>
#include <memory>

namespace {

// The record belongs to the caller, who releases it with operator delete (not delete[],
// not free).
struct ReleaseRecord {
    void operator()(char* record) const { ::operator delete(record); }
};

} // namespace

int main() {
    const std::unique_ptr<char, ReleaseRecord> record(GetVersionInfo());
    const char* r = record.get();
    std::printf("headers: hierarchy %s\n", HIERARCHY_VERSION_STRING);
    std::printf("library: version %s%c, build %s\n", r + version_record::kVersionNumberOffset,
                r[version_record::kVersionLetterOffset] ? r[version_record::kVersionLetterOffset]
                                                        : ' ',
                r + version_record::kBuildNumberOffset);
    std::printf("built:   %s at %s\n", r + version_record::kDateOffset,
                r + version_record::kTimeOffset);
    return 0;
}
