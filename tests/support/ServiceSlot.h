#pragma once
// Puts a fake into one member of the running test's services for the holder's lifetime and puts
// back what was there: for fakes that live shorter than their test (whose own services end with
// it).

#include <utility>

#include "platform/ProgramServices.h"
#include "support/TestServices.h"

template <class T>
class ServiceSlot {
public:
    ServiceSlot(T ProgramServices::*member, T value)
        : services_(TestServices()),
          member_(member),
          previous_(std::exchange(services_.*member, std::move(value))) {}
    ~ServiceSlot() { services_.*member_ = std::move(previous_); }
    ServiceSlot(const ServiceSlot&) = delete;
    ServiceSlot& operator=(const ServiceSlot&) = delete;

private:
    ProgramServices& services_;
    T ProgramServices::*member_;
    T previous_;
};
