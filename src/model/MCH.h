#pragma once
// Data of the multi-channel actuators. It holds nothing yet; its record is a fixed block of
// reserved values so that the component record keeps its layout.

#include "platform/Object.h"

class CMCH : public CObject {
    ZK_DECLARE_SERIAL(CMCH)
public:
    void CopyFrom(const CMCH&) {}
    bool operator==(const CMCH&) const = default;
    void Serialize(CArchive& ar) override;
};
