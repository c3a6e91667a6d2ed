#pragma once
// The network settings of the Redir Irorodavev (type 63) and of the Ethernet CI (type 70), opened
// by the plan's "Netzwerkeinstellungen". Both check every address before anything is stored, so a
// refused address never leaves the device half changed.

#include <array>

#include <QString>

#include "dialogs/DeviceDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CBasicControllerNetDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2105;
    static constexpr int kAddressChars = 16;
    static constexpr int kLoginChars = 20;
    enum Field { kIp, kMask, kGateway, kFieldCount };

    explicit CBasicControllerNetDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool CheckValues() override;
    void WriteBack() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyDhcpRule();
    // Parses the field; when it is invalid the user is told and the focus goes back into it.
    bool CheckField(Field field);

    std::array<QLineEdit*, kFieldCount> addressEdits_{};
    QCheckBox* dhcpBox_ = nullptr;
    QCheckBox* loginBox_ = nullptr;
    QLineEdit* userEdit_ = nullptr;
    QLineEdit* passwordEdit_ = nullptr;

    std::array<QString, kFieldCount> addresses_;
    int dhcp_ = 0;
    int login_ = 0;
    QString userName_;
    QString password_;
    bool checkingField_ = false;
};

class CEthernetCINetDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2127;
    static constexpr int kIpv4Chars = 15;
    static constexpr int kIpv6Chars = 39;
    static constexpr int kSsidChars = 32;
    static constexpr int kKeyChars = 63;
    static constexpr int kMaxPrefixLength = 128;
    enum Field { kIp, kMask, kGateway, kFieldCount };

    explicit CEthernetCINetDlg(QWidget* parent = nullptr);

    // Whether the device may have a WLAN (variant 2, or a variant not known).
    static bool UsesWlan(const CComp& comp);
    // The hardware version text with the variant's name where it is known.
    static std::string HardwareText(const CComp& comp);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool CheckValues() override;
    void WriteBack() override;

private:
    QGroupBox* BuildVersions();
    QGroupBox* BuildIpv4();
    QGroupBox* BuildIpv6();
    QGroupBox* BuildWlan();
    void FillWlan();
    void OnEncryptionChanged();
    // Refuses the field with the message when it is no address of its kind.
    bool Refuse(QLineEdit* edit, int message);
    void StoreRouting();

    QLineEdit* macEdit_ = nullptr;
    QLineEdit* hardwareEdit_ = nullptr;
    QLineEdit* digiEdit_ = nullptr;
    QLineEdit* rfEdit_ = nullptr;
    QRadioButton* ipv4Radio_ = nullptr;
    QRadioButton* ipv6Radio_ = nullptr;
    std::array<QLineEdit*, kFieldCount> ipv4Edits_{};
    QLineEdit* ipv6Edit_ = nullptr;
    QLineEdit* prefixEdit_ = nullptr;
    QGroupBox* wlanGroup_ = nullptr;
    QLineEdit* ssidEdit_ = nullptr;
    QLineEdit* keyEdit_ = nullptr;
    QComboBox* encryptionCombo_ = nullptr;
    QCheckBox* routingBox_ = nullptr;
    QCheckBox* nodeBox_ = nullptr;

    std::array<QString, kFieldCount> ipv4_;
    QString ipv6_;
    int prefixLength_ = 0;
    QString ssid_;
    QString key_;
    int routing_ = 0;
    int node_ = 0;
    bool wlan_ = false;
};
