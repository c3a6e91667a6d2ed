/*
 * Gets a document's gateway port from the factory in its model services, or null without a
 * factory.
 */
#include "model/GatewayPort.h"

#include "model/ModelServices.h"
#include "model/ZinkoDoc.h"
#include "platform/ProgramServices.h"

std::unique_ptr<GatewayPort> MakeGatewayPort(CZinkoDoc& doc) {
    const GatewayPortFactory& factory = ModelServicesOf(doc.Services()).gatewayPortFactory;
    return factory ? factory(doc) : nullptr;
}
