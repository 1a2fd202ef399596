#pragma once

// A small undo manager for the headless host and the engine tests: commands registered outside an undo
// or redo go onto the undo stack (one group per begin/end bracket, else one group per
// command) and clear the redo stack; undoing a group performs its commands last first,
// deallocates each, and collects what they register as the redo group. Everything left
// is deallocated on destruction, as the host does when it discards commands.

#include "engine/canvas/EngineCallbacks.h"

#include <ostream>
#include <string>
#include <vector>

namespace lumigra::devtools {

class HostUndoStack {
public:
    using Group = std::vector<EngineUndoCommand>;

    HostUndoStack() { current() = this; }
    ~HostUndoStack() {
        for (auto* stack : {&undoStack, &redoStack})
            for (Group& group : *stack) discard(group);
        discard(collecting_);
        current() = nullptr;
    }

    // The callbacks slots this stack serves.
    void install(EngineCallbacks& callbacks) {
        callbacks.registerUndo = &HostUndoStack::registerUndo;
        callbacks.beginUndoGrouping = &HostUndoStack::beginGrouping;
        callbacks.endUndoGrouping = &HostUndoStack::endGrouping;
        callbacks.rollback = &HostUndoStack::rollbackSlot;
        callbacks.layerWasCreated = &HostUndoStack::layerWasCreated;
        callbacks.layerWasDeleted = &HostUndoStack::layerWasDeleted;
        callbacks.layerWasMoved = &HostUndoStack::layerWasMoved;
        callbacks.layerFieldWasUpdated = &HostUndoStack::layerFieldWasUpdated;
    }

    bool undo() { return replay(undoStack, redoStack, Mode::undoing); }
    // Undoes the newest group and keeps no redo for it.
    bool rollback() {
        std::vector<Group> dropped;
        bool done = replay(undoStack, dropped, Mode::undoing);
        for (Group& group : dropped) discard(group);
        ++rollbacks;
        return done;
    }
    bool redo() { return replay(redoStack, undoStack, Mode::redoing); }

    // Names of the commands in the newest undo group, in registration order.
    std::vector<std::string> topNames() const {
        std::vector<std::string> names;
        if (!undoStack.empty())
            for (const EngineUndoCommand& command : undoStack.back()) names.emplace_back(command.name);
        return names;
    }

    struct LayerEvent {
        std::string kind;
        int32_t field, index, to;
        bool operator==(const LayerEvent&) const = default;
        friend void PrintTo(const LayerEvent& e, std::ostream* out) {
            *out << e.kind << " {field " << e.field << ", index " << e.index << ", to " << e.to << "}";
        }
    };

    std::vector<Group> undoStack, redoStack;
    std::vector<LayerEvent> events;
    int openGroups = 0;
    int rollbacks = 0;

private:
    enum class Mode { normal, undoing, redoing };

    static HostUndoStack*& current() {
        static HostUndoStack* stack = nullptr;
        return stack;
    }

    static void discard(Group& group) {
        for (EngineUndoCommand& command : group) command.dealloc(command.argument);
        group.clear();
    }

    bool replay(std::vector<Group>& from, std::vector<Group>& to, Mode mode) {
        if (from.empty()) return false;
        Group group = std::move(from.back());
        from.pop_back();
        mode_ = mode;
        for (auto command = group.rbegin(); command != group.rend(); ++command) {
            if (command->perform) command->perform(command->argument);
            command->dealloc(command->argument);
        }
        mode_ = Mode::normal;
        if (!collecting_.empty()) to.push_back(std::move(collecting_));
        collecting_.clear();
        return true;
    }

    void add(const EngineUndoCommand& command) {
        if (mode_ != Mode::normal || openGroups > 0) {
            collecting_.push_back(command);
            return;
        }
        for (Group& group : redoStack) discard(group);
        redoStack.clear();
        undoStack.push_back({command});
    }

public:
    // The callback slots; they act on the stack made last and do nothing without one.
    static void registerUndo(EngineUndoCommand* command) {
        if (HostUndoStack* stack = current()) stack->add(*command);
        else if (command->dealloc) command->dealloc(command->argument);
    }
    static void rollbackSlot(void*) {
        if (current()) current()->rollback();
    }
    static void beginGrouping(void*) {
        if (current()) ++current()->openGroups;
    }
    static void endGrouping(void*) {
        HostUndoStack* stack = current();
        if (!stack) return;
        if (--stack->openGroups > 0 || stack->mode_ != Mode::normal) return;
        if (stack->collecting_.empty()) return;
        for (Group& group : stack->redoStack) discard(group);
        stack->redoStack.clear();
        stack->undoStack.push_back(std::move(stack->collecting_));
        stack->collecting_.clear();
    }
    static void record(const char* kind, EngineLayerEvent* event) {
        if (current()) current()->events.push_back({kind, event->field, event->index, event->to});
    }
    static void layerWasCreated(EngineLayerEvent* event) { record("created", event); }
    static void layerWasDeleted(EngineLayerEvent* event) { record("deleted", event); }
    static void layerWasMoved(EngineLayerEvent* event) { record("moved", event); }
    static void layerFieldWasUpdated(EngineLayerEvent* event) { record("field", event); }

private:
    Mode mode_ = Mode::normal;
    Group collecting_;
};

}  // namespace lumigra::devtools
