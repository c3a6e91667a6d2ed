#pragma once
// What the core asks of the program around it, in one object: the Ui, the settings, the picture
// decoder, the windows and dialogs of the higher layers, and the program's state (the live
// document, the gateway port, the project password).
//
// Life cycle:
// - The application owns one set and one state for its lifetime and fills the set once at
//   start-up; a test makes its own set with the fakes it needs over a fresh state.
// - Nothing reaches a set through a global: a document is given the set it runs under, windows
//   and objects without a document are given the set, the state or the Ui by whoever makes them.
// - A null or empty member means the silent default: the Ui takes every message's first answer,
//   the commands that need a missing window do nothing. The state is never null once the set is
//   in use.
// - The state is one object with one owner. Nothing else keeps program-wide state: each layer
//   keeps its part in a struct of its own that the state holds (see LayerStates below).

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CComp;
class CGateway;
class CUndoHistory;
class CZinkoDoc;
class CompSender;
class ConnectChoices;
class DeviceTransferUi;
class GatewayPort;
class HidBackend;
class InformationWindow;
class PictureDecoder;
class ProjectDialogs;
class Settings;
class TransferDialogs;
class TransferWindows;
class Ui;
struct GatewayRfSettings;
struct GatewayState;

// Where each layer's state sits in the program state. A layer's struct names its slot as
// `static constexpr StateSlot kSlot`; lower layers come first.
enum class StateSlot : std::size_t {
    Platform,
    RoomManager,
    Model,
    Images,
    Routing,
    Comm,
    Ui,
    Dialogs,
    App,
    Count
};

// The layers' state structs, one per slot, each made on first use. The slots hold them without
// knowing their types (the deleter is taken where the type is complete), so the program state
// lives in the lowest layer while the structs stay in the layers that define them.
class LayerStates {
public:
    LayerStates() = default;
    LayerStates(const LayerStates&) = delete;
    LayerStates& operator=(const LayerStates&) = delete;
    // Ends the structs from the highest layer down: a layer's state may still use a lower one's
    // while it ends.
    ~LayerStates();

    template <class T>
    T& Get() {
        Held& held = held_[static_cast<std::size_t>(T::kSlot)];
        if (!held.object) {
            held.object = new T();
            held.destroy = &Destroy<T>;
        }
        // One struct per slot: a second type naming the same slot is a programming error.
        assert(held.destroy == &Destroy<T>);
        return *static_cast<T*>(held.object);
    }

private:
    template <class T>
    static void Destroy(void* object) {
        delete static_cast<T*>(object);
    }

    struct Held {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    std::array<Held, static_cast<std::size_t>(StateSlot::Count)> held_{};
};

// The state of the running program that outlives any one window: which document is live, the
// open gateway port with what it has received, the passwords of the project in force, and every
// layer's program-wide flags and records.
struct ProgramState {
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    // The state struct of one layer (ModelState, CommState, ...), made when first asked for.
    template <class T>
    T& Layer() {
        return layers.Get<T>();
    }

    CZinkoDoc* liveDocument = nullptr;
    std::string projectPassword;
    // The password given for a password-selective read-in while one runs.
    std::optional<std::string> selectiveReadInPassword;
    // The gateway port and its receive assembler; made by the port code when first used.
    std::shared_ptr<GatewayState> gateway;
    // Declared last, ended first: the layers' records may still reach the members above.
    LayerStates layers;
};

struct ProgramServices {
    // --- the user and the program's own objects ---
    Ui* ui = nullptr;
    Settings* settings = nullptr;
    const PictureDecoder* pictureDecoder = nullptr;
    CUndoHistory* undoHistory = nullptr;

    // --- windows and dialogs the project's operations open ---
    ProjectDialogs* projectDialogs = nullptr;
    TransferDialogs* transferDialogs = nullptr;
    TransferWindows* transferWindows = nullptr;
    DeviceTransferUi* deviceTransferUi = nullptr;
    InformationWindow* informationWindow = nullptr;
    ConnectChoices* connectChoices = nullptr;
    std::function<void(CZinkoDoc& doc, CComp* comp)> firmwareDownloadDialog;
    std::function<void(CZinkoDoc& doc, const std::string& versionLine, std::int32_t& format)>
        monitorDialog;
    std::function<bool(CGateway& link)> gatewayQualityDialog;
    std::function<bool(const ProgramServices& services, GatewayRfSettings& settings)>
        gatewayRfSettingsDialog;
    std::function<std::optional<int>(const std::vector<std::string>& serialNumbers)>
        usbGatewayChooser;

    // --- the project file ---
    // The members a load writes that the component's record does not keep: put into the image
    // the record keeps before a save, taken back from it after a record was read (empty: they
    // are lost, and keep their creation values).
    std::function<void(CComp& comp)> keepUnkeptMembers;
    std::function<void(CComp& comp)> takeBackUnkeptMembers;

    // --- the plan's answers ---
    // Whether the plan's selection mode is on.
    std::function<bool()> planSelectionModeQuery;
    // Whether a component is selected on the plan.
    std::function<bool(const CComp& comp)> planSelectionQuery;

    // --- the gateway and the devices ---
    // Makes the port of a live document (empty: live documents get no port and never connect).
    std::function<std::unique_ptr<GatewayPort>(CZinkoDoc& doc)> gatewayPortFactory;
    CompSender* compSender = nullptr;
    // The HID library the USB gateway is reached through (null: hidapi).
    HidBackend* hidBackend = nullptr;
    // Checks a device's ECI list before a load (empty: every list passes).
    std::function<int(CZinkoDoc& doc, const std::vector<std::uint8_t>& eciList)> deviceEciListCheck;
    // The project password as the image codec sees it (empty: the project's own).
    std::function<std::string()> projectPasswordSource;
    // The monitor's clock for the times it shows (empty: the system's).
    std::function<std::time_t()> monitorClock;

    // The program's state, owned by whoever made the set; a set copied from another shares its
    // state.
    ProgramState* state = nullptr;
    ProgramState& State() const;
};
