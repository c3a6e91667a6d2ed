#pragma once
// Figures of an action at the benchmark projects' sizes, printed as a table with the growth from
// the smallest to the largest: the median of a benchmark's runs, main-thread processor time.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace benchgrowth {

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// action -> size -> figure, in the order the actions were first noted.
struct Table {
    std::vector<std::string> actions;
    std::map<std::string, std::map<int, double>> figures;
    std::string unit = "ms";
};

inline Table& Figures() {
    static Table table;
    return table;
}

inline void Note(const std::string& action, int size, double figure) {
    Table& t = Figures();
    if (!t.figures.count(action)) t.actions.push_back(action);
    t.figures[action][size] = figure;
}

// One line per action: its figure at every size and the largest size's over the smallest's.
inline void Print(const std::vector<int>& sizes) {
    const Table& t = Figures();
    if (t.actions.empty()) return;
    std::printf("\n%-40s", "action");
    for (int size : sizes) std::printf(" | %10d", size);
    std::printf(" | growth %d/%d\n", sizes.back(), sizes.front());
    for (const std::string& action : t.actions) {
        const auto& row = t.figures.at(action);
        std::printf("%-40s", action.c_str());
        for (int size : sizes) {
            const auto it = row.find(size);
            if (it == row.end()) std::printf(" | %10s", "-");
            else std::printf(" | %10.3f", it->second);
        }
        const auto first = row.find(sizes.front());
        const auto last = row.find(sizes.back());
        if (first != row.end() && last != row.end() && first->second > 0)
            std::printf(" | %.2fx\n", last->second / first->second);
        else std::printf(" | -\n");
    }
}

}  // namespace benchgrowth
