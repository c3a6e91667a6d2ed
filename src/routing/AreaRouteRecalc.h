#pragma once
// The route recalculation of one area (or of what leaves it) for the project document.

class CLevel;
class CZinkoDoc;

// Recalculates the connections that stay within the area, or, across areas, those that leave it;
// the document's connection services do the work.
void RecalcAreaRoutes(CZinkoDoc& doc, CLevel& area, bool acrossAreas);
