#include "model/GatewayPort.h"

namespace {
GatewayPortFactory& Factory() {
    static GatewayPortFactory factory;
    return factory;
}
}  // namespace

void SetGatewayPortFactory(GatewayPortFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<GatewayPort> MakeGatewayPort(CZinkoDoc& doc) {
    return Factory() ? Factory()(doc) : nullptr;
}
