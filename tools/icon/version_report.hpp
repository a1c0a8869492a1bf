// Reads the fields of the library's 51-byte version record.
#pragma once

#include <string>

namespace hierarchy_icon {

struct VersionFields {
    std::string buildTime;     // offset 0, up to 20 bytes, NUL-terminated
    std::string buildDate;     // offset 20, up to 20 bytes, NUL-terminated
    std::string versionNumber; // offset 40, up to 5 bytes, NUL-terminated
    char versionLetter = 0;    // offset 45, one character without terminator
    std::string buildNumber;   // offset 46, up to 5 bytes, NUL-terminated
};

// Each text stops at its NUL or at the end of its field, whichever comes first, so a record
// without a terminator in some field is still read within its 51 bytes.
VersionFields readVersionRecord(const char* record);

// The tool's release and the library release it was built with ("hierarchy-icon 1.0.0, built
// with libhierarchy release 1.0.0"), a line that names the record, then one line per field
// in record order, each with its label, its value and what it is:
// "  build time:     12:03:32      when the library was compiled (hh:mm:ss)" and so on. The
// version number, letter and build number are identifiers whoever builds the library sets
// (its HIERARCHY_VERSION_NUMBER, _LETTER and HIERARCHY_BUILD_NUMBER), unrelated to the
// release numbers.
std::string describeVersion(const VersionFields& fields);

// describeVersion of the record of the libhierarchy the tool runs with.
std::string versionOfTheLibraryInUse();

} // namespace hierarchy_icon
