#pragma once
// The OEM parameters of the room controllers (type 5, and type 51 with humidity measurement):
// the OEM heating-actuator variant with its own Comfort and ECO set points and the send step of
// its second temperature set. Both dialogs have the same controls; the devices keep these values
// when they are reset to their delivery state.

#include <cstdint>

#include "dialogs/TemperatureFields.h"
#include "images/MemberRows.h"

class RoomControllerOemDialog : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kComfort = 1501;
    static constexpr int kEco = 1502;
    // From this software version the devices keep an OEM set.
    static constexpr int kOemVersion = 11;

protected:
    RoomControllerOemDialog(int resource, QWidget* parent);

    // The component's OEM fields.
    struct OemFields {
        std::int32_t& variant;
        std::int32_t& comfort;
        std::int32_t& eco;
    };
    virtual OemFields Fields() = 0;
    // What the device's bytes of the two OEM set points hold (encoded temperatures).
    struct OemHeld {
        memberrows::HeldRange comfort;
        memberrows::HeldRange eco;
    };
    virtual OemHeld Held() const = 0;
    // The second set's step as the stored parameters say (the model keeps its own until OK).
    virtual int FoundStep() const = 0;
    // Stores the step and the parameters it stands for.
    virtual void StoreStep(int step) = 0;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    QCheckBox* variantBox_ = nullptr;
    ValueRow comfort_, eco_;
    SendStepSlider step_;
    int variant_ = 0;
    double comfortValue_ = 0;
    double ecoValue_ = 0;
};

class CRaumcontrollerOemDlg : public RoomControllerOemDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2026;
    explicit CRaumcontrollerOemDlg(QWidget* parent = nullptr)
        : RoomControllerOemDialog(kResource, parent) {}

protected:
    OemFields Fields() override;
    OemHeld Held() const override;
    int FoundStep() const override;
    void StoreStep(int step) override;
};

class CRCFeuchteOemDlg : public RoomControllerOemDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2018;
    explicit CRCFeuchteOemDlg(QWidget* parent = nullptr)
        : RoomControllerOemDialog(kResource, parent) {}

protected:
    OemFields Fields() override;
    OemHeld Held() const override;
    int FoundStep() const override;
    void StoreStep(int step) override;
};
