#pragma once
// The benchmarks' installation of any size, made by the program's own model code: devices of 24
// kinds in turn on a grid (50 to a row, 60 by 80 pixels apart, placed and named), radio links
// between the devices within 2.3 grid steps (their values rising with the distance), and about
// one connection per device: each receiver in turn takes a channel of a sender at most four grid
// steps away. The same size makes the same project on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/Comp.h"
#include "model/ZinkoDoc.h"
#include "platform/Ui.h"

namespace benchproject {

inline constexpr int kSizes[] = {43, 500, 2000};
inline constexpr std::uint32_t kFirstId = 196608;
inline constexpr int kColumns = 50;
inline constexpr double kRadioRange = 2.3;     // grid steps a radio link reaches
inline constexpr double kSenderDistance = 4.0;  // grid steps between a sender and its receiver

inline constexpr int kTypeMix[] = {1,  2,  3,  16, 16, 17, 18, 19, 20, 21, 23, 5,
                                   51, 50, 52, 54, 55, 65, 66, 26, 70, 62, 24, 25};

inline std::uint32_t IdOf(int i) {
    return kFirstId + static_cast<std::uint32_t>(i);
}

inline double GridDistance(int a, int b) {
    return std::hypot(a % kColumns - b % kColumns, a / kColumns - b / kColumns);
}

// Link value by distance: 40 next door, rising towards the usable limit at the range's end.
inline std::int32_t LinkValue(double distance) {
    return static_cast<std::int32_t>(40 + 22 * distance);
}

inline void AddDevices(CZinkoDoc& doc, int devices) {
    for (int i = 0; i < devices; ++i) {
        const int type = kTypeMix[static_cast<std::size_t>(i) % std::size(kTypeMix)];
        auto comp = std::make_unique<CComp>(doc.Services(), type, IdOf(i), true, 0);
        comp->placed = 1;
        comp->x = 40 + (i % kColumns) * 60;
        comp->y = 40 + (i / kColumns) * 80;
        comp->name = "Gerät " + std::to_string(i + 1);
        comp->batteryState = 7;
        doc.comps.push_back(std::move(comp));
    }
}

// Only the grid cells within range are looked at: the making stays linear in the devices.
inline void AddRadioLinks(CZinkoDoc& doc) {
    const int n = static_cast<int>(doc.comps.size());
    const int reach = static_cast<int>(kRadioRange);
    for (int i = 0; i < n; ++i) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int column = i % kColumns + dx;
                const int j = i + dy * kColumns + dx;
                if ((dx == 0 && dy == 0) || column < 0 || column >= kColumns || j < 0 || j >= n)
                    continue;
                const double d = GridDistance(i, j);
                if (d <= kRadioRange) doc.comps[static_cast<std::size_t>(i)]->SetNeighbour(
                    IdOf(j), LinkValue(d));
            }
        }
    }
}

inline std::vector<int> SendersNear(const CZinkoDoc& doc, int receiver) {
    std::vector<int> senders;
    const int n = static_cast<int>(doc.comps.size());
    const int reach = static_cast<int>(kSenderDistance);
    for (int j = std::max(0, receiver - reach * kColumns - reach);
         j < std::min(n, receiver + reach * kColumns + reach + 1); ++j) {
        const CComp& c = *doc.comps[static_cast<std::size_t>(j)];
        if (j != receiver && !c.HasSensorTable() && GridDistance(receiver, j) <= kSenderDistance)
            senders.push_back(j);
    }
    return senders;
}

inline void AddConnections(CZinkoDoc& doc, Ui& ui) {
    const int n = static_cast<int>(doc.comps.size());
    std::vector<int> receivers;
    for (int i = 0; i < n; ++i) {
        if (doc.comps[static_cast<std::size_t>(i)]->HasSensorTable()) receivers.push_back(i);
    }
    std::mt19937 random(4711);
    int made = 0;
    for (int round = 0; round < 4 && made < n && !receivers.empty(); ++round) {
        for (int r : receivers) {
            if (made >= n) break;
            const std::vector<int> senders = SendersNear(doc, r);
            if (senders.empty()) continue;
            std::uniform_int_distribution<std::size_t> pick(0, senders.size() - 1);
            const CComp& sender = *doc.comps[static_cast<std::size_t>(senders[pick(random)])];
            CComp& receiver = *doc.comps[static_cast<std::size_t>(r)];
            const auto channel = static_cast<std::uint32_t>(round);
            if (receiver.FindSensorEntry(&sender, channel, 255) >= 0) continue;
            if (receiver.AddSensorEntry(ui, &sender, channel, 0, 10, 2)) ++made;
        }
    }
}

// The project of `devices` devices in `doc`, which is empty; marked unmodified, nothing waiting
// for a load.
inline void MakeProject(CZinkoDoc& doc, int devices) {
    AddDevices(doc, devices);
    AddRadioLinks(doc);
    AddConnections(doc, UiOf(doc.Services()));
    for (auto& comp : doc.comps) comp->pendingMask = 0;
    doc.SetModifiedFlag(false);
}

// The connections of the project: its sensor entries.
inline std::size_t CountConnections(const CZinkoDoc& doc) {
    std::size_t n = 0;
    for (const auto& comp : doc.comps) n += comp->sensorEntries.size();
    return n;
}

}  // namespace benchproject
