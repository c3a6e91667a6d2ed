#pragma once
// The binary inputs (types 19, 20) and the motion detector (29): the operating mode of the two
// inputs, cyclic sending of each input that works as a switch and, for the battery kinds, how
// fast an opening contact is reported. The BOS/COS interface (57) has only the cyclic sending of
// its two sensors. In selection mode both set every device of their kind in the group at once.

#include <array>
#include <cstdint>

#include "dialogs/CyclicSendControls.h"
#include "dialogs/DeviceDialog.h"
#include "model/Binareingang.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

class CBinareingangDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 152;
    static constexpr int kModes = 4;
    static constexpr int kMinOpening = 1;
    static constexpr int kMaxOpening = 20;

    explicit CBinareingangDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    // Old 230 V inputs refuse cyclic sending they cannot do, before anything is written.
    bool CheckValues() override;
    void WriteBack() override;

private:
    struct Contact {
        QGroupBox* group = nullptr;
        QButtonGroup* kind = nullptr;  // "Öffner", "Schließer": kept, never shown
        CyclicSendControls cyclic;
    };
    // The component's fields that hidden edits carry through, each with the block its change
    // marks at once.
    struct DelayField {
        QLineEdit* edit = nullptr;
        QLabel* caption = nullptr;
        std::int32_t value = 0;
    };

    QWidget* BuildMode();
    QGroupBox* BuildContact(int contact);
    QGroupBox* BuildOpening();
    QWidget* BuildDelayFields();

    // The mode the combo shows; the stored one while it shows none.
    std::int32_t SelectedMode() const;
    bool HasOpeningBehaviour() const;
    // Which contact groups and the opening group the mode shows.
    void ApplyVisibility();
    // Selection mode: connected members fix the mode and the contacts their modes make buttons.
    void ApplyGroupRules();
    void ApplyContactCyclicRule(int contact);
    std::int32_t StoredCyclicTime(int contact) const;
    // The settings as the controls give them; the stored times of hidden contacts stay.
    CBinareingang Values() const;
    void CopyToMember(CComp& member) const;
    bool Shown(const QWidget* w) const;

    QLabel* modeCaption_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLabel* modeNote_ = nullptr;
    std::array<Contact, 2> contacts_;
    QGroupBox* openingGroup_ = nullptr;
    QSlider* opening_ = nullptr;
    std::array<DelayField, 3> delays_;
    std::array<int, 2> cyclic_{};
    int openingLevel_ = CBinareingang().openBehaviourLevel;
};

class CBosCosDlg : public DeviceDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 2070;

    explicit CBosCosDlg(QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void WriteBack() override;

private:
    std::int32_t StoredCyclicTime(int sensor) const;

    std::array<CyclicSendControls, 2> sensors_;
    std::array<int, 2> cyclic_{};
};
