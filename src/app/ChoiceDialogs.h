#pragma once
// Small modal choices of the project: how connections are drawn, the direction of a transfer, the
// options of inserting a project, the sensor channel of a connection, and the virtual devices to
// create.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ui/Dialog.h"

class CComp;
class Ui;
struct ProgramServices;

class CConnectDrawModeDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 237;
    static constexpr int kRadioMode = 1000;  // .. 1002

    explicit CConnectDrawModeDlg(QWidget* parent = nullptr);

    int mode = -1;  // the "conmode" values 0..2

protected:
    void DoDataExchange(DataExchange& dx) override;
};

class CTransferDirectionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 262;
    static constexpr int kRadioDirection = 1000;  // .. 1001

    CTransferDirectionDlg(const CComp* a, const CComp* b, QWidget* parent = nullptr);

    int direction = 0;  // 0: A to B, 1: B to A

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    const CComp* a_;
    const CComp* b_;
};

class CInsertProjectDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2135;
    static constexpr int kRadioKind = 1000;  // .. 1001
    static constexpr int kCheckFrames = 1002;
    static constexpr int kCheckNotes = 1003;

    explicit CInsertProjectDlg(QWidget* parent = nullptr);

    int kind = 0;  // 0 real devices, 1 configuration template (virtual devices)
    bool withFrames = true;
    bool withNotes = true;

protected:
    void DoDataExchange(DataExchange& dx) override;
};

// The caption of a sensor's channel: the sensor's name, a line break and what the channel is;
// "???" for kinds that have none. `comps` are the project's components (for the devices linked at
// a data point).
std::string SensorChannelCaption(const CComp& sensor, int channel,
                                 std::span<const std::unique_ptr<CComp>> comps);

class CSensorChannelDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 315;
    static constexpr int kComboChannel = 1000;
    static constexpr int kExplanation = 1001;
    enum Mode { kSelectedActuators = 0, kConfigurable = 1 };

    // mode 0: `actuators` are the components selected on the plan; mode 1 ignores them. `ui`
    // shows the window's messages.
    CSensorChannelDlg(Ui& ui, const CComp& sensor, std::span<const std::unique_ptr<CComp>> comps,
                      std::vector<const CComp*> actuators, int mode, QWidget* parent = nullptr);

    // The channels offered, in order (filled at opening).
    const std::vector<int>& Channels() const { return channels_; }
    // After OK: the chosen channel, -1 when none is chosen.
    int channel = -1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<int> ChannelsOfSelectedActuators() const;
    std::vector<int> ConfigurableChannels() const;
    bool IsConfigurable(int channel) const;

    Ui& ui_;
    const CComp& sensor_;
    std::span<const std::unique_ptr<CComp>> comps_;
    std::vector<const CComp*> actuators_;
    int mode_;
    std::vector<int> channels_;
};

// One entry of the virtual device database's version list.
struct VirtualDeviceVariant {
    std::string caption;
    int version;  // the software version; its low byte is what the dialog returns
};
// The types the database offers, in order (67 stands for the Divo-Zovavez).
const std::vector<int>& VirtualDeviceTypes();
std::vector<VirtualDeviceVariant> VirtualDeviceVariants(int type);

class CVirtualDeviceDbDlg : public Dialog {
    Q_OBJECT
public:
    bool OnCommand(int id) override;
    static constexpr int kResource = 352;
    static constexpr int kComboType = 1000;
    static constexpr int kComboVersion = 1001;
    static constexpr int kEditCount = 1002;
    static constexpr int kPicture = 1003;
    static constexpr int kButtonInfo = 1004;
    static constexpr int kMaxCount = 100;

    // `services` show the window's messages and make its sample device.
    explicit CVirtualDeviceDbDlg(const ProgramServices& services, QWidget* parent = nullptr);
    ~CVirtualDeviceDbDlg() override;

    // After OK.
    int type = 0;
    int count = 1;
    int version = 0;

    const CComp& Prototype() const { return *prototype_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ChooseType();
    void ChooseVersion();
    void DrawPicture();

    Ui& ui_;
    const ProgramServices& services_;
    std::unique_ptr<CComp> prototype_;
};
