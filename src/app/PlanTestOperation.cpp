// The plan's test-operation entries of the device context menu.

#include "app/PlanListCtrl.h"
#include "model/Comp.h"
#include "tools/ToolDialogs.h"

void CPlanListCtrl::OnTestOperation(CComp& comp) {
    RunTestOperationDialog(comp, this);
}

void CPlanListCtrl::OnEndTestOperation(CComp& comp) {
    comp.testActive = 0;
}
