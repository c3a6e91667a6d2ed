/*
 * Keeps a project's components, areas, notes, frames and gateway connection in step while a
 * document is created, reset, copied or destroyed. A document that is not secondary registers
 * itself as the live one in the program's state, and the project password, the plan place counters
 * and the route search's limits are then set there; a secondary document leaves them alone. Switch
 * commands follow the component's state, go out through the gateway and wait for an answer, and
 * the test operation repeats them step by step. The document owns its components, so the picks
 * that point to them have to be dropped with them.
 */
#include "model/ZinkoDoc.h"

#include <algorithm>

#include "model/DocStringIds.h"
#include "model/LoadBlocks.h"
#include "model/LongOperations.h"
#include "model/ModelState.h"
#include "model/PercentToByte.h"
#include "model/ReceptionThresholds.h"
#include "model/TelegramTypes.h"
#include "model/UndoHistory.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/ProgramServices.h"
#include "platform/Settings.h"
#include "platform/TextCodec.h"
#include "platform/Ui.h"

const CRuntimeClass CZinkoDoc::kRuntimeClass = {"CZinkoDoc", 1, nullptr, &CObject::kRuntimeClass};

namespace {

constexpr std::int32_t kPlanStartX = 40;
constexpr std::int32_t kOtherColumnX = 140;
constexpr std::int32_t kPlanStartY = 10;
constexpr std::uint8_t kPatternByte = '*';

// A missing setting reads as 1, so the constructor leaves the gateway unconnected until the
// setting has been stored as 0.
bool IsFirstStart(const ProgramServices& services) {
    return SettingsOf(services).GetInt("first", 1) != 0;
}

// A search column of PlaceNewComp.
struct PlanColumn {
    std::int32_t x;
    std::int32_t y;

    // Places run in slanting lines of seven: from (40, 10) by way of (55, 70) down to (130, 370).
    // There y is above 350, so the next line starts at (330, 10).
    void Advance() {
        if (y > 350) {
            x += 200;
            y = kPlanStartY;
        } else {
            x += 15;
            y += 60;
        }
    }
    bool Exhausted() const { return x >= 19901; }
};

// The device kinds counted on one line of the read-in window.
struct CountLine {
    int textId;
    std::vector<int> types;
};

const std::vector<CountLine>& SenderCountLines() {
    static const std::vector<CountLine> lines = [] {
        const std::vector<std::vector<int>> kinds = {{1},  {2},  {3},  {21}, {57}, {20}, {19},
                                                     {5},  {23}, {24}, {29}, {51}, {56}, {48},
                                                     {49}, {50}, {53}, {54}, {62}, {68}};
        std::vector<CountLine> result;
        // A line's text id comes from its position, so the order of the kinds must match the order
        // of the strings: type 21 stands at index 3 and gets kFirstSenderCount + 3. A kind put in
        // the middle would shift the texts of those behind it.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            result.push_back({doc_text::kFirstSenderCount + static_cast<int>(i), kinds[i]});
        }
        return result;
    }();
    return lines;
}

const std::vector<CountLine>& ReceiverCountLines() {
    static const std::vector<CountLine> lines = [] {
        // Types in one pair of braces share a line and a count: 18 and 27 are added up under
        // kFirstReceiverCount + 3.
        const std::vector<std::vector<int>> kinds = {
            {16}, {52}, {17}, {18, 27}, {22}, {25}, {26, 67}, {28}, {55}, {58},
            {61}, {59}, {60}, {63},     {70}, {69}, {65},     {66}, {71}};
        std::vector<CountLine> result;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            result.push_back({doc_text::kFirstReceiverCount + static_cast<int>(i), kinds[i]});
        }
        return result;
    }();
    return lines;
}

// A real device of the project: neither planned nor rejected by a read-in.
bool IsCountedDevice(const CComp& c) {
    if (c.planned || c.wrongPassword || c.badVersion) return false;
    // An Ethernet CI counts once its identification block was read.
    return c.type != 70 || c.IsBlockRead(loadblocks::kIdentification, false);
}

// Only multi-role devices and actuators that are not unconfirmed finds are switched.
bool IsSwitchable(const CComp& comp) {
    return comp.IsMultiRoleKind() ||
           (comp.HasSensorTable() && !comp.HasTargetTable() && !comp.foundOnRadio);
}

// Follows the event in the component's switch state; returns the message type to send.
std::int32_t TrackSwitchState(CComp& comp, std::int32_t event, std::int32_t value) {
    // The state follows the command before anything is sent, and it stays that way when no answer
    // comes. Events not named here leave it alone and are sent as they are.
    switch (event) {
        case MSG_ON:
            comp.switchState = 1;
            break;
        case MSG_OFF:
            comp.switchState = 0;
            break;
        case MSG_FORCED:
            comp.switchState = value != 0 ? 1 : 0;
            break;
        case MSG_TOGGLE:
            comp.switchState = comp.switchState ? 0 : 1;
            // These two types get the state itself instead of a toggle: from state 0 the state
            // becomes 1 and MSG_ON goes out.
            if (comp.type == 18 || comp.type == 27) return comp.switchState ? MSG_ON : MSG_OFF;
            break;
        default:
            break;
    }
    return event;
}

// Events other than the three handled here leave the message with the NO_DATA it was built with.
void SetSwitchPayload(CMsg& msg, const CComp& comp, std::int32_t event, std::int32_t value) {
    std::vector<std::uint8_t> bytes;
    if (event == MSG_FORCED) {
        // Types 17 and 25 take the value as a percentage and convert it; for the others the low
        // byte of the value goes out unchanged.
        const bool percent = comp.type == 17 || comp.type == 25;
        msg.SetPayloadByte(PROZENT, 0,
                           percent ? PercentToByte(value) : static_cast<std::uint8_t>(value));
        return;
    }
    if (event == 101) {
        // Bit 15 travels in a byte of its own, followed by the lower 15 bits with the low byte
        // first: 0x8123 becomes 01 23 01.
        const auto low15 = static_cast<std::uint32_t>(value) & 0x7FFF;
        bytes = {static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> 15) & 1),
                 static_cast<std::uint8_t>(low15), static_cast<std::uint8_t>(low15 >> 8)};
        msg.SetPayload(25, 0, &bytes);
    } else if (event == MSG_VALUE) {
        // Here the value just chooses between two fixed payloads; its size does not matter.
        bytes =
            value != 0 ? std::vector<std::uint8_t>{24, 1, 3} : std::vector<std::uint8_t>{150, 0, 4};
        msg.SetPayload(DIMPLEX_DATEN, 0, &bytes);
    }
}

}  // namespace

// --- program-wide state ---

CZinkoDoc* LiveDocument(const ProgramState& state) {
    // Looking the layer up does not demand that it exists: before the model has any state the
    // answer is null, and callers must expect that.
    const ModelState* model = state.FindLayer<ModelState>();
    return model ? model->liveDocument : nullptr;
}
std::string GetProjectPassword(const ProgramState& state) {
    return state.projectPassword;
}
void SetProjectPassword(ProgramState& state, const std::string& password) {
    state.projectPassword = password;
}
void SetAddressNamesInHex(ProgramState& state, bool hex) {
    ModelStateOf(state).addressNamesInHex = hex;
}
bool AddressNamesInHex(ProgramState& state) {
    return ModelStateOf(state).addressNamesInHex;
}
bool AutoPathSearchDefault(const ProgramServices& services) {
    return SettingsOf(services).GetInt("AutoPathSearch", 0) != 0;
}

// --- life cycle ---

CZinkoDoc::CZinkoDoc(bool isSecondary, ProgramServices& services)
    : secondary(isSecondary), services_(&services) {
    eciList.Reset(EciAddressType());  // the member was made bare, before the services were known
    rootLevel = std::make_unique<CLevel>(CLevel::LiveOwner(State()));
    rootLevel->number = 1;
    BuildTransferPatterns();
    ApplyRoutingOptionDefaults();
    if (secondary) {
        // A secondary document ends its construction here: it is not registered, gets no gateway
        // and does not run Initialise, which would otherwise connect it to program-wide state.
        MarkSecondary();
        return;
    }
    // Registered first, so that the area tree it builds belongs to it.
    ModelStateOf(State()).liveDocument = this;
    CLevel::SetLiveOwner(State(), this);
    gateway = MakeGatewayPort(*this);
    // Builds the root level a second time, now with this document set as the live owner; the one
    // made above still took the owner set before. The gateway must exist by now, because
    // Initialise resets it.
    Initialise();
    if (!IsFirstStart(*services_)) OnConnectGateway();
}

CZinkoDoc::~CZinkoDoc() {
    if (!secondary) OnDisconnectGateway();
    // A secondary document never registered, and may outlive the services it was made under.
    if (!secondary && ModelStateOf(State()).liveDocument == this) {
        // Only a registration of its own is cleared. If another document has registered in the
        // meantime, the condition above fails and that document stays live.
        ModelStateOf(State()).liveDocument = nullptr;
        if (CLevel::LiveOwner(State()) == this) CLevel::SetLiveOwner(State(), nullptr);
    }
    DeleteAllNotes();
}

// Not being secondary is not enough: a later document may have taken over the registration.
bool CZinkoDoc::IsLive() const {
    return !secondary && ModelStateOf(State()).liveDocument == this;
}

void CZinkoDoc::MarkSecondary() {
    DeleteReceivedTelegrams();
    DeleteAllComps();
    DeleteAllAreas();
    DeleteAllGroupFrames();
    DeleteAllNotes();
    DeleteAreaFrames();
    extraList.clear();
    dirtyMark = 1;
}

void CZinkoDoc::ApplyRoutingOptionDefaults() {
    autoPathSearch = AutoPathSearchDefault(Services()) ? 1 : 0;
    remotePathSearch = 0;
    goodConnectionsOnly = 1;
}

// The match patterns of the record search: an empty sensor entry and an empty target entry.
void CZinkoDoc::BuildTransferPatterns() {
    // Of the 15 bytes, positions 1 to 4 are zero and the others hold the pattern byte. The target
    // pattern has 5 bytes, with zeros at 0 to 3 and the pattern byte last. The fill has to come
    // after the assign, which overwrites everything.
    emptySensorEntry.assign(15, kPatternByte);
    std::fill(emptySensorEntry.begin() + 1, emptySensorEntry.begin() + 5, 0);
    zeroByte.assign(1, 0);
    emptyTargetEntry.assign(5, kPatternByte);
    std::fill(emptyTargetEntry.begin(), emptyTargetEntry.begin() + 4, 0);
}

bool CZinkoDoc::OnNewDocument() {
    ResetContents();
    Initialise();
    // Comes last, so that the snapshot shows the project already emptied and initialised.
    PushUndoSnapshot(Services(), true);
    return true;
}

// Removes the components and the area maps, which Initialise leaves standing; a new document
// therefore needs both calls.
void CZinkoDoc::ResetContents() {
    DeleteReceivedTelegrams();
    DeleteAllComps();
    DeleteAllAreas();
    DeleteAllGroupFrames();
    DeleteAllNotes();
    DeleteAreaFrames();
    if (view) view->ClearIconList();
    rootLevel = std::make_unique<CLevel>(CLevel::LiveOwner(State()));
    rootLevel->number = 1;
    dirtyMark = 1;
}

void CZinkoDoc::Initialise() {
    transferBuffer.clear();
    BuildTransferPatterns();
    ApplyRoutingOptionDefaults();
    // Must follow ApplyRoutingOptionDefaults, which has just set the goodConnectionsOnly value
    // that this passes on.
    ApplyQualityThresholds();
    recording = 1;
    unknownTypeNoticeShown = 0;
    secondNoticeShown = 0;
    loaderFinishing = 0;
    deviceReplaced = 0;
    answered = 0;
    ForgetCompPicks();
    loadedVersion = -1;
    // The password and the place counters belong to the whole program, so resetting a secondary
    // document must not touch those of the open project.
    if (!secondary) {
        SetProjectPassword(State(), {});
        CComp::SetPlanPlaceCounters(State(), kPlanStartX, kPlanStartY);
    }
    password.clear();
    DeleteReceivedTelegrams();
    rootLevel = std::make_unique<CLevel>(CLevel::LiveOwner(State()));
    rootLevel->number = 1;
    eciList.Reset(EciAddressType());
    ResetPlanPicture();
    DeleteAllGroupFrames();
    DeleteAllNotes();
    DeleteAreaFrames();
    if (gateway) gateway->Reset();
}

DefaultCodes CZinkoDoc::Codes() const {
    return DefaultCodes(SettingsOf(Services()));
}

void CZinkoDoc::ResetPlanPicture() {
    planPicture = CPlanPicture();
}

std::string CZinkoDoc::CurrentPassword() const {
    return IsLive() ? GetProjectPassword(State()) : password;
}

// Components, frames and notes are made as new objects owned by this document. The source must be
// another document, since the contents here are deleted before the source's are read.
void CZinkoDoc::CopyDocument(const CZinkoDoc& source) {
    DeleteReceivedTelegrams();
    DeleteMessageLog();
    DeleteAreaFrames();
    ForgetCompPicks();
    DeleteAllComps();
    if (view) view->ClearIconList();
    comps.reserve(source.comps.size());
    for (const auto& comp : source.comps) comps.push_back(std::make_unique<CComp>(*comp));
    auto root = std::make_unique<CLevel>();
    root->CopyFrom(*source.rootLevel);
    rootLevel = std::move(root);
    CopyAreas(source);
    CopyDecorations(source);
    eciList.CopyFrom(source.eciList);
    // The live document's password is the program-wide one; a copy keeps it as it is now.
    password = source.CurrentPassword();
    if (IsLive()) SetProjectPassword(State(), password);
}

// The load's selection, its removal list and its single target point into the components; they
// must not outlive them.
void CZinkoDoc::ForgetCompPicks() {
    selection.clear();
    pendingRemovals.clear();
    singleTarget = nullptr;
    copyBuffer = CopyBuffer();
}

void CZinkoDoc::CopyAreas(const CZinkoDoc& source) {
    DeleteAllAreas();
    for (std::size_t d = 0; d < areaMaps.size(); ++d) areaMaps[d].CopyFrom(source.areaMaps[d]);
}

void CZinkoDoc::CopyDecorations(const CZinkoDoc& source) {
    planPicture.CopyFrom(source.planPicture);
    DeleteAllGroupFrames();
    for (const auto& frame : source.frames) frames.push_back(std::make_unique<CGroupFrame>(*frame));
    DeleteAllNotes();
    for (const auto& note : source.notes) {
        auto copy = std::make_unique<CNotiz>();
        copy->CopyFrom(*note);
        notes.push_back(std::move(copy));
    }
}

// --- delete-all routines ---

void CZinkoDoc::DeleteAllAreas() {
    for (auto& map : areaMaps) map.RemoveAll();
}

void CZinkoDoc::DeleteAllNotes() {
    while (!notes.empty()) {
        // Out of the array first, so that nothing reaches the note while it goes.
        std::unique_ptr<CNotiz> note = std::move(notes.back());
        notes.pop_back();
        if (note) note->DestroyWindow();
    }
}

// --- components ---

CComp* CZinkoDoc::FindCompById(std::uint32_t id) const {
    // Id 0 finds nothing, even if a component carries it, because address 0 stands for all
    // addresses. With duplicate ids the first component in the list wins.
    if (id == 0) return nullptr;
    for (const auto& comp : comps) {
        if (comp->id == id) return comp.get();
    }
    return nullptr;
}

std::string CZinkoDoc::GetAddressName(std::uint32_t address) const {
    // The two fixed addresses are settled before the components are searched. An address without a
    // component shows as a number: 255 gives 0xff or 255, depending on the program-wide setting.
    if (address == 0) return LoadString(doc_text::kAllAddresses);
    if (address == CMsg::kToolSerial) return LoadString(doc_text::kGatewayAddress);
    if (const CComp* comp = FindCompById(address)) return comp->GetName();
    return AddressNamesInHex(State()) ? FormatV("0x%x", address) : FormatV("%u", address);
}

bool CZinkoDoc::IsRadioDevice(const CComp* comp, bool strict) {
    // Null counts as no radio device, so callers need not check first. A planned device passes
    // unless strict is set.
    if (!comp || comp->IsSpecialKind32To40() || comp->foundOnRadio) return false;
    return !(strict && comp->planned);
}

bool CZinkoDoc::IsPlaceFree(const CComp& comp, std::int32_t x, std::int32_t y) const {
    for (const auto& other : comps) {
        if (other.get() == &comp || other->wrongPassword || other->badVersion) continue;
        // A place is taken only if another component is near on both axes, with the limits
        // themselves still free. For (40, 10) that means x from 6 to 74 and y from 1 to 49, so the
        // next place of the search, (55, 70), does not collide with it.
        const bool nearX = other->x > std::max(x - 35, 0) && other->x < x + 35;
        const bool nearY = other->y > std::max(y - 40, 0) && other->y < y + 40;
        if (nearX && nearY) return false;
    }
    return true;
}

void CZinkoDoc::ClampCompPlace(CComp& comp) const {
    comp.x = std::max(comp.x, 8);
    comp.y = std::max(comp.y, 8);
    const auto length = static_cast<std::int32_t>(ToSingleByte(comp.name).size());
    if (length <= 5) return;
    // A longer name needs more room on the left. With 11 bytes the least x is (11 - 5) / 2 * 6 + 8
    // = 26; the halving drops a remainder, so 10 bytes give 20.
    const std::int32_t leastX = (length - 5) / 2 * 6 + 8;
    if (comp.x < leastX) {
        comp.x = leastX;
        // Once moved for its name, the component counts as placed, and PlaceNewComp no longer
        // looks for a place for it.
        comp.placed = 1;
    }
}

void CZinkoDoc::PlaceNewComp() {
    if (comps.empty()) {
        if (!secondary) CComp::SetPlanPlaceCounters(State(), kPlanStartX, kPlanStartY);
        return;
    }
    PlanColumn actuators{kPlanStartX, kPlanStartY};
    // Both columns live through the whole pass, so each search goes on where the last one of its
    // kind stopped instead of starting at the top again.
    PlanColumn others{kOtherColumnX, kPlanStartY};
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    const std::size_t maxTries = comps.size() + 1;
    for (const auto& comp : comps) {
        if (comp->wrongPassword || comp->badVersion) continue;
        if (comp->placed) {
            ClampCompPlace(*comp);
            maxX = std::max(maxX, comp->x);
            maxY = std::max(maxY, comp->y);
            continue;
        }
        PlanColumn& column = comp->HasSensorTable() ? actuators : others;
        bool found = false;
        // Tries at most two places more than there are components: with 3 components maxTries is 4
        // and the loop runs for 0 to 4. The column's right end can stop it sooner.
        for (std::size_t tries = 0; tries <= maxTries && !column.Exhausted(); ++tries) {
            found = IsPlaceFree(*comp, column.x, column.y);
            if (found) {
                comp->x = column.x;
                comp->y = column.y;
            }
            // Advances after a hit as well, so that the next component starts behind this one and
            // the counters stored at the end name the next place to try.
            column.Advance();
            if (found) break;
        }
        // Shown for each component that found no place; it keeps the coordinates it had.
        if (!found) ShowMessage(UiOf(Services()), doc_text::kNoFreePlace, MB_OK);
    }
    if (view) view->SetPlanScrollSizes(maxX, maxY);
    if (!secondary) CComp::SetPlanPlaceCounters(State(), actuators.x, actuators.y);
}

std::vector<std::pair<int, int>> CZinkoDoc::DeviceCounts(bool receivers) const {
    const std::vector<CountLine>& lines = receivers ? ReceiverCountLines() : SenderCountLines();
    std::vector<int> perLine(lines.size(), 0);
    for (const auto& c : comps) {
        if (!IsCountedDevice(*c)) continue;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::vector<int>& types = lines[i].types;
            if (std::find(types.begin(), types.end(), c->type) != types.end()) ++perLine[i];
        }
    }
    std::vector<std::pair<int, int>> counts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines without a device are left out, so a position in the result says nothing about the
        // kind; callers go by the text id.
        if (perLine[i] != 0) counts.emplace_back(lines[i].textId, perLine[i]);
    }
    return counts;
}

std::vector<std::string> CZinkoDoc::DeviceCountLines(bool receivers) const {
    std::vector<std::string> lines;
    for (const auto& [textId, count] : DeviceCounts(receivers)) {
        lines.push_back(Format(LoadString(textId), count));
    }
    return lines;
}

// --- areas ---

CAreaMap* CZinkoDoc::AreaMap(int depth) {
    // Depths count from 1 while the array counts from 0: depth 1 is areaMaps[0]. Other depths give
    // null, which FindOrAddArea turns into -1.
    if (depth < 1 || depth > kAreaDepths) return nullptr;
    return &areaMaps[static_cast<std::size_t>(depth - 1)];
}

const CAreaMap* CZinkoDoc::AreaMapOfDepth(int depth) const {
    // Casting const away is harmless here, since AreaMap changes nothing and the result goes out
    // as const again.
    return const_cast<CZinkoDoc*>(this)->AreaMap(depth);
}

std::int32_t CZinkoDoc::FindOrAddArea(int depth, const std::string& name, bool add) {
    CAreaMap* map = AreaMap(depth);
    if (!map) return -1;
    bool added = false;
    // The leading :: is needed because the member of the same name hides the free function. The
    // document counts as modified only when a name was really added, not after a mere lookup.
    const std::int32_t key = ::FindOrAddArea(*map, depth, name, add, &added);
    if (added) SetModifiedFlag();
    return key;
}

void CZinkoDoc::EnsureAreaPath(const CComp& comp) {
    if (::EnsureAreaPath(*rootLevel, comp) && view) view->RefreshAreaBar();
}

// The pointers do not own the components and hold only as long as those stay in the project.
std::vector<CComp*> CZinkoDoc::AreaTreeComps() const {
    std::vector<CComp*> result;
    result.reserve(comps.size());
    for (const auto& comp : comps) result.push_back(comp.get());
    return result;
}

void CZinkoDoc::SetTitle(const std::string& newTitle) {
    title = newTitle;
    if (!view) return;
    view->RefreshAreaBar();
    view->TitleChanged();
}

// --- notes ---

void CZinkoDoc::ShowNotes(bool show) {
    // The flag is kept for a secondary document too, but its notes get no windows.
    showNotes = show ? 1 : 0;
    if (secondary) return;
    const PlanPoint offset = view ? view->ScrollOffset() : PlanPoint{};
    for (const auto& note : notes) {
        if (show) {
            note->ShowWindow(offset);
        } else {
            note->HideWindow();
        }
    }
}

// --- gateway ---

void CZinkoDoc::OnConnectGateway() {
    if (gateway) gateway->Connect();
}

void CZinkoDoc::OnDisconnectGateway() {
    if (gateway) gateway->Disconnect();
}

void CZinkoDoc::LogGatewayEvent(std::uint8_t code, std::int32_t value) {
    // The frame has one byte for the value, so 300 is logged as 255 and -1 as 0.
    const auto byte = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    const std::vector<std::uint8_t> frame = {0x5A, 6, 2, code, byte, 0xA5};
    messageLog.push_back(CMsg::FromFrame(frame, true));
}

void CZinkoDoc::ExpectAnswer(std::uint32_t serial, std::int32_t messageType,
                             std::int32_t memoryAddress, std::int32_t matchMode) {
    expectedSerial = serial;
    expectedMsgType = messageType;
    expectedAddress = memoryAddress;
    expectedMatchMode = matchMode;
    // Cleared with every new expectation, so that an answer to an earlier telegram does not count
    // for this one.
    answered = 0;
}

void CZinkoDoc::SendSwitchCommand(CComp& comp, std::int32_t event, std::int32_t value,
                                  std::int32_t resends, std::int32_t answerWait) {
    // Checked before the state is followed, so a device that cannot be switched keeps its state.
    // Without a gateway the state still changes, but nothing is sent.
    if (!IsSwitchable(comp)) return;
    const std::int32_t msgType = TrackSwitchState(comp, event, value);
    CMsg msg(msgType, 1, 1, 0, 4, 0, CMsg::kToolSerial, 0, comp.id, 0, 0, 7, 120, NO_DATA);
    SetSwitchPayload(msg, comp, event, value);
    const auto wait = static_cast<std::uint32_t>(std::max(answerWait, 0));
    // The first send comes on top of the resends: 2 resends make up to 3 sends, ending at the
    // first answer. A negative number sends nothing.
    for (std::int32_t send = 0; send <= resends && gateway; ++send) {
        // Old telegrams go before each send, and the expectation is set before the wait, so that
        // the wait looks for an answer to this send.
        DeleteReceivedTelegrams();
        gateway->SendTelegram(msg, send > 0);
        ExpectAnswer(comp.id, 1, -1, 0);
        if (gateway->WaitForAnswer(wait)) break;
    }
}

// Where several components are under test, the first in the list is served until its test ends;
// the others wait their turn.
CComp* CZinkoDoc::FirstCompUnderTest() const {
    for (const auto& comp : comps) {
        if (comp->testActive) return comp.get();
    }
    return nullptr;
}

// Meant to be called again and again: each call sends at most one command, with its resends, or
// returns because nothing is due.
void CZinkoDoc::TestOperationStep() {
    if (IsTransferRunning(State())) return;
    if (!IsGatewayConnected()) {
        EndTestOperationOfLostGateway();
        return;
    }
    CComp* comp = FirstCompUnderTest();
    if (!comp) {
        // Forgets the last send, so that the next test does not count its interval from a telegram
        // of this one.
        lastTestTelegramMs = 0;
        return;
    }
    if (comp->testStop) {
        comp->testActive = 0;
        return;
    }
    // The interval is an unsigned number of milliseconds, however large.
    const std::uint32_t now = NowMs();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100 it is 512
    // ms. A send is due only once more than the interval has passed.
    if (now - lastTestTelegramMs <= static_cast<std::uint32_t>(comp->testInterval)) return;
    // With a second event the phase flips before the send, so a test that starts in phase 0 sends
    // event 2 first and then event 1 in turn. Without one it stays at event 1.
    comp->testPhase = comp->testEvent2 != 0 ? !comp->testPhase : 0;
    // The interval runs from send to send, whatever the wait for the answer takes.
    lastTestTelegramMs = now;
    if (comp->testPhase) {
        SendSwitchCommand(*comp, comp->testEvent2, comp->testValue2, comp->testResends,
                          comp->testAnswerWait);
    } else {
        SendSwitchCommand(*comp, comp->testEvent1, comp->testValue1, comp->testResends,
                          comp->testAnswerWait);
    }
}

// Devices in test operation whose gateway went away: their test ends, and the user hears why.
void CZinkoDoc::EndTestOperationOfLostGateway() {
    // TellOfLoss is asked only when a test is running and a gateway object exists. If it returns
    // false, the tests stay active and the next step asks again.
    if (!FirstCompUnderTest() || !gateway || !gateway->TellOfLoss(LostDuring::TestOperation)) return;
    // Ends the test of every component, not just the one being served; otherwise the next one in
    // the list would take over without a connection.
    for (const auto& c : comps) c->testActive = 0;
    lastTestTelegramMs = 0;
}

void CZinkoDoc::ApplyQualityThresholds() const {
    // Only the live project sets the route search's limits: reading an undo copy or another
    // project for an import must not change the open project's limits.
    if (!secondary) ApplyGoodConnectionsOnly(State(), goodConnectionsOnly != 0);
}
