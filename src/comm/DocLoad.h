#pragma once
// The load commands and their end: what the devices must learn goes out through the gateway.

class CComp;
class CZinkoDoc;

void OnLoadChanges(CZinkoDoc& doc);
// "Änderungen laden..." from the menu: the changes of every device.
void OnLoadEveryChange(CZinkoDoc& doc);
void OnLoadAll(CZinkoDoc& doc);
void OnLoadBasicSettings(CZinkoDoc& doc);
// Takes the component off the plan: its connections recalculated without it when asked,
// then removed from the project.
bool RemoveComp(CZinkoDoc& doc, CComp* comp, bool alsoInOthers, bool recompute);
// The end of an operation: window closed (full menu back), loader and window gone, no
// single target.
void CloseTransfer(CZinkoDoc& doc);
// Sends the stay-online telegram, with the gateway's radio mode switched off around it.
void SendStayOnline(CZinkoDoc& doc);
