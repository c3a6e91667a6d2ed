// Delay classes of the mains-powered devices: the radio devices wait by their class before they
// repeat a telegram, so devices that hear each other must not share one.

#include <array>

#include "model/LoadBlocks.h"
#include "model/ZinkoDoc.h"

namespace {

constexpr int kModeKeep = 1;
constexpr int kModeSafe = 2;
constexpr int kModeQuick = 4;
constexpr std::int32_t kFirstClass = 32;
constexpr std::int32_t kLastClass = 200;
constexpr std::int32_t kSafeStep = 2;

// The next load sends the new class.
void GiveClass(CComp& comp, std::int32_t cls) {
    comp.SetDelayClass(cls);
    comp.pendingMask |= loadblocks::kDelayClass;
}

std::vector<CComp*> Eligible(const CZinkoDoc& doc) {
    std::vector<CComp*> result;
    for (const auto& comp : doc.comps) {
        if (comp->TakesDelayClass()) result.push_back(comp.get());
    }
    return result;
}

// Every second class from the first; true when the classes ran out before the devices did.
bool AssignSpaced(const std::vector<CComp*>& comps) {
    std::int32_t cls = kFirstClass;
    for (CComp* comp : comps) {
        if (comp->GetDelayClass() != cls) GiveClass(*comp, cls);
        cls += kSafeStep;
        if (cls >= kLastClass) return true;
    }
    return false;
}

void AssignCounting(const std::vector<CComp*>& comps) {
    std::int32_t cls = kFirstClass;
    for (CComp* comp : comps) GiveClass(*comp, cls++);
}

// Valid classes that no earlier device holds stay; the others get the smallest free ones. A class
// once given stays taken, so the search for the next free one goes on where the last ended.
void KeepAndFill(const std::vector<CComp*>& comps) {
    std::array<bool, 256> taken{};
    bool anyWithout = false;
    for (CComp* comp : comps) {
        const std::int32_t held = comp->GetDelayClass();
        std::int32_t cls = held;
        if (cls < kFirstClass || cls > kLastClass || taken[static_cast<std::size_t>(cls)]) cls = 0;
        if (cls != held) comp->SetDelayClass(cls);
        taken[static_cast<std::size_t>(cls)] = true;
        anyWithout = anyWithout || cls == 0;
    }
    if (!anyWithout) return;
    std::int32_t free = kFirstClass;
    for (CComp* comp : comps) {
        if (comp->GetDelayClass() != 0) continue;
        while (free <= kLastClass && taken[static_cast<std::size_t>(free)]) ++free;
        if (free > kLastClass) return;  // no class left for this device or any later one
        GiveClass(*comp, free);
        taken[static_cast<std::size_t>(free)] = true;
    }
}

}  // namespace

void CZinkoDoc::AssignDelayClasses(int mode) {
    const std::vector<CComp*> eligible = Eligible(*this);
    if ((mode & kModeSafe) && AssignSpaced(eligible)) mode |= kModeKeep;
    if (mode & kModeQuick) AssignCounting(eligible);
    if (mode & kModeKeep) KeepAndFill(eligible);
}
