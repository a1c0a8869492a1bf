#include "sheet_labels.hpp"

#include <map>

namespace hierarchy_icon {
namespace {

// Where each component of `name` begins, the last first; "a//b/" has the components "a" and
// "b" (a trailing slash or a doubled one starts none).
std::vector<size_t> componentStarts(const std::string& name) {
    std::vector<size_t> starts;
    for (size_t at = 0; at < name.size(); ++at)
        if (name[at] != '/' && (at == 0 || name[at - 1] == '/'))
            starts.insert(starts.begin(), at);
    return starts;
}

// The last `count` components of `name` (the whole name when it has no more).
std::string tailOf(const std::string& name, const std::vector<size_t>& starts, size_t count) {
    if (starts.empty() || count >= starts.size())
        return name;
    std::string tail = name.substr(starts[count - 1]);
    while (!tail.empty() && tail.back() == '/')
        tail.pop_back();
    return tail;
}

} // namespace

std::vector<std::string> distinctLabels(const std::vector<std::string>& names) {
    std::vector<std::vector<size_t>> starts;
    std::map<std::string, std::vector<size_t>> byBaseName;
    for (size_t index = 0; index < names.size(); ++index) {
        starts.push_back(componentStarts(names[index]));
        byBaseName[tailOf(names[index], starts.back(), 1)].push_back(index);
    }
    std::vector<std::string> labels(names.size());
    for (const auto& [baseName, members] : byBaseName) {
        for (const size_t index : members) {
            const size_t depth = std::max<size_t>(1, starts[index].size());
            std::string label = names[index];
            for (size_t count = 1; count < depth; ++count) {
                const std::string tail = tailOf(names[index], starts[index], count);
                bool shared = false;
                for (const size_t other : members)
                    shared = shared ||
                             (other != index && tailOf(names[other], starts[other], count) == tail);
                if (!shared) {
                    label = tail;
                    break;
                }
            }
            labels[index] = label;
        }
    }
    return labels;
}

} // namespace hierarchy_icon
