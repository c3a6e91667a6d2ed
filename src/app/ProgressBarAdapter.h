#pragma once
// A Qt progress bar as the long operations advance it.

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QProgressBar>

#include "model/LongOperations.h"

class ProgressBarAdapter : public ProgressBar {
public:
    explicit ProgressBarAdapter(QProgressBar* bar) : bar_(bar) {}
    // Device memory addresses reach beyond the bar's int range (the interfaces' list lies at
    // 0x80016800), so the bar counts from the range's start.
    void SetRange(std::int64_t lowest, std::int64_t highest) override {
        lowest_ = lowest;
        bar_->setRange(0, Clamp(highest - lowest));
    }
    void SetPos(std::int64_t pos) override { bar_->setValue(Clamp(pos - lowest_)); }

private:
    static int Clamp(std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
    }
    QProgressBar* bar_;
    std::int64_t lowest_ = 0;
};
