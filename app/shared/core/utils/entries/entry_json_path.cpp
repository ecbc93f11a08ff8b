#include "shared/core/utils/entries/entry_json_path.h"

#include <charconv>

namespace korvane::utils {

namespace {

bool isNameFirst(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c) {
    return isNameFirst(c) || (c >= '0' && c <= '9');
}

template <typename Json>
std::vector<const Json*> evaluateOn(const std::vector<EntryJsonPath::Segment>& steps, const Json& root) {
    std::vector<const Json*> current{&root};
    for (const EntryJsonPath::Segment& step : steps) {
        std::vector<const Json*> next;
        for (const Json* node : current) {
            switch (step.kind) {
                case EntryJsonPath::Segment::Kind::member:
                    if (node->is_object()) {
                        if (const auto found = node->find(step.name); found != node->end()) {
                            next.push_back(&*found);
                        }
                    }
                    break;
                case EntryJsonPath::Segment::Kind::index:
                    if (node->is_array() && step.index < node->size()) {
                        next.push_back(&(*node)[step.index]);
                    }
                    break;
                case EntryJsonPath::Segment::Kind::wildcard:
                    if (node->is_array() || node->is_object()) {
                        for (const Json& child : *node) {
                            next.push_back(&child);
                        }
                    }
                    break;
            }
        }
        current = std::move(next);
    }
    return current;
}

}  // namespace

std::optional<EntryJsonPath> EntryJsonPath::parse(std::string_view text) {
    if (text.empty() || text.front() != '$') {
        return std::nullopt;
    }
    EntryJsonPath path;
    path.source = std::string(text);
    std::size_t at = 1;
    while (at < text.size()) {
        if (text[at] == '.') {
            ++at;
            const std::size_t start = at;
            if (at >= text.size() || !isNameFirst(text[at])) {
                return std::nullopt;
            }
            while (at < text.size() && isNameChar(text[at])) {
                ++at;
            }
            path.steps.push_back({Segment::Kind::member, std::string(text.substr(start, at - start)), 0});
        } else if (text[at] == '[') {
            const std::size_t close = text.find(']', at);
            if (close == std::string_view::npos) {
                return std::nullopt;
            }
            const std::string_view inside = text.substr(at + 1, close - at - 1);
            if (inside == "*") {
                path.steps.push_back({Segment::Kind::wildcard, {}, 0});
            } else {
                // A non-negative index without leading zeros.
                if (inside.empty() || (inside.size() > 1 && inside.front() == '0')) {
                    return std::nullopt;
                }
                std::size_t index = 0;
                const auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
                if (error != std::errc() || end != inside.data() + inside.size()) {
                    return std::nullopt;
                }
                path.steps.push_back({Segment::Kind::index, {}, index});
            }
            at = close + 1;
        } else {
            return std::nullopt;
        }
    }
    return path;
}

std::vector<const nlohmann::ordered_json*> EntryJsonPath::evaluate(const nlohmann::ordered_json& root) const {
    return evaluateOn(steps, root);
}

std::vector<const nlohmann::json*> EntryJsonPath::evaluate(const nlohmann::json& root) const {
    return evaluateOn(steps, root);
}

}  // namespace korvane::utils
