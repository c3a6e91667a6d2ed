#pragma once
// Puts a fake into one member of the running test's services for the holder's lifetime and puts
// back what was there: for fakes that live shorter than their test (whose own services end with
// it). The member is one of the set's own (&ProgramServices::ui) or one of a layer's services
// (&CommServices::hidBackend).

#include <type_traits>
#include <utility>

#include "platform/ProgramServices.h"
#include "support/TestServices.h"

template <class T>
class ServiceSlot {
public:
    template <class Owner>
    ServiceSlot(T Owner::*member, T value)
        : slot_(&(PartOf<Owner>(TestServices()).*member)),
          previous_(std::exchange(*slot_, std::move(value))) {}
    ~ServiceSlot() { *slot_ = std::move(previous_); }
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

private:
    template <class Owner>
    static Owner& PartOf(ProgramServices& services) {
        if constexpr (std::is_same_v<Owner, ProgramServices>) {
            return services;
        } else {
            return services.Layer<Owner>();
        }
    }

    // The member stays where it is: a set's layer services are made once and never move.
    T* slot_;
    T previous_;
};
