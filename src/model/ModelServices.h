#pragma once
// The model layer's part of the program's services: the undo history, the windows and dialogs the
// document's operations open, and the gateway as the document reaches it (the sender of its
// components' telegrams, the maker of the live document's port).

#include <functional>

#include "model/GatewayPort.h"
#include "platform/ProgramServices.h"

class CComp;
class CUndoHistory;
class CompSender;
class ProjectDialogs;
class TransferDialogs;
class TransferWindows;

struct ModelServices {
    CUndoHistory* undoHistory = nullptr;
    ProjectDialogs* projectDialogs = nullptr;
    TransferDialogs* transferDialogs = nullptr;
    TransferWindows* transferWindows = nullptr;
    CompSender* compSender = nullptr;
    // Makes the port of a live document (empty: live documents get no port and never connect).
    GatewayPortFactory gatewayPortFactory;
    // The members a load writes that the component's record does not keep: put into the image
    // the record keeps before a save, taken back from it after a record was read (empty: they
    // are lost, and keep their creation values).
    std::function<void(CComp& comp)> keepUnkeptMembers;
    std::function<void(CComp& comp)> takeBackUnkeptMembers;
};

// The model services of a set; a set read only answers with empty ones when it holds none.
ModelServices& ModelServicesOf(ProgramServices& services);
const ModelServices& ModelServicesOf(const ProgramServices& services);
