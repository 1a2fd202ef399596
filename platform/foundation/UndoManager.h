#pragma once

// An undo manager: actions registered with a target are collected into groups; undo runs
// the newest group's actions in reverse order, and what they register meanwhile becomes
// the matching redo group (and the other way round). With groupsByEvent (the default) the
// first registration outside any group opens a top-level group that closes at the end of
// the current run-loop pass, so one user event undoes as one step.
//
// Posts its notifications on the default centre with the manager as object. Used on one
// thread (the main thread for documents).

#include <functional>
#include <string>
#include <vector>

namespace lumigra::platform {

class RunLoop;

class UndoManager {
public:
    static constexpr const char* CheckpointNotification = "NSUndoManagerCheckpointNotification";
    static constexpr const char* WillUndoChangeNotification = "NSUndoManagerWillUndoChangeNotification";
    static constexpr const char* DidUndoChangeNotification = "NSUndoManagerDidUndoChangeNotification";
    static constexpr const char* WillRedoChangeNotification = "NSUndoManagerWillRedoChangeNotification";
    static constexpr const char* DidRedoChangeNotification = "NSUndoManagerDidRedoChangeNotification";
    static constexpr const char* DidOpenUndoGroupNotification = "NSUndoManagerDidOpenUndoGroupNotification";
    static constexpr const char* DidCloseUndoGroupNotification = "NSUndoManagerDidCloseUndoGroupNotification";

    // The run loop whose passes close automatic groups (the main loop by default).
    explicit UndoManager(RunLoop* runLoop = nullptr);
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void registerUndo(const void* target, std::function<void()> handler);

    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const { return static_cast<int>(open_.size()); }
    bool groupsByEvent() const { return groupsByEvent_; }
    void setGroupsByEvent(bool on) { groupsByEvent_ = on; }

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }

    void disableUndoRegistration() { ++disabled_; }
    void enableUndoRegistration() { if (disabled_ > 0) --disabled_; }
    bool isUndoRegistrationEnabled() const { return disabled_ == 0; }

    // Names the open group, or the newest undo group when none is open.
    void setActionName(const std::string& name);
    std::string undoActionName() const;
    std::string redoActionName() const;

    void removeAllActions();
    void removeAllActionsWithTarget(const void* target);

    // Keeps at most this many undo groups (0: no limit).
    void setLevelsOfUndo(int levels);
    int levelsOfUndo() const { return levels_; }

    std::size_t undoCount() const { return undoStack_.size(); }
    std::size_t redoCount() const { return redoStack_.size(); }

private:
    struct Action {
        const void* target;
        std::function<void()> handler;
    };
    struct Group {
        std::vector<Action> actions;
        std::string name;
    };
    void closeAutomaticGroup();
    void post(const char* name);
    void trim();
    void perform(std::vector<Group>& from, bool undoing);

    RunLoop* runLoop_;
    int passObserver_ = 0;
    bool groupsByEvent_ = true;
    bool automaticGroupOpen_ = false;
    bool undoing_ = false;
    bool redoing_ = false;
    int disabled_ = 0;
    int levels_ = 0;
    std::vector<Group> open_;  // innermost last
    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
};

}  // namespace lumigra::platform
