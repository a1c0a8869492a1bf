#include "version_report.hpp"

#include "hierarchy/version.hpp"

#include <cstring>

namespace hierarchy_icon {
namespace {

std::string fieldText(const char* record, size_t offset, size_t width) {
    const char* begin = record + offset;
    const void* nul = std::memchr(begin, 0, width);
    return std::string(begin, nul ? static_cast<const char*>(nul) - begin : width);
}

} // namespace

VersionFields readVersionRecord(const char* record) {
    VersionFields fields;
    fields.buildTime = fieldText(record, 0, 20);
    fields.buildDate = fieldText(record, 20, 20);
    fields.versionNumber = fieldText(record, 40, 5);
    fields.versionLetter = record[45];
    fields.buildNumber = fieldText(record, 46, 5);
    return fields;
}

std::string describeVersion(const VersionFields& fields) {
    std::string text = "hierarchy-icon " HIERARCHY_VERSION_STRING "\n";
    text += "build time:     " + fields.buildTime + "\n";
    text += "build date:     " + fields.buildDate + "\n";
    text += "version number: " + fields.versionNumber + "\n";
    text += "version letter: " +
            (fields.versionLetter ? std::string(1, fields.versionLetter) : std::string("(none)")) +
            "\n";
    text += "build number:   " + fields.buildNumber + "\n";
    return text;
}

} // namespace hierarchy_icon
