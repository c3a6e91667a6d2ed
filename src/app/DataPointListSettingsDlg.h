#pragma once
// "Einstellungen DP-Liste": how a data-point list is handed over, saved as a file or loaded by
// radio into the device (at the type's address or a typed one, up to a size limit), with or
// without the extended header that carries a name.

#include <cstdint>
#include <string>

#include "ui/Dialog.h"

class Ui;

class CDataPointListSettingsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 329;
    static constexpr int kEditAddress = 1999;
    static constexpr int kCheckManualAddress = 3001;
    static constexpr int kCheckExtendedHeader = 2788;
    static constexpr int kEditMaxSize = 2010;
    static constexpr int kEditName = 1763;
    static constexpr int kEstimate = 2130;
    // Our numbers: the transfer choice, the "0x" before the address, the radio settings' group.
    static constexpr int kRadioSaveAsFile = 3090;  // 3091: load by radio
    static constexpr int kHexPrefix = 3092;
    static constexpr int kRadioGroupBox = 3093;

    static constexpr int kSaveAsFile = 0;
    static constexpr int kLoadByRadio = 1;

    // `ui` refuses a bad address.
    explicit CDataPointListSettingsDlg(Ui& ui, QWidget* parent = nullptr);

    int listKind = 0;           // 0 plain header, 1 extended header, 2 always extended
    std::uint32_t address = 0;  // the device address of the list
    std::uint8_t addressEditable = 1;
    std::string addressText;
    bool manualAddress = false;
    bool extendedHeader = false;
    int transfer = kLoadByRadio;
    int maxSize = 1800;
    std::string name;
    std::string estimate;  // how long the download will take

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

private:
    void ShowRadioSettings(bool show);
    void EnableEdits();

    Ui& ui_;
};
