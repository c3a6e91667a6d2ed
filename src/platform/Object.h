#pragma once
// Base of every archivable model class: run-time class information, a class registry for
// creating objects from the class names stored in project files, and the archive hook.

#include <memory>
#include <string>

#include <cstdint>

class CArchive;
class CObject;
class ArchiveLoadTable;

// Called by an object that a loading archive created, when it is destroyed.
void ForgetLoadedObject(ArchiveLoadTable& table, std::uint32_t index);

struct CRuntimeClass {
    const char* className;
    int schema;                          // every class of this program uses schema 1
    CObject* (*create)();                // null for classes that cannot be created by name
    const CRuntimeClass* baseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const;
    std::unique_ptr<CObject> CreateObject() const;

    // Registry of creatable classes, filled while the program starts.
    static void Register(const CRuntimeClass* cls);
    static const CRuntimeClass* FromName(const std::string& name);
};

class CObject {
public:
    CObject() = default;
    // A copy is a new object: the archive that read the original knows nothing of it.
    CObject(const CObject&) {}
    CObject& operator=(const CObject&) { return *this; }
    // Nor is the archive's bookkeeping part of what a record holds: records compare by their data.
    constexpr bool operator==(const CObject&) const { return true; }
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

    static const CRuntimeClass kRuntimeClass;

private:
    friend class CArchive;
    // Set while the loading archive that created this object is alive, so that destroying the
    // object takes it out of the archive's table before a back-reference could reach it.
    ArchiveLoadTable* loadedBy_ = nullptr;
    std::uint32_t loadIndex_ = 0;
};

// Declares the run-time class of an archivable class; put it in the class body.
#define ZK_DECLARE_SERIAL(ClassName)                                                   \
public:                                                                                \
    static const CRuntimeClass kRuntimeClass;                                          \
    const CRuntimeClass* GetRuntimeClass() const override { return &kRuntimeClass; }    \
    static CObject* CreateInstance();

// Defines it, with schema 1, and registers the class name for dynamic creation.
#define ZK_IMPLEMENT_SERIAL(ClassName, BaseName)                                         \
    CObject* ClassName::CreateInstance() { return new ClassName; }                      \
    const CRuntimeClass ClassName::kRuntimeClass = {#ClassName, 1,                      \
                                                    &ClassName::CreateInstance,         \
                                                    &BaseName::kRuntimeClass};          \
    namespace {                                                                         \
    const bool registered##ClassName =                                                  \
        (CRuntimeClass::Register(&ClassName::kRuntimeClass), true);                     \
    }

#define RUNTIME_CLASS(ClassName) (&ClassName::kRuntimeClass)

// Casts an object to T when it is of that class (or derived), else null.
template <class T>
T* DynamicDowncast(CObject* obj) {
    return obj && obj->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(obj) : nullptr;
}
