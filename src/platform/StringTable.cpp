/*
 * Builds one table of texts by number from the embedded sources. The first call of LoadString or
 * StringTableProblems parses every source line by line; later calls read the same constant table,
 * which is why LoadString can return a reference into it.
 */
#include "platform/StringTable.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

namespace {

struct Table {
    std::unordered_map<int, std::string> texts;
    std::vector<std::string> problems;
};

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that ends the text has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // Any other escaped character stands for itself, which also covers the doubled backslash.
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return out;
}

void ParseLine(std::string_view line, const char* source, Table& table) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') return;
    const auto tab = line.find('\t');
    int id = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), id);
    // The number must end exactly at the first tab: "12", a tab and "On" pass, but a blank before
    // the tab does not. The test for a missing tab comes first, since the last one adds tab to a
    // pointer.
    if (tab == std::string_view::npos || ec != std::errc() || end != line.data() + tab) {
        table.problems.push_back(std::string(source) + ": unreadable line: " + std::string(line));
        return;
    }
    std::string text = Unescape(line.substr(tab + 1));
    auto [it, inserted] = table.texts.emplace(id, text);
    // The first text wins. A repeat with the same text is accepted silently; only a differing one
    // is reported.
    if (!inserted && it->second != text) {
        table.problems.push_back(std::string(source) + ": text " + std::to_string(id) +
                                 " is defined twice");
    }
}

const Table& TheTable() {
    static const Table table = [] {
        Table t;
        for (const auto& source : EmbeddedStringTableSources()) {
            std::string_view content = source.content;
            while (!content.empty()) {
                const auto nl = content.find('\n');
                ParseLine(content.substr(0, nl), source.name, t);
                content = nl == std::string_view::npos ? std::string_view{} : content.substr(nl + 1);
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

const std::string& LoadString(int id) {
    static const std::string empty;
    const auto& texts = TheTable().texts;
    auto it = texts.find(id);
    return it == texts.end() ? empty : it->second;
}

std::vector<std::string> StringTableProblems() { return TheTable().problems; }
