#pragma once
// The one view of the project: a scrolling window over the plan control. It decides which
// components the plan shows (the area filter), draws the frames around the devices of the area
// chosen in the area-tree bar, and carries the plan's scroll sizes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QScrollArea>
#include <QTimer>

#include "model/PlanFilter.h"
#include "model/ZinkoDoc.h"
#include "ui/Commands.h"

class CLevel;
class CPlanListCtrl;

class CZinkoView : public QScrollArea, public DocumentView, public CommandTarget {
    Q_OBJECT
public:
    explicit CZinkoView(ProgramServices& services, QWidget* parent = nullptr);
    ~CZinkoView() override;

    // Registers the view as the document's view.
    void SetDocument(CZinkoDoc* doc);
    CZinkoDoc* Document() const { return doc_; }
    // The set the program runs under; the document's once the view has one.
    ProgramServices& Services() const { return doc_ ? doc_->Services() : services_; }
    CPlanListCtrl* Plan() const { return plan_; }

    void OnInitialUpdate();
    // Puts the document's components onto the plan again (the area filter applies) and the area
    // frames around the chosen area's devices.
    void OnDraw();
    // The document's views show its current state: the plan is filled again and repainted.
    void UpdateAllViews();
    // Whether the plan shows the component: its password and version known, inside the area
    // filter.
    bool ShowsComp(const CComp& comp) const;
    // Whether a drawing puts a frame around an area the component lies in: the areas below the
    // node chosen in the area-tree bar are framed around the devices the plan shows of them.
    bool InFramedArea(const CComp& comp) const;
    // The area-tree bar's bold marks go, as every drawing of the plan takes them away.
    void ClearAreaMarks();

    // --- plan objects ---
    // The view owns the filters other windows give it; area filters (kind 1) restrict the plan.
    void AddPlanObject(std::unique_ptr<CPlanFilter> object);
    // Owner 0: all of them.
    void DeletePlanObjects(std::intptr_t owner);
    const std::vector<std::unique_ptr<CPlanFilter>>& PlanObjects() const { return planObjects_; }

    // --- scrolling ---
    QPoint ScrollPosition() const;
    void SetScrollPosition(QPoint position);
    // The part of the plan in sight, in the plan's coordinates.
    QRect VisiblePlanRect() const;
    // Scrolls while a drag nears the edge; the steps and intervals grow the longer it goes.
    void AutoScrollTowards(QPoint viewportPoint);
    void StopAutoScroll();

    // Hooks of the area-tree bar (the frame sets them): whether the bar shows and is flagged,
    // the node chosen in it, and clearing its bold marks.
    std::function<bool()> areaBarVisible;
    std::function<bool()> areaBarFlag;
    std::function<CLevel*()> selectedAreaNode;
    std::function<void()> clearAreaMarks;
    // Rebuilds the area tree (the frame's).
    std::function<void()> refreshAreaTree;
    // Shows the document's title in the main window's.
    std::function<void()> refreshTitle;

    // --- DocumentView ---
    void ClearIconList() override;
    void SetPlanScrollSizes(std::int32_t width, std::int32_t height) override;
    NoteWindowParent* NoteParent() override;
    PlanPoint ScrollOffset() const override;
    void RefreshAreaBar() override;
    void TitleChanged() override;

private:
    bool PassesAreaFilter(const CComp& comp) const;
    // The first of the areas a drawing frames (the others are its siblings); null for none.
    CLevel* FirstFramedArea() const;
    void AddAreaFrames();
    void ScrollStep();

    ProgramServices& services_;
    CZinkoDoc* doc_ = nullptr;
    CPlanListCtrl* plan_;
    std::vector<std::unique_ptr<CPlanFilter>> planObjects_;
    bool firstUpdate_ = true;
    QTimer scrollTimer_;
    QPoint scrollTarget_;
    int scrollStep_ = 5;
    int scrollInterval_ = 500;
    int scrollTicks_ = 0;
};
