#pragma once
// "Textvorlagen": the three SMS text templates of the Divo-Zovavez, each a name and six text
// parts, and whether text 1 opens every status message. The alarms page offers the templates by
// name once the sheet's changes are applied.

#include <array>

#include <QString>

#include "rmpages/RmPage.h"

class CPropPageRMBluetoothTextvorlagen : public RmPage {
public:
    static constexpr int kResource = 1961;
    static constexpr int kTemplates = 3;
    static constexpr int kParts = 6;
    static constexpr std::array<int, kTemplates> kNameEdits = {2533, 2534, 2535};
    static constexpr std::array<std::array<int, kParts>, kTemplates> kPartEdits = {{
        {1986, 2016, 2024, 2032, 2040, 2047},
        {2053, 2060, 2065, 2069, 2074, 2079},
        {2084, 2089, 2099, 2104, 2109, 2113},
    }};
    static constexpr int kStatusIntroduction = 2536;
    static constexpr int kNameChars = 20;
    static constexpr int kPartChars = 21;

    explicit CPropPageRMBluetoothTextvorlagen(const DevicePageRequest& request);

    void OnOK() override;

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    std::int32_t* Changed(int t) const;

    std::array<QString, kTemplates> names_;
    std::array<std::array<QString, kParts>, kTemplates> parts_;
    int statusIntroduction_ = 0;
};
