/*
 * Records inverse actions in groups and replays them for undo and redo. registerUndo() adds to the
 * innermost group in open_; closing the outermost group moves it to undoStack_, or to redoStack_
 * while an undo is running. Handlers replayed by perform() register their own inverses the same
 * way, which is how undo fills the redo stack and redo refills the undo stack. When grouping by
 * event, the first registration opens a group that the run loop closes at the end of its pass.
 */
#include "platform/foundation/UndoManager.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
constexpr const char* kInconsistency = "NSInternalInconsistencyException";
}

UndoManager::UndoManager(RunLoop* runLoop) : runLoop_(runLoop ? runLoop : &RunLoop::main()) {
    // The observer holds a bare this, so the destructor has to remove it and the run loop must
    // outlive this object.
    passObserver_ = runLoop_->addPassObserver([this] { closeAutomaticGroup(); });
}

UndoManager::~UndoManager() { runLoop_->removePassObserver(passObserver_); }

void UndoManager::post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

void UndoManager::closeAutomaticGroup() {
    // undo() may have closed the group earlier in the pass; endUndoGrouping() then cleared the
    // flag, so nothing is closed twice.
    if (automaticGroupOpen_ && open_.size() == 1) endUndoGrouping();
    automaticGroupOpen_ = false;
}

void UndoManager::registerUndo(const void* target, std::function<void()> handler) {
    if (!isUndoRegistrationEnabled()) return;
    if (open_.empty()) {
        if (!groupsByEvent_)
            throw Exception(kInconsistency, "undo registration outside of any undo group");
        beginUndoGrouping();
        automaticGroupOpen_ = true;
        runLoop_->perform([] {});  // makes sure a pass runs to close the group
    }
    // A new change (not the inverse of an undo or redo) makes the redo stack meaningless.
    if (!undoing_ && !redoing_) redoStack_.clear();
    // The target serves as a key that removeAllActionsWithTarget() compares.
    open_.back().actions.push_back({target, std::move(handler)});
}

void UndoManager::beginUndoGrouping() {
    open_.emplace_back();
    post(DidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping() {
    if (open_.empty()) throw Exception(kInconsistency, "endUndoGrouping called with no open group");
    Group group = std::move(open_.back());
    open_.pop_back();
    if (open_.size() == 0) automaticGroupOpen_ = false;
    if (!open_.empty()) {
        // A nested group becomes part of its parent, keeping its order.
        auto& parent = open_.back();
        // A parent holding a that takes in a nested group of b and c becomes a, b, c, and is
        // replayed as c, b, a.
        for (auto& a : group.actions) parent.actions.push_back(std::move(a));
        if (parent.name.empty()) parent.name = group.name;
    } else if (!group.actions.empty()) {
        // An outermost group without actions is dropped, so it never becomes an undo step that
        // does nothing.
        if (undoing_) {
            redoStack_.push_back(std::move(group));
        } else {
            undoStack_.push_back(std::move(group));
            trim();
        }
    }
    post(DidCloseUndoGroupNotification);
}

bool UndoManager::canUndo() const {
    if (!undoStack_.empty()) return true;
    // The open group counts because undo() closes it before it looks at the stack.
    return open_.size() == 1 && groupsByEvent_ && !open_.back().actions.empty();
}

bool UndoManager::canRedo() const { return !redoStack_.empty(); }

void UndoManager::perform(std::vector<Group>& from, bool undoing) {
    // Moved out and popped before any handler runs, since closing a group during a redo pushes
    // onto the same stack it came from.
    Group group = std::move(from.back());
    from.pop_back();
    (undoing ? undoing_ : redoing_) = true;
    // With this group open, registrations by the handlers land in it and no automatic group is
    // opened.
    beginUndoGrouping();
    // The last change is reverted first, because it may build on the earlier ones.
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it) it->handler();
    // The inverse group keeps the name of the group it undoes.
    if (open_.back().name.empty()) open_.back().name = group.name;
    // undoing_ must still be set here, as endUndoGrouping() picks the destination stack by it.
    endUndoGrouping();
    (undoing ? undoing_ : redoing_) = false;
}

void UndoManager::undo() {
    if (open_.size() > 1) throw Exception(kInconsistency, "undo called with nested undo groups open");
    // Changes made in the current pass thereby become the step that is undone. If the group was
    // empty, the previous step is undone instead.
    if (open_.size() == 1) endUndoGrouping();
    if (undoStack_.empty()) return;
    post(CheckpointNotification);
    post(WillUndoChangeNotification);
    perform(undoStack_, true);
    post(DidUndoChangeNotification);
}

void UndoManager::redo() {
    if (!open_.empty()) throw Exception(kInconsistency, "redo called with an undo group open");
    if (redoStack_.empty()) return;
    post(CheckpointNotification);
    post(WillRedoChangeNotification);
    perform(redoStack_, false);
    post(DidRedoChangeNotification);
}

void UndoManager::setActionName(const std::string& name) {
    // Names the innermost open group, otherwise the latest finished step.
    if (!open_.empty()) open_.back().name = name;
    else if (!undoStack_.empty()) undoStack_.back().name = name;
}

std::string UndoManager::undoActionName() const {
    if (open_.size() == 1 && !open_.back().actions.empty()) return open_.back().name;
    return undoStack_.empty() ? std::string() : undoStack_.back().name;
}

std::string UndoManager::redoActionName() const {
    return redoStack_.empty() ? std::string() : redoStack_.back().name;
}

void UndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    open_.clear();
    automaticGroupOpen_ = false;
}

void UndoManager::removeAllActionsWithTarget(const void* target) {
    auto strip = [target](std::vector<Group>& groups) {
        for (auto& g : groups) std::erase_if(g.actions, [target](const Action& a) { return a.target == target; });
    };
    strip(undoStack_);
    strip(redoStack_);
    // Open groups are emptied but kept, since their endUndoGrouping() calls are still to come;
    // only finished groups left empty are erased below.
    strip(open_);
    auto empty = [](const Group& g) { return g.actions.empty(); };
    std::erase_if(undoStack_, empty);
    std::erase_if(redoStack_, empty);
}

void UndoManager::setLevelsOfUndo(int levels) {
    // 0 means no limit, and a negative value counts as 0.
    levels_ = std::max(levels, 0);
    trim();
}

void UndoManager::trim() {
    // Drops the oldest steps: with five groups and a limit of 3, the first two go.
    if (levels_ > 0 && undoStack_.size() > static_cast<std::size_t>(levels_))
        undoStack_.erase(undoStack_.begin(), undoStack_.end() - levels_);
}

}  // namespace lumigra::platform
