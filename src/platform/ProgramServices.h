#pragma once
// What the core asks of the program around it, in one object: the Ui, the settings, the picture
// decoder, the services each higher layer declares for itself (its windows and dialogs, the
// gateway's port and devices), and the program's state.
//
// Life cycle:
// - The application owns one set and one state for its lifetime and fills the set once at
//   start-up; a test makes its own set with the fakes it needs over a fresh state.
// - Nothing reaches a set through a global: a document is given the set it runs under, windows
//   and objects without a document are given the set, the state or the Ui by whoever makes them.
// - A null or empty member means the silent default: the Ui takes every message's first answer,
//   the commands that need a missing window do nothing. The state is never null once the set is
//   in use; asking a set without one for its state ends the program with a message.
// - The platform names no type of the layers above it. Each layer keeps its part of the state
//   and its part of the services in structs of its own, declared in its own folder beside an
//   accessor (ModelStateOf(state), CommServicesOf(services), ...); the state and the set hold
//   those structs without knowing their types (see TypeSlots below).

#include <string>
#include <type_traits>
#include <vector>

class PictureDecoder;
class Settings;
class Ui;

// Objects of distinct types, one of each type, made on first use and held without knowing their
// types: the deleter (and the copy, for a type that has one) is taken where the type is complete,
// in the layer that asks for it. So the lowest layer holds what the layers above it keep.
class TypeSlots {
public:
    TypeSlots() = default;
    // Copies every object held; a type without a copy cannot be held by a set that is copied.
    TypeSlots(const TypeSlots& other);
    TypeSlots& operator=(const TypeSlots& other);
    // Ends the objects in the reverse order of their making: one that asked for another while it
    // was made ends before it. An object that asks for a type again while it ends gets it made
    // anew, and that ends too.
    ~TypeSlots();

    template <class T>
    T& Get() {
        if (T* held = Find<T>()) return *held;
        T* made = new T();
        slots_.push_back(Slot{&kKey<T>, made, &Destroy<T>, CopyOf<T>()});
        return *made;
    }

    // The object of that type, null when none was made yet.
    template <class T>
    T* Find() const {
        for (const Slot& slot : slots_) {
            if (slot.key == &kKey<T>) return static_cast<T*>(slot.object);
        }
        return nullptr;
    }

private:
    // One address per type names its slot.
    template <class T>
    static constexpr char kKey = 0;

    template <class T>
    static void Destroy(void* object) {
        delete static_cast<T*>(object);
    }
    template <class T>
    static void* Copy(const void* object) {
        return new T(*static_cast<const T*>(object));
    }
    template <class T>
    static constexpr auto CopyOf() {
        void* (*copy)(const void*) = nullptr;
        if constexpr (std::is_copy_constructible_v<T>) copy = &Copy<T>;
        return copy;
    }

    struct Slot {
        const char* key = nullptr;
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        void* (*copy)(const void*) = nullptr;
    };
    void EndAll();
    std::vector<Slot> slots_;
};

// The state of the running program that outlives any one window: the password of the project in
// force and every layer's program-wide records (which document is live, the open gateway port
// with what it has received, the flags of each layer).
struct ProgramState {
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // The state struct of one layer (ModelState, CommState, ...), made when first asked for.
    template <class T>
    T& Layer() {
        return layers.Get<T>();
    }
    // The same without making it: null while nobody asked for it.
    template <class T>
    const T* FindLayer() const {
        return layers.Find<T>();
    }

    std::string projectPassword;
    // Declared last, ended first: the layers' records may still reach the members above.
    TypeSlots layers;
};

struct ProgramServices {
    // --- the user and the program's own objects ---
    Ui* ui = nullptr;
    Settings* settings = nullptr;
    const PictureDecoder* pictureDecoder = nullptr;

    // The services one layer declares (ModelServices, CommServices, ...), made empty when first
    // asked for; a layer's accessor gives them (e.g. CommServicesOf(services)).
    template <class T>
    T& Layer() {
        return layers.Get<T>();
    }
    // A set read only answers with the empty services of a layer it holds none of.
    template <class T>
    const T& Layer() const {
        if (const T* held = layers.Find<T>()) return *held;
        static const T none{};
        return none;
    }
    TypeSlots layers;

    // The program's state, owned by whoever made the set; a set copied from another shares its
    // state.
    ProgramState* state = nullptr;
    // Ends the program with a message when the set has no state.
    ProgramState& State() const;
};
