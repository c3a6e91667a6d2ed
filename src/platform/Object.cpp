/*
 * Links class names to class descriptions and answers questions of descent by walking the
 * baseClass chain. Classes enter the registry through Register during static initialisation;
 * FromName then finds them, and CreateObject makes the instance.
 */
#include "platform/Object.h"

#include <map>

namespace {
// The classes a file may name, registered once at start-up: the same for every program state.
std::map<std::string, const CRuntimeClass*>& Registry() {
    // Built on the first call, so registrations from other source files work in whatever order
    // their static initialisers run.
    static std::map<std::string, const CRuntimeClass*> registry;
    return registry;
}
}  // namespace

const CRuntimeClass CObject::kRuntimeClass = {"CObject", 0xFFFF, nullptr, nullptr};

CObject::~CObject() {
    if (loadedBy_) ForgetLoadedObject(*loadedBy_, loadIndex_);
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return &kRuntimeClass; }

void CObject::Serialize(CArchive&) {}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* cls = this; cls; cls = cls->baseClass) {
        if (cls == base) return true;
    }
    return false;
}

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const {
    return create ? std::unique_ptr<CObject>(create()) : nullptr;
}

// A name registered again replaces the earlier class.
void CRuntimeClass::Register(const CRuntimeClass* cls) { Registry()[cls->className] = cls; }

const CRuntimeClass* CRuntimeClass::FromName(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}
